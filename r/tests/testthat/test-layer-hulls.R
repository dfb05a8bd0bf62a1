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

test_that("2-d points: each layer's ring, counter-clockwise from the least x, around every later point", {
  square <- layer_hulls(rbind(c(0, 0), c(4, 0), c(4, 4), c(0, 4), c(1, 2), c(3, 2), c(2, 2), c(0, 0)))
  expect_identical(square$layers, c(0L, 0L, 0L, 0L, 1L, 1L, 2L, 0L))
  expect_identical(square$rings, list(c(1L, 2L, 3L, 4L), c(5L, 6L), 7L))
  x <- integer_points(60, 2, 9, 5)
  rings <- layer_hulls(x)
  layers <- brute_force_layers2(x)
  expect_identical(rings$layers, layers)
  expect_length(rings$rings, max(layers) + 1L)
  for (k in seq_along(rings$rings)) {
    ring <- rings$rings[[k]]
    # The ring's corners are its layer's values, each once.
    expect_setequal(unique(lapply(ring, function(i) x[i, ])), unique(lapply(which(layers == k - 1L), function(i) x[i, ])))
    expect_equal(anyDuplicated(lapply(ring, function(i) x[i, ])), 0L)
    first <- ring[which.min(x[ring, 1] * 1e6 + x[ring, 2])]
    expect_identical(ring[1], first, info = paste("layer", k - 1L))
    if (length(ring) >= 3) {
      later <- which(layers >= k - 1L)
      for (e in seq_along(ring)) {
        a <- x[ring[e], ]
        b <- x[ring[e %% length(ring) + 1L], ]
        c <- x[ring[(e + 1L) %% length(ring) + 1L], ]
        expect_gt(orientation2(a, b, c), 0)
        sides <- vapply(later, function(i) orientation2(a, b, x[i, ]), 0)
        expect_true(all(sides >= 0), info = paste("layer", k - 1L, "edge", e))
      }
    }
  }
})
