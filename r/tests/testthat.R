library(testthat)
library(fourier)

test_check("fourier")
