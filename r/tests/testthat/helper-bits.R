# Bit-for-bit comparison of doubles: the same 64 bits, except that every
# NaN equals every NaN (R's NA is a NaN with a payload; the library stores
# one NaN pattern, which R may print as NaN or NA).
bits <- function(v) {
  v <- as.double(v)
  v[is.nan(v) | is.na(v)] <- NaN
  matrix(as.integer(writeBin(v, raw(), size = 8L, endian = "little")), nrow = 8L)
}

expect_same_bits <- function(actual, expected, label = "") {
  actual <- as.double(actual)
  expected <- as.double(expected)
  expect_identical(length(actual), length(expected), label = label)
  nan <- is.na(actual) | is.na(expected)
  expect_identical(is.na(actual), is.na(expected), label = label)
  differ <- which(colSums(bits(actual[!nan]) != bits(expected[!nan])) > 0L)
  expect(length(differ) == 0L,
         sprintf("%s: %d of %d values differ in their bits, the first at %d: %a, not %a",
                 label, length(differ), sum(!nan), which(!nan)[differ[1L]],
                 actual[!nan][differ[1L]], expected[!nan][differ[1L]]))
}

# Signals of the shape table, from R's own generator (the same numbers on
# every platform) and from exact values.
shape_signal <- function(kind, n, seed) {
  set.seed(seed)
  switch(kind,
         worked = rep_len(c(1, 0, -1, 0), n),
         constant = rep(3, n),
         normal = rnorm(n),
         wide = sign(rnorm(n)) * 2^runif(n, -300, 300),
         subnormal = rep_len(c(2^-1074, -2^-1070, 1.5 * 2^-1060, 2^-1022, -1.125 * 2^-1050), n),
         infinite_first = c(Inf, rnorm(n - 1L)),
         nan_inside = replace(rnorm(n), 3L, NaN),
         impulse = replace(numeric(n), seed, 1),
         counts = as.double(rpois(n, 1000)))
}

# The shapes: N samples and the limit L, each with its signal. They take in
# the small calls and the large, harmonic counts that leave partial blocks
# for every vector width, angles past 2^15 (the kernel's full reduction),
# several interruption pieces in one call, the edge cases the library
# defines, and impulses at angles whose sine or cosine is among the hardest
# to round.
shapes <- data.frame(
  name = c("worked_example", "constant_signal", "single_sample", "random_small",
           "odd_tail", "wide_exponents", "subnormal_samples", "infinite_first",
           "nan_inside", "at_dispatch", "cli_small", "many_harmonics", "many_samples",
           "angles_beyond_2_15", "several_pieces", "hard_sine_angle", "hard_cosine_angle",
           "counts"),
  kind = c("worked", "constant", "normal", "normal", "normal", "wide", "subnormal",
           "infinite_first", "nan_inside", "normal", "normal", "normal", "normal", "normal",
           "normal", "impulse", "impulse", "counts"),
  n = c(4L, 8L, 1L, 16L, 37L, 100L, 5L, 5L, 4L, 256L, 64L, 3L, 4096L, 24L, 2000L, 3871L,
        1967L, 114L),
  limit = c(3L, 2L, 6L, 9L, 12L, 7L, 5L, 5L, 4L, 9L, 33L, 1200L, 9L, 8000L, 2600L, 6L, 74L,
            58L),
  seed = c(1L, 1L, 2L, 3L, 4L, 5L, 1L, 6L, 7L, 8L, 9L, 10L, 11L, 12L, 13L, 881L, 348L, 14L),
  # The time between samples, for the frequencies and periods.
  interval = c(1, 1, 1, 1 / 12, 0.25, 1, 1, 1, 1, 1 / 12, 1, 1 / 7, 1 / 365, 1, 1 / 60, 1,
               1e-3, 1),
  stringsAsFactors = FALSE)

shape_series <- function(shape) {
  ts(shape_signal(shape$kind, shape$n, shape$seed), deltat = shape$interval)
}
