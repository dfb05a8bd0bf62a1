test_that("a tetrahedron around a point: four triangles of layer 0, the point alone", {
  hulls <- layer_hulls(rbind(c(0, 0, 0), c(4, 0, 0), c(0, 4, 0), c(0, 0, 4), c(1, 1, 1)))
  expect_identical(hulls$layers, c(0L, 0L, 0L, 0L, 1L))
  expect_identical(dim(hulls$triangles), c(4L, 3L))
  expect_identical(sort(unique(as.vector(hulls$triangles))), 1:4)
  expect_identical(hulls$triangle_layers, rep(0L, 4))
  expect_identical(dim(hulls$segments), c(0L, 2L))
})

test_that("each hull is made of its layer's rows and holds every later layer", {
  x <- integer_points(70, 3, 12, 7)
  hulls <- layer_hulls(x)
  expect_identical(hulls$layers, convex_layers(x))
  expect_identical(matrix(hulls$layers[hulls$triangles], ncol = 3), matrix(hulls$triangle_layers, nrow(hulls$triangles), 3))
  for (t in seq_len(nrow(hulls$triangles))) {
    corners <- hulls$triangles[t, ]
    later <- which(hulls$layers > hulls$triangle_layers[t])
    # Counter-clockwise seen from outside: nothing later is in front of a face.
    sides <- vapply(later, function(i) orientation3(x[corners[1], ], x[corners[2], ], x[corners[3], ], x[i, ]), 0)
    expect_true(all(sides <= 0), info = paste("triangle", t))
  }
  # A layer of points all in a hull's corners: every point of a spanning layer is a corner.
  for (layer in unique(hulls$triangle_layers)) {
    expect_setequal(unique(as.vector(hulls$triangles[hulls$triangle_layers == layer, ])), which(hulls$layers == layer))
  }
})
