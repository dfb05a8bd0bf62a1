\name{layer_hulls}
\alias{layer_hulls}
\title{The convex layers of 3-d or 2-d points and the hull of every layer}
\description{
Peels \code{x} as \code{\link{convex_layers}} does and gives the hull of
every layer over the rows of \code{x}: triangles for 3-d points, each
layer's polygon as a ring of rows for 2-d points (the depth contours). The
hull of layer k is the hull of the points left before layer k is peeled:
its corners are exactly the points of layer k, and the hulls are nested.
}
\usage{
layer_hulls(x, engine = "exact", threads = NULL, values = "decimal")
}
\arguments{
\item{x}{a numeric matrix or a data frame of numeric columns, 3 or 2
columns (other dimensions are an error that says so).}
\item{engine, threads, values}{as \code{\link{convex_layers}} takes them.}
}
\value{
For 2-d points a list of
\item{layers}{the layer of every row, as \code{\link{convex_layers}} gives it.}
\item{rings}{a list of integer vectors, one a layer in layer order: the row
numbers of \code{x} (from 1) of the layer's corners, counter-clockwise
from the least x (then least y), the first not repeated at the end, no
point inside an edge. A collinear layer's ring is its two ends, a
one-point layer's its point.}
For 3-d points a list of
\item{layers}{the layer of every row, as \code{\link{convex_layers}} gives it.}
\item{triangles}{an integer matrix of 3 columns, row numbers of \code{x}
(from 1): the hull of every layer whose points span 3-d cut into triangles,
counter-clockwise seen from outside; a flat layer's polygon cut into
triangles, each once.}
\item{triangle_layers}{the layer of each triangle.}
\item{segments}{an integer matrix of 2 columns: the segment of each layer
of two points (a collinear layer). A layer of one point has neither.}
\item{segment_layers}{the layer of each segment.}
Points with equal coordinates are named by the first row holding them.
}
\seealso{\code{\link{convex_layers}}, \code{\link{peeling_depth}}}
\examples{
hulls <- layer_hulls(rbind(c(0, 0, 0), c(4, 0, 0), c(0, 4, 0), c(0, 0, 4), c(1, 1, 1)))
hulls$layers
hulls$triangles
rings <- layer_hulls(rbind(c(0, 0), c(4, 0), c(4, 4), c(0, 4), c(1, 2), c(3, 2), c(2, 2)))
rings$rings
}
