flat <- rbind(c(0, 0, 0), c(1, 0, 0), c(0, 1, 0), c(1, 1, 0), c(2, 2, 0))

test_that("every wrong argument and every library failure is an R error that names it", {
  cases <- list(
    list(quote(convex_layers(letters)), "hullpeel_error", "x must be a numeric matrix"),
    list(quote(convex_layers(data.frame(a = 1:3, b = letters[1:3]))), "hullpeel_error", "numeric columns"),
    list(quote(convex_layers(matrix(1:3, 3))), "hullpeel_error", "x must have 2 to 8 columns, got 1"),
    list(quote(convex_layers(matrix(0, 2, 9))), "hullpeel_error", "x must have 2 to 8 columns, got 9"),
    list(quote(convex_layers(flat, engine = "fast")), "hullpeel_error", "engine must be \"exact\" or \"qhull\", got \"fast\""),
    list(quote(convex_layers(flat, threads = 0)), "hullpeel_error", "threads must be NULL or a whole number from 1 up, got 0"),
    list(quote(convex_layers(flat, threads = 1.5)), "hullpeel_error", "got 1.5"),
    list(quote(convex_layers(flat, threads = NA)), "hullpeel_error", "got NA"),
    list(quote(convex_layers(rbind(flat, c(NA, 0, 0)))), "hullpeel_non_finite",
         "row 6 of x: a coordinate is not a finite number"),
    list(quote(convex_layers(rbind(flat, c(Inf, 0, 0)), engine = "qhull")), "hullpeel_non_finite", "row 6 of x"),
    list(quote(convex_layers(flat, engine = "qhull")), "hullpeel_qhull_refusal", "qhull refused layer 0 \\(exit code 2\\): QH6154"),
    list(quote(convex_layers(rbind(cube_and_centre, c(1, 1, 1e200)), engine = "qhull")), "hullpeel_beyond_qhull_range",
         "row 10 of x: a coordinate beyond 1e\\+100 in magnitude overflows engine = \"qhull\""),
    list(quote(peeling_depth(matrix(0, 1, 2), cube_and_centre)), "hullpeel_error",
         "x and data must have as many columns, got 2 and 3"),
    list(quote(peeling_depth(0, flat[, 1, drop = FALSE])), "hullpeel_error",
         "data must have 2 to 8 columns, got 1"),
    list(quote(peeling_depth(c(0, 0, 0), flat, normalize = "n")), "hullpeel_error", "normalize must be TRUE or FALSE"),
    list(quote(peeling_depth(c(0, NaN, 0), flat)), "hullpeel_non_finite", "row 1 of x"),
    list(quote(peeling_depth(c(0, 0, 0), rbind(flat, c(0, NA, 0)))), "hullpeel_non_finite", "row 6 of data"),
    list(quote(layer_hulls(matrix(0, 4, 4), engine = "qhull")), "hullpeel_error",
         "x must have 2 or 3 columns, got 4: layer_hulls takes 2-d and 3-d points only"),
    list(quote(layer_hulls(flat, engine = "qhull")), "hullpeel_qhull_refusal", "qhull refused layer 0"))
  for (case in cases) {
    error <- tryCatch(eval(case[[1]]), error = identity)
    expect_s3_class(error, case[[2]])
    expect_s3_class(error, "hullpeel_error")
    expect_match(conditionMessage(error), case[[3]], info = deparse(case[[1]]))
    # The user's own call, not the package's insides.
    expect_identical(conditionCall(error)[[1]], case[[1]][[1]], info = deparse(case[[1]]))
  }
})

test_that("a qhull refusal carries the layer and qhull's code and line, and the session goes on", {
  error <- tryCatch(convex_layers(flat, engine = "qhull"), hullpeel_qhull_refusal = identity)
  expect_identical(error$layer, 0)
  expect_identical(error$code, 2L)
  expect_match(error$qhull_message, "^QH6154")
  expect_identical(convex_layers(flat), c(0L, 0L, 0L, 1L, 0L))
})
