library(testthat)
library(hullpeel)
test_check("hullpeel")
