\name{fourier_analysis-methods}
\alias{print.fourier_analysis}
\alias{summary.fourier_analysis}
\alias{print.summary.fourier_analysis}
\alias{plot.fourier_analysis}
\alias{as.data.frame.fourier_analysis}
\title{Methods for the Result of analyse()}
\description{
  Printing, summarising and plotting an analysis, and the plain data frame
  of it.
}
\usage{
\method{print}{fourier_analysis}(x, digits = max(3L, getOption("digits") - 1L), ...)
\method{summary}{fourier_analysis}(object, ...)
\method{print}{summary.fourier_analysis}(x, digits = max(3L, getOption("digits") - 1L), ...)
\method{plot}{fourier_analysis}(x, y, main = NULL, xlab = NULL, ylab = "amplitude",
     col = NULL, ...)
\method{as.data.frame}{fourier_analysis}(x, row.names = NULL, optional = FALSE, ...)
}
\arguments{
  \item{x, object}{a result of \code{\link{analyse}} (or of its
    \code{summary}).}
  \item{digits}{significant digits of the printed numbers.}
  \item{y}{not used.}
  \item{main, xlab, ylab, col}{as for \code{\link{plot}}: by default the
    analysed object's name, the frequency with its unit and
    \code{"amplitude"}; one colour per series.}
  \item{row.names}{row names for the data frame, or \code{NULL}.}
  \item{optional}{not used.}
  \item{\dots}{passed on to \code{\link{print.data.frame}} or
    \code{\link{matplot}}.}
}
\details{
  \code{print} states the signal (its name, samples, harmonics), the unit of
  the frequencies and what sets the analysis apart from a discrete Fourier
  transform (6.28 for \eqn{2\pi}{2 pi}, the \eqn{2/N} scaling), then the
  table.

  \code{summary} gives, per series, the harmonic of the largest finite
  amplitude with its frequency and period, the number of aliases and the
  number of amplitudes that are not finite.

  \code{plot} draws the amplitude spectrum with base graphics on a frequency
  axis: a line per harmonic for one signal, a line per series for several,
  and a dotted line where the aliases start (\eqn{N/2}).

  A subset of the rows (\code{x[rows, ]}) is a data frame of the class too,
  without the facts of the analysis; these methods then act as the data
  frame's.
}
\value{
  \code{print} and \code{plot}: \code{x}, invisibly. \code{summary}: a data
  frame of class \code{"summary.fourier_analysis"}. \code{as.data.frame}: a
  data frame.
}
\examples{
result <- analyse(sunspot.year, 40)
print(result[1:5, ])
summary(result)
plot(result)
plot(analyse(EuStockMarkets, 30))
str(as.data.frame(result))
}
\keyword{ts}
