# The checks every function makes of its arguments before the engine runs.

as_points <- function(x, argument, call) {
  if (is.data.frame(x)) {
    if (!all(vapply(x, is.numeric, logical(1)))) {
      hullpeel_stop(points_argument_message(argument), call)
    }
    x <- as.matrix(x)
  }
  if (!is.matrix(x) || !(is.numeric(x) || is.logical(x) && length(x) == 0)) {
    hullpeel_stop(points_argument_message(argument), call)
  }
  storage.mode(x) <- "double"
  x
}

check_columns <- function(x, argument, lowest, highest, function_name, call) {
  if (ncol(x) < lowest || ncol(x) > highest) {
    hullpeel_stop(columns_message(argument, ncol(x), lowest, highest, function_name), call)
  }
}

check_engine <- function(engine, columns, call) {
  if (!is.character(engine) || length(engine) != 1 || is.na(engine) || !engine %in% c("exact", "qhull")) {
    hullpeel_stop(engine_message(engine), call)
  }
  engine
}

# NA for every hardware thread, the count otherwise (a double: any count
# from 1 up, a larger one than the machine runs is that many).
thread_count <- function(threads, call) {
  if (is.null(threads)) {
    return(NA_real_)
  }
  if (!is.numeric(threads) || length(threads) != 1 || is.na(threads) || threads < 1 ||
      threads != floor(threads)) {
    hullpeel_stop(threads_message(threads), call)
  }
  as.double(threads)
}

check_convention <- function(convention, call) {
  if (!is.character(convention) || length(convention) != 1 || is.na(convention) ||
      !convention %in% c("hullpeel", "ddalpha")) {
    hullpeel_stop(convention_message(convention), call)
  }
  convention
}

check_values <- function(values, call) {
  if (!is.character(values) || length(values) != 1 || is.na(values) || !values %in% c("decimal", "binary")) {
    hullpeel_stop(values_message(values), call)
  }
  values
}
