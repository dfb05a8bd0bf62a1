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

test_that("convention = \"ddalpha\" gives depth.qhpeeling's numbers, copies and last remainder included", {
  skip_if_not_installed("ddalpha")
  set.seed(9)
  rounded <- round(matrix(rnorm(360), ncol = 3), 1)
  sets <- list(quakes = as.matrix(quakes[, 1:3]), stackloss = as.matrix(stackloss[, 1:3]),
               copies = rbind(rounded, rounded[1:20, ]))
  for (name in names(sets)) {
    data <- sets[[name]]
    x <- rbind(data, data[1:10, ] + 0.25)
    theirs <- suppressMessages(ddalpha::depth.qhpeeling(x, data))
    expect_identical(peeling_depth(x, data, convention = "ddalpha"), theirs, label = name)
    # The default counts otherwise on each of them (see ?peeling_depth).
    expect_false(identical(peeling_depth(x, data), theirs), label = name)
  }
})

test_that("a convention other than hullpeel or ddalpha is refused", {
  expect_error(peeling_depth(cube_and_centre, cube_and_centre, convention = "R"),
               "convention must be \"hullpeel\" or \"ddalpha\", got \"R\"", fixed = TRUE, class = "hullpeel_error")
  expect_error(peeling_depth(cube_and_centre, cube_and_centre, convention = NA),
               "convention must be \"hullpeel\" or \"ddalpha\", got NA", fixed = TRUE, class = "hullpeel_error")
})

test_that("the depth takes 2 to 8 columns, as convex_layers does", {
  square <- rbind(c(0, 0), c(2, 0), c(2, 2), c(0, 2), c(1, 1))
  expect_identical(peeling_depth(rbind(c(1, 1), c(1, 0), c(3, 3)), square, normalize = FALSE), c(2L, 1L, 0L))
  x <- integer_points(60, 4, 30, 5)
  expect_identical(peeling_depth(x, x, normalize = FALSE), convex_layers(x) + 1L)
})
