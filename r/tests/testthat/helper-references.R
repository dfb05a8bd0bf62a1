# References that share nothing with the engine: exact tests on small
# integer coordinates (every product below is an exact double).

orientation2 <- function(a, b, p) {
  (b[1] - a[1]) * (p[2] - a[2]) - (b[2] - a[2]) * (p[1] - a[1])
}

on_segment2 <- function(a, b, p) {
  orientation2(a, b, p) == 0 && p[1] >= min(a[1], b[1]) && p[1] <= max(a[1], b[1]) &&
    p[2] >= min(a[2], b[2]) && p[2] <= max(a[2], b[2])
}

# p in the closed hull of the rows of q (Caratheodory: some triangle of
# them, or segment, or point, holds it).
in_hull2 <- function(p, q) {
  n <- nrow(q)
  if (n == 0) return(FALSE)
  for (i in seq_len(n)) {
    if (all(q[i, ] == p)) return(TRUE)
    for (j in seq_len(n)[-seq_len(i)]) {
      if (on_segment2(q[i, ], q[j, ], p)) return(TRUE)
      for (k in seq_len(n)[-seq_len(j)]) {
        s <- c(orientation2(q[i, ], q[j, ], p), orientation2(q[j, ], q[k, ], p), orientation2(q[k, ], q[i, ], p))
        if (orientation2(q[i, ], q[j, ], q[k, ]) != 0 && (all(s >= 0) || all(s <= 0))) return(TRUE)
      }
    }
  }
  FALSE
}

# Layer k: the points left that are not in the hull of the other points left.
brute_force_layers2 <- function(x) {
  layers <- rep(NA_integer_, nrow(x))
  layer <- 0L
  while (anyNA(layers)) {
    left <- which(is.na(layers))
    extreme <- vapply(left, function(i) !in_hull2(x[i, ], x[setdiff(left, i), , drop = FALSE]), logical(1))
    layers[left[extreme]] <- layer
    layer <- layer + 1L
  }
  layers
}

orientation3 <- function(a, b, c, p) {
  u <- b - a; v <- c - a; w <- p - a
  u[1] * (v[2] * w[3] - v[3] * w[2]) - u[2] * (v[1] * w[3] - v[3] * w[1]) + u[3] * (v[1] * w[2] - v[2] * w[1])
}

# Distinct random integer points, seeded.
integer_points <- function(n, columns, range, seed) {
  set.seed(seed)
  x <- unique(matrix(sample(0:range, n * columns, replace = TRUE), ncol = columns))
  storage.mode(x) <- "double"
  x
}

cube_and_centre <- rbind(as.matrix(expand.grid(x = c(0, 2), y = c(0, 2), z = c(0, 2))), c(1, 1, 1))
dimnames(cube_and_centre) <- NULL
