# The package's functions: the convex layers, the peeling depth and the
# hull of every layer, by the hullpeel engine (src/engine_calls.cpp).

convex_layers <- function(x, engine = "exact", threads = NULL, values = "decimal") {
  call <- sys.call()
  x <- as_points(x, "x", call)
  check_columns(x, "x", 2L, 8L, "convex_layers", call)
  engine <- check_engine(engine, ncol(x), call)
  library_value(.hp_convex_layers(x, engine, thread_count(threads, call), check_values(values, call)), call)
}

peeling_depth <- function(x, data, normalize = TRUE, engine = "exact", threads = NULL, values = "decimal",
                          convention = "hullpeel") {
  call <- sys.call()
  if (is.numeric(x) && is.null(dim(x))) {
    x <- matrix(x, nrow = 1)
  }
  x <- as_points(x, "x", call)
  data <- as_points(data, "data", call)
  if (ncol(x) != ncol(data)) {
    hullpeel_stop(matching_columns_message(ncol(x), ncol(data)), call)
  }
  check_columns(data, "data", 2L, 8L, "peeling_depth", call)
  engine <- check_engine(engine, ncol(data), call)
  if (!is.logical(normalize) || length(normalize) != 1 || is.na(normalize)) {
    hullpeel_stop(normalize_message(normalize), call)
  }
  depth <- library_value(.hp_peeling_depth(x, data, engine, thread_count(threads, call), check_values(values, call),
                                            check_convention(convention, call)), call)
  if (normalize) {
    depth <- if (nrow(data) == 0) rep(0, length(depth)) else depth / nrow(data)
  }
  depth
}

layer_hulls <- function(x, engine = "exact", threads = NULL, values = "decimal") {
  call <- sys.call()
  x <- as_points(x, "x", call)
  check_columns(x, "x", 2L, 3L, "layer_hulls", call)
  engine <- check_engine(engine, ncol(x), call)
  if (ncol(x) == 2) {
    # Each layer's polygon as a ring of rows (from 1), one a layer.
    found <- library_value(.hp_layer_rings(x, engine, thread_count(threads, call), check_values(values, call)), call)
    starts <- found$ring_starts
    rings <- lapply(seq_len(max(length(starts) - 1L, 0L)),
                    function(k) found$ring_rows[seq.int(starts[k] + 1L, length.out = starts[k + 1L] - starts[k])])
    return(list(layers = found$layers, rings = rings))
  }
  library_value(.hp_layer_hulls(x, engine, thread_count(threads, call), check_values(values, call)), call)
}
