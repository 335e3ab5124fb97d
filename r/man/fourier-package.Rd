\name{fourier-package}
\alias{fourier-package}
\alias{fourier}
\docType{package}
\title{Harmonic Analysis of Sampled Signals}
\description{
  \code{\link{analyse}} computes, for a signal of \eqn{N} equally spaced
  samples and harmonics \eqn{i = 1, 2, \dots}, the coefficients
  \eqn{(2/N) \sum_j s_j \sin(6.28\, i j / N)}{(2/N) sum s[j] sin(6.28 i j / N)}
  and \eqn{(2/N) \sum_j s_j \cos(6.28\, i j / N)}{(2/N) sum s[j] cos(6.28 i j / N)}
  and their amplitude, with the package's own copy of the \code{fourier} C
  library: correctly rounded sines and cosines in a fixed order of
  operations, so the same doubles on every platform and CPU as the library,
  its command-line tool \code{fourier-analyse} and its Python package.
}
\seealso{\code{\link{analyse}}}
\keyword{package}
