\name{hullpeel-package}
\alias{hullpeel-package}
\alias{hullpeel}
\docType{package}
\title{Convex layers and onion-peeling depth of point sets}
\description{
The hullpeel engine in R: \code{\link{convex_layers}} (2 to 8 dimensions),
\code{\link{peeling_depth}} (the arguments of
\code{ddalpha::depth.qhpeeling}) and \code{\link{layer_hulls}}, computed in
process, on threads, with exact predicates in 2 to 8 dimensions or the
qhull library in floating point. The package links the engine's library of a
hullpeel source tree; see the Install section of that tree's README.
}
