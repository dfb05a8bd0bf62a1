\name{peeling_depth}
\alias{peeling_depth}
\title{Peeling depth of points in the convex layers of a data set}
\description{
The number of convex layers of \code{data} whose hull holds each point of
\code{x}, on its boundary or inside: the hull of layer k is the hull of the
points left before layer k is peeled. A data point of layer k has depth
k + 1, a point outside the hull of all the data depth 0. Decided with exact
predicates, whichever engine peels the data. It takes the arguments of
\code{ddalpha::depth.qhpeeling(x, data)} and, with \code{normalize = TRUE},
gives the depth over the number of rows of \code{data} as it does.
}
\usage{
peeling_depth(x, data, normalize = TRUE, engine = "exact", threads = NULL,
              values = "decimal", convention = "hullpeel")
}
\arguments{
\item{x}{the points whose depth is wanted: a numeric matrix or a data frame
of numeric columns, one row a point, or a numeric vector for one point.}
\item{data}{the data set: a numeric matrix or a data frame of numeric
columns, as many as \code{x} has. Today the depth takes 3-d points
(3 columns) only; other dimensions are an error that says so.}
\item{normalize}{\code{TRUE} for the depth over the number of rows of
\code{data} (a double, 0 when \code{data} has no rows), \code{FALSE} for
the count of layers (an integer).}
\item{engine, threads, values}{as \code{\link{convex_layers}} takes them, for
peeling \code{data}; with \code{values = "decimal"} the queries and
\code{data} share each column's grid, so a query on a face in decimal terms
is on it.}
\item{convention}{\code{"hullpeel"} (equal rows are one point, every
remainder a layer of its own) or \code{"ddalpha"}: the depths of
\code{ddalpha::depth.qhpeeling(x, data)} exactly, every row a point of its
own (a corner's copies stay for the hulls that follow) and no hull of the
last d + 1 rows or fewer.}
}
\value{
A vector with one depth per row of \code{x}, in row order: doubles with
\code{normalize = TRUE}, integers otherwise.
}
\details{
By default the definitions differ from ddalpha's in two places. Copies:
here equal rows are one point and leave in one layer, where ddalpha peels
one copy of a corner per hull, so its later hulls are larger. The last
remainder: here every remainder is a layer of its own, peeled exactly, down
to the last point, where ddalpha counts no hull of the last d + 1 rows or
fewer (they get the depth before). \code{convention = "ddalpha"} counts as
ddalpha does; with \code{normalize = TRUE} it gives its numbers. R's interrupt ends a run within a second; every failure is an R
error of class \code{hullpeel_error}, as \code{\link{convex_layers}}
describes (a non-finite query row is named as \code{"row 1 of x"}).
}
\seealso{\code{\link{convex_layers}}, \code{\link{layer_hulls}}}
\examples{
cube <- as.matrix(expand.grid(x = c(0, 2), y = c(0, 2), z = c(0, 2)))
data <- rbind(cube, c(1, 1, 1))
peeling_depth(rbind(c(1, 1, 1), c(0, 0, 0), c(5, 5, 5)), data)
peeling_depth(c(1, 1, 1), data, normalize = FALSE)
peeling_depth(data, data, convention = "ddalpha")
}
