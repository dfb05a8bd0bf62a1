.onLoad <- function(libname, pkgname) {
  .hp_start_threads()
}
