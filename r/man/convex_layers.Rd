\name{convex_layers}
\alias{convex_layers}
\title{Convex layers (onion peeling) of a point set}
\description{
The convex layer of every point: its depth in an onion peeling of the set.
Layer 0 is the set of vertices of the convex hull of all the points; take
them away, layer 1 is the set of vertices of the hull of what is left, and
so on until no point is left. Points with equal coordinates share a layer;
points inside a face or on an edge of a hull are not vertices and stay for
a later layer (three collinear points left over give their middle point the
next layer).
}
\usage{
convex_layers(x, engine = "exact", threads = NULL, values = "decimal")
}
\arguments{
\item{x}{a numeric matrix or a data frame of numeric columns, one row a
point, 2 to 8 columns.}
\item{engine}{\code{"exact"} (exact predicates, never refuses a remainder,
2 and 3 columns) or \code{"qhull"} (the qhull library in floating point, with
the qhull program's options, 2 to 8 columns; refuses flat remainders and
coordinates beyond 1e100 in magnitude).}
\item{threads}{the number of threads, \code{NULL} for every hardware
thread; a larger number than the machine runs is taken as that many. The
layers do not depend on it.}
\item{values}{\code{"decimal"} (the default): with the exact engine in 2
and 3 columns, the layers are those of the decimal values the doubles stand
for (each double's shortest decimal, what \code{read.csv} read and
\code{print} shows), each column on the grid of its digits, so a point on a
face in decimal terms is on it and a change of units never changes a layer;
a column with a value of 16 or more significant digits keeps its doubles.
\code{"binary"}: the binary doubles themselves.}
}
\value{
An integer vector, one layer per row of \code{x} in row order, from 0.
}
\details{
R's interrupt (Ctrl-C, or \code{tools::pskill(pid, tools::SIGINT)}) ends
a run within a second as an \code{interrupt} condition; the session goes on.
}
\section{Errors}{
Every failure is an R error of class \code{hullpeel_error}, with the
call that failed: a wrong argument (\code{"x must have 2 to 8 columns, got 9"},
\code{"threads must be NULL or a whole number from 1 up, got 0"}), and the
library's failures, each with a class of its own as well:
\code{hullpeel_non_finite} (\code{"row 6 of x: a coordinate is not a finite number (NA, NaN or Inf)"},
field \code{row}), \code{hullpeel_qhull_refusal} (\code{"qhull refused layer 0 (exit code 2): QH6154 ..."},
fields \code{layer}, \code{code} and \code{qhull_message}),
\code{hullpeel_beyond_qhull_range}, \code{hullpeel_out_of_memory},
\code{hullpeel_too_many_points} and \code{hullpeel_library}.
}
\seealso{
\code{\link{peeling_depth}}, \code{\link{layer_hulls}}; the command
\code{hullpeel-direct} and the Python module \code{hullpeel} compute the
same layers.
}
\examples{
cube <- as.matrix(expand.grid(x = c(0, 2), y = c(0, 2), z = c(0, 2)))
convex_layers(rbind(cube, c(1, 1, 1)))
convex_layers(rbind(c(0, 0), c(2, 0), c(0, 2), c(2, 2), c(1, 1)), threads = 1)
}
