test_that("the depth counts the layers whose hull holds the point, over the number of points", {
  queries <- rbind(c(1, 1, 1), c(0, 0, 0), c(1, 1, 0), c(5, 5, 5))
  expect_identical(peeling_depth(queries, cube_and_centre, normalize = FALSE), c(2L, 1L, 1L, 0L))
  expect_equal(peeling_depth(queries, cube_and_centre), c(2, 1, 1, 0) / 9)
  # A vector is one point, as in ddalpha; data frames are taken too.
  expect_identical(peeling_depth(c(1, 1, 1), as.data.frame(cube_and_centre), normalize = FALSE), 2L)
  expect_equal(peeling_depth(queries, matrix(numeric(0), 0, 3)), rep(0, 4))
})

test_that("every data point has its layer plus one as depth", {
  x <- integer_points(80, 3, 30, 5)
  expect_identical(peeling_depth(x, x, normalize = FALSE), convex_layers(x) + 1L)
  expect_identical(peeling_depth(x, x, normalize = FALSE, engine = "qhull", threads = 1), convex_layers(x) + 1L)
})

test_that("the depth is ddalpha's depth.qhpeeling on points in general position", {
  skip_if_not_installed("ddalpha")
  set.seed(6)
  data <- matrix(rnorm(600), ncol = 3)
  x <- matrix(rnorm(60, sd = 0.7), ncol = 3)
  expect_equal(peeling_depth(x, data), suppressMessages(ddalpha::depth.qhpeeling(x, data)))
})
