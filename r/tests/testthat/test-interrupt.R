test_that("R's interrupt ends a long run within a second, and the session goes on", {
  skip_if_not_installed("processx")
  script <- tempfile(fileext = ".R")
  on.exit(unlink(script))
  writeLines(c(
    "library(hullpeel)",
    "set.seed(1); x <- matrix(runif(3e6), ncol = 3)",
    "cat('started\\n'); flush(stdout())",
    "r <- tryCatch(convex_layers(x, threads = 1),",
    "              interrupt = function(e) sprintf('interrupted at %.3f', as.numeric(Sys.time())))",
    "cat(if (is.character(r)) r else 'finished', '\\n')",
    "cat(convex_layers(rbind(c(0,0,0), c(4,0,0), c(0,4,0), c(0,0,4), c(1,1,1))), '\\n')"), script)
  rscript <- file.path(R.home("bin"), "Rscript")
  child <- processx::process$new(rscript, script, stdout = "|", stderr = "|",
                                 env = c("current", R_LIBS = paste(.libPaths(), collapse = ":")))
  on.exit(child$kill(), add = TRUE)
  started <- character(0)
  deadline <- Sys.time() + 60
  while (!any(started == "started") && child$is_alive() && Sys.time() < deadline) {
    child$poll_io(1000)
    started <- c(started, child$read_output_lines())
  }
  expect_true(any(started == "started"), info = child$read_all_error())
  Sys.sleep(1)  # into the peeling
  sent <- Sys.time()
  child$interrupt()
  child$wait(10000)
  output <- paste(child$read_all_output_lines(), collapse = "\n")
  expect_identical(child$get_exit_status(), 0L, info = child$read_all_error())
  expect_match(output, "interrupted at [0-9.]+")
  expect_match(output, "0 0 0 0 1")
  # From the signal to the condition caught, on the child's clock: what
  # comes after (the next run, R's exit) is not the interrupt's to count.
  caught <- as.numeric(sub(".*interrupted at ([0-9.]+).*", "\\1", output))
  expect_lt(caught - as.numeric(sent), 1)
})
