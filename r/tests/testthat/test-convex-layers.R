test_that("small sets of every kind get their known layers", {
  cases <- list(
    list(cube_and_centre, c(rep(0L, 8), 1L)),
    list(rbind(c(0, 0), c(2, 0), c(0, 2), c(2, 2), c(1, 1)), c(0L, 0L, 0L, 0L, 1L)),
    # Three collinear points: the middle one is the next layer.
    list(rbind(c(0, 0), c(1, 1), c(2, 2)), c(0L, 1L, 0L)),
    # The cross-polytope of 4-d around its centre (the qhull engine below).
    list(rbind(diag(4), -diag(4), rep(0, 4)), c(rep(0L, 8), 1L)),
    list(matrix(numeric(0), 0, 3), integer(0)))
  for (case in cases) {
    engine <- if (ncol(case[[1]]) > 3) "qhull" else "exact"
    expect_identical(convex_layers(case[[1]], engine = engine), case[[2]])
  }
})

test_that("the layers of the plane are the brute-force exact peel's, grid points in lines included", {
  for (seed in 1:3) {
    x <- integer_points(28, 2, 6, seed)
    expect_identical(convex_layers(x), brute_force_layers2(x), info = paste("seed", seed))
    expect_identical(convex_layers(x, engine = "qhull", threads = 1), convex_layers(x), info = paste("seed", seed))
  }
})

test_that("rows are points, whatever the matrix's type, order or container", {
  x <- integer_points(60, 3, 20, 4)
  layers <- convex_layers(x)
  expect_gt(max(layers), 2L)
  order <- sample(nrow(x))
  expect_identical(convex_layers(x[order, ]), layers[order])
  expect_identical(convex_layers(as.data.frame(x)), layers)
  integer_matrix <- x
  storage.mode(integer_matrix) <- "integer"
  expect_identical(convex_layers(integer_matrix), layers)
  # Stretching one axis keeps the layers: the coordinates are read by column.
  expect_identical(convex_layers(x %*% diag(c(1, 1000, 0.001))), layers)
  expect_identical(convex_layers(x, threads = 1), layers)
  expect_identical(convex_layers(x, threads = 1e30), layers)
})

test_that("the layers are the decimal values', in every unit; values = \"binary\" keeps the doubles", {
  # e = (0.1, 0.1, 0.8) lies on the face x + y + z = 1 in decimal terms; its
  # doubles lie 5.6e-17 beyond it. f is inside.
  x <- rbind(c(0, 0, 0), c(1, 0, 0), c(0, 1, 0), c(0, 0, 1), c(0.1, 0.1, 0.8), c(0.2, 0.2, 0.2))
  decimal <- c(0L, 0L, 0L, 0L, 1L, 1L)
  expect_identical(convex_layers(x), decimal)
  expect_identical(convex_layers(x, values = "binary"), c(0L, 0L, 0L, 0L, 0L, 1L))
  # The same points in other units, written as text and read back as R reads a file.
  for (unit in list(c("0", "10", "1", "8", "2"), c("0", "0.001", "0.0001", "0.0008", "0.0002"))) {
    text <- sprintf("%s,%s,%s", c(unit[1], unit[2], unit[1], unit[1], unit[3], unit[5]),
                    c(unit[1], unit[1], unit[2], unit[1], unit[3], unit[5]),
                    c(unit[1], unit[1], unit[1], unit[2], unit[4], unit[5]))
    scaled <- as.matrix(read.csv(text = text, header = FALSE))
    expect_identical(convex_layers(scaled), decimal, info = paste(unit, collapse = " "))
  }
  # A query exactly on that face in decimal terms is held by layer 0's hull only.
  expect_identical(peeling_depth(rbind(c(0.3, 0.3, 0.4)), x[1:4, ], normalize = FALSE), 1L)
  expect_error(convex_layers(x, values = "exact"), "values must be \"decimal\" or \"binary\"", class = "hullpeel_error")
})
