# The R package's cost per call beside the C call it makes, and beside R's
# spectrum() on the same series:
#
#   taskset -c 3 Rscript bench/r_overhead.R [REPETITIONS]
#
# with the package installed (r/README.md). For each shape (N, L) it prints
# the time per call, the least over REPETITIONS (default 7) batches of calls
# that take at least 0.1 s each, the batches of the four calls interleaved
# so that a change of the machine's load reaches them alike, of
#   fourier()   the library's fourier() on the samples, reached by .Call
#               with nothing else around it (three output vectors of L
#               doubles allocated): the C call as R reaches it;
#   analyse()   the package's call: its checks, the conversion to a double
#               matrix, the analysis in fourier_range() pieces with a look
#               for Ctrl-C between them, and the data frame of the result;
#   overhead    analyse() minus fourier(), and analyse() / fourier();
#   spec.pgram  spec.pgram(x, taper = 0, detrend = FALSE, fast = FALSE,
#               plot = FALSE), the raw periodogram, and spectrum(x, plot =
#               FALSE) with its defaults (taper, detrend, padding to a
#               length the FFT likes). A different transform: the FFT at
#               the Fourier frequencies k / N, O(N log N) for all N/2 of
#               them, against the library's O(N L) sums with correctly
#               rounded sines and cosines. Their times only, not the same
#               numbers.
library(fourier)

arguments <- commandArgs(trailingOnly = TRUE)
repetitions <- if (length(arguments)) as.integer(arguments[1]) else 7L
shapes <- list(c(64L, 33L), c(4096L, 1025L))

# Calls of f in a batch of at least 0.1 s (system.time() counts
# milliseconds), and the seconds per call of one such batch.
batch_size <- function(f) {
  calls <- 1L
  while (system.time(for (k in seq_len(calls)) f())[["elapsed"]] < 0.1) calls <- calls * 4L
  calls
}
batch <- function(f, calls) system.time(for (k in seq_len(calls)) f())[["elapsed"]] / calls

# The least seconds per call of each of the functions over the batches.
least_per_call <- function(functions) {
  sizes <- vapply(functions, batch_size, 0L)
  times <- replicate(repetitions, mapply(batch, functions, sizes))
  apply(times, 1L, min)
}

microseconds <- function(seconds) sprintf("%10.2f", seconds * 1e6)

cat(sprintf("Least time per call over %d batches; R %s, fourier %s\n\n", repetitions,
            getRversion(), utils::packageVersion("fourier")))
cat(sprintf("%-14s %10s %10s %10s %8s %10s %10s\n", "shape (N, L)", "fourier()", "analyse()",
            "overhead", "ratio", "spec.pgram", "spectrum"))
cat(sprintf("%-14s %10s %10s %10s %8s %10s %10s\n", "", "us", "us", "us", "", "us", "us"))
set.seed(1)
for (shape in shapes) {
  n <- shape[1]
  limit <- shape[2]
  x <- stats::rnorm(n)
  series <- stats::ts(x)
  times <- least_per_call(list(
    direct = function() .Call(fourier:::C_fourier_call, x, limit),
    package = function() analyse(x, limit),
    periodogram = function() {
      stats::spec.pgram(series, taper = 0, detrend = FALSE, fast = FALSE, plot = FALSE)
    },
    default = function() stats::spectrum(series, plot = FALSE)))
  direct <- times[["direct"]]
  package <- times[["package"]]
  periodogram <- times[["periodogram"]]
  default <- times[["default"]]
  cat(sprintf("%-14s %s %s %s %8.3f %s %s\n", sprintf("(%d, %d)", n, limit), microseconds(direct),
              microseconds(package), microseconds(package - direct), package / direct,
              microseconds(periodogram), microseconds(default)))
}
cat("\nspec.pgram and spectrum: the FFT periodogram, a different transform (times only).\n")
