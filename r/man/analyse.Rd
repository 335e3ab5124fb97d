\name{analyse}
\alias{analyse}
\title{Harmonic Analysis of Equally Spaced Samples}
\description{
  For every harmonic \eqn{i} from \code{first_harmonic} up to, but not
  including, \code{harmonic_limit}, the sine and cosine coefficients of a
  signal of \eqn{N} samples \eqn{s_0, \dots, s_{N-1}}{s[0], ..., s[N-1]} and
  their amplitude, as the \code{fourier} C library computes them: the same
  doubles, bit for bit, on every platform and CPU.
}
\usage{
analyse(x, harmonic_limit, first_harmonic = 1, detrend = "none",
        na.action = na.fail)
}
\arguments{
  \item{x}{the samples: a numeric, integer or logical vector; a time series
    (\code{\link{ts}}); or several signals, one per column, as a multiple
    time series (\code{mts}), a matrix or a data frame (its columns numeric,
    integer or logical; a factor, character or time column is refused).}
  \item{harmonic_limit}{one more than the last harmonic computed: a whole
    number from 2 to 2147483647. It is the C call's limit:
    \code{fourier-analyse -n COUNT} is \code{harmonic_limit = COUNT + 1}.}
  \item{first_harmonic}{the first harmonic computed, a whole number from 1 to
    \code{harmonic_limit - 1}. Each harmonic is computed on its own, so the
    values do not depend on it.}
  \item{detrend}{\code{"none"} (the samples as they are), \code{"mean"} (their
    mean subtracted) or \code{"linear"} (their least-squares line over the
    sample number subtracted), in each column, before the analysis: by the
    library's \code{fourier_detrend()}, the same doubles as
    \code{fourier-analyse --detrend}. Under the factor 6.28 a constant leaks
    into every harmonic; removing the mean leaves it out.}
  \item{na.action}{what to do with missing samples, a function or its name.
    \code{\link{na.fail}} (the default) stops with an error that names the
    column and the position of the first \code{NA}, and for a time series
    its time. \code{\link{na.contiguous}} analyses the longest stretch
    without \code{NA}; \code{\link{na.omit}} may drop \code{NA}s at the
    start and the end only (inside a series it would close the gap and
    shift the later samples in time); \code{\link{na.pass}} keeps them,
    and every output of such a signal is \code{NaN}.}
}
\details{
  With \eqn{x(i, j) = 6.28\, i j / N}{x(i, j) = 6.28 i j / N},
  \deqn{\mathrm{sine}_i = \frac{2}{N} \sum_{j=0}^{N-1} s_j \sin x(i, j), \quad
        \mathrm{cosine}_i = \frac{2}{N} \sum_{j=0}^{N-1} s_j \cos x(i, j),}{
        sine[i] = (2/N) sum_j s[j] sin x(i, j),
        cosine[i] = (2/N) sum_j s[j] cos x(i, j),}
  and the amplitude \eqn{\sqrt{\mathrm{sine}_i^2 + \mathrm{cosine}_i^2}}{
  sqrt(sine[i]^2 + cosine[i]^2)}. Two fixed choices of the library set these
  apart from a discrete Fourier transform: the angular factor is the
  constant 6.28, not \eqn{2\pi}{2 pi}, so harmonic \eqn{i} makes
  \eqn{6.28 i / (2\pi)}{6.28 i / (2 pi)} cycles over the samples, slightly
  fewer than \eqn{i}, and a constant signal does not give zero coefficients;
  and the coefficients are scaled by \eqn{2/N}, so a sine wave of amplitude
  \eqn{a} at a harmonic's frequency has an amplitude near \eqn{a}.
  \code{\link{spectrum}} reports the periodogram instead, at the Fourier
  frequencies \eqn{k / N}, in squared units and without the \eqn{2/N}; see
  the examples.

  The sums run in a fixed order with every operation rounded to double and
  correctly rounded sines and cosines; no fused multiply-add is formed. The
  package compiles its own copy of the library with the flags that this
  needs, and the library chooses its fastest variant for the CPU (SSE2, AVX2
  or AVX-512 on x86), all of which give the same bits.

  A time series brings its time base: the interval between two samples is
  \code{deltat(x)} and the frequency of harmonic \eqn{i} is
  \eqn{6.28 i / (2\pi N \Delta t)}{6.28 i / (2 pi N deltat)} cycles per unit
  of time, the unit of \code{frequency(x)}, as \code{spectrum()} gives its
  frequencies (cycles per year for \code{AirPassengers}); its period is the
  inverse. For other input the interval is one sample.

  Harmonics at or above \eqn{N/2} are aliases: the samples are too coarse to
  tell harmonic \eqn{i} from harmonic \eqn{N - i}.

  A long call can be interrupted (Ctrl-C, or Esc in the R GUI): the work
  runs in pieces of about \eqn{2^{22}}{2^22} terms (samples times harmonics;
  at least 16 harmonics of one signal), milliseconds each for signals of up
  to about 260,000 samples, with a look for an interrupt between them.
}
\value{
  An object of class \code{"fourier_analysis"}: a data frame with one row
  per harmonic (and per series, for several signals) and the columns
  \item{series}{for a matrix, an \code{mts} or a data frame: the column the
    row belongs to, a factor in the order of the columns.}
  \item{harmonic}{the harmonic number \eqn{i}, an integer.}
  \item{frequency}{\eqn{6.28 i / (2\pi N \Delta t)}{6.28 i / (2 pi N deltat)},
    computed as \code{(i * 6.28) / (2 * pi * N * deltat)}, the command-line
    tool's and the Python package's \code{frequency}, bit for bit.}
  \item{period}{\code{(2 * pi * N * deltat) / (i * 6.28)}.}
  \item{sine, cosine, amplitude}{the library's doubles.}
  \item{alias}{\code{TRUE} for the harmonics at or above \eqn{N/2}.}
  The attributes \code{samples} (\eqn{N}), \code{interval}
  (\eqn{\Delta t}{deltat}), \code{unit}, \code{detrend} and \code{source}
  (the expression given as \code{x}) are what \code{print}, \code{summary} and
  \code{plot} (\code{\link{plot.fourier_analysis}}) state;
  \code{as.data.frame} gives the plain data frame.
}
\seealso{
  \code{\link{print.fourier_analysis}} and the other methods;
  \code{\link{spectrum}} and \code{\link{spec.pgram}} for the periodogram.
}
\examples{
## The library's worked example: with 2 pi these would be 0, 1 and 1.
analyse(c(1, 0, -1, 0), 3)

## Canadian lynx trappings, one value a year: the largest amplitude lies at
## harmonic 12, about 0.105 cycles per year (a period near 9.5 years).
lynx_harmonics <- analyse(lynx, 20)
summary(lynx_harmonics)
plot(lynx_harmonics)

## Monthly airline passengers over 12 years: frequencies in cycles per
## year, as spectrum() has them. The trend fills the first harmonics; with
## it removed the yearly cycle is the largest, harmonic 12 near 1 a year.
summary(analyse(AirPassengers, 40))
air <- analyse(AirPassengers, 40, detrend = "linear")
air[which.max(air$amplitude), ]

## spectrum()'s raw periodogram beside it: at the Fourier frequencies
## k / N, 0.05 % above the harmonics' (6.28 for 2 pi), in squared units;
## sqrt(4 * frequency(x) * spec / N) is the amplitude it corresponds to.
pg <- spec.pgram(lynx, taper = 0, detrend = FALSE, fast = FALSE, plot = FALSE)
data.frame(frequency = lynx_harmonics$frequency[1:5], spec.freq = pg$freq[1:5],
           amplitude = lynx_harmonics$amplitude[1:5],
           from.spec = sqrt(4 * frequency(lynx) * pg$spec[1:5] / length(lynx)))

## Several signals: one per column.
analyse(EuStockMarkets[1:256, ], 4)
analyse(data.frame(a = sin(1:64), flag = rep(c(TRUE, FALSE), 32)), 3)

## A missing value is an error naming its place, unless na.action says
## otherwise.
try(analyse(c(1, 2, NA, 4), 3))
analyse(c(NA, 1, 2, 3, 4), 3, na.action = na.omit)
}
\keyword{ts}
