# Every message the package shows, argument checks and library failures
# alike. A failure is raised as an R error of class hullpeel_error (and a
# class of its own), with the call of the user's function.

hullpeel_stop <- function(message, call, class = NULL, ...) {
  stop(structure(class = c(class, "hullpeel_error", "error", "condition"),
                 list(message = message, call = call, ...)))
}

points_argument_message <- function(argument) {
  sprintf("%s must be a numeric matrix or a data frame of numeric columns", argument)
}

columns_message <- function(argument, columns, lowest, highest, function_name) {
  if (lowest == highest) {
    sprintf("%s must have %d columns, got %d: %s takes %d-d points only",
            argument, lowest, columns, function_name, lowest)
  } else if (highest == lowest + 1) {
    sprintf("%s must have %d or %d columns, got %d: %s takes %d-d and %d-d points only",
            argument, lowest, highest, columns, function_name, lowest, highest)
  } else {
    sprintf("%s must have %d to %d columns, got %d", argument, lowest, highest, columns)
  }
}

matching_columns_message <- function(x_columns, data_columns) {
  sprintf("x and data must have as many columns, got %d and %d", x_columns, data_columns)
}

engine_message <- function(engine) {
  sprintf("engine must be \"exact\" or \"qhull\", got %s", shown(engine))
}

threads_message <- function(threads) {
  sprintf("threads must be NULL or a whole number from 1 up, got %s", shown(threads))
}

values_message <- function(values) {
  sprintf("values must be \"decimal\" or \"binary\", got %s", shown(values))
}

convention_message <- function(convention) {
  sprintf("convention must be \"hullpeel\" or \"ddalpha\", got %s", shown(convention))
}

normalize_message <- function(normalize) {
  sprintf("normalize must be TRUE or FALSE, got %s", shown(normalize))
}

shown <- function(value) {
  paste(deparse(value, width.cutoff = 60L, nlines = 1L), collapse = "")
}

# The library's failures, as the C++ side reports them (src/engine_calls.cpp).
library_failure_message <- function(failure) {
  switch(failure$failure,
    non_finite = sprintf("row %.0f of %s: a coordinate is not a finite number (NA, NaN or Inf)",
                         failure$row, failure$argument),
    beyond_qhull_range = sprintf(
      "row %.0f of %s: a coordinate beyond %g in magnitude overflows engine = \"qhull\" (the exact engine takes it)",
      failure$row, failure$argument, failure$limit),
    dimension = sprintf("the engine takes 2 to 8 dimensions, got %.0f", failure$dimension),
    qhull_refusal = sprintf("qhull refused layer %.0f (exit code %d)%s", failure$layer, failure$code,
                            if (nzchar(failure$message)) paste0(": ", failure$message) else ""),
    too_many_points = sprintf("%.0f points are more than the library's 32-bit indices can number (convexLayers: %s)",
                              failure$points, if (failure$neighbours) "more than 2^32 Delaunay neighbours" else
                                sprintf("more than %.0f points", failure$limit)),
    out_of_memory = sprintf("not enough memory to peel %.0f points", failure$points),
    library = sprintf("the library failed: %s", failure$what),
    "the library failed: an exception of unknown type")
}

# The value of a call of the C++ side, or its failure raised as an error.
library_value <- function(result, call) {
  if (is.null(result$failure)) {
    return(result$value)
  }
  class <- paste0("hullpeel_", result$failure)
  fields <- result[setdiff(names(result), c("failure", "message"))]
  if (result$failure == "qhull_refusal") {
    fields$qhull_message <- result$message
  }
  do.call(hullpeel_stop, c(list(library_failure_message(result), call, class), fields), quote = TRUE)
}
