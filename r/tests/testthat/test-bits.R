# The package's results are the C library's doubles, bit for bit: against
# the library's one fourier() call on the same samples (compiled into the
# package), and against the command-line tool of the native build, whose
# -f exact output gives every double's bits. FOURIER_ANALYSE names the
# tool (the CMake test sets it); without it that part is skipped.

test_that("analyse() gives the bits of one fourier() call, in pieces or not", {
  for (k in seq_len(nrow(shapes))) {
    shape <- shapes[k, ]
    x <- shape_series(shape)
    result <- analyse(x, shape$limit, na.action = na.pass)
    call <- .Call(fourier:::C_fourier_call, as.double(x), shape$limit)
    expect_identical(call[[1]], shape$limit, label = shape$name)
    for (j in 1:3) {
      column <- c("sine", "cosine", "amplitude")[j]
      expect_same_bits(result[[column]], call[[j + 1L]][-1L],
                       label = paste(shape$name, column))
    }
  }
})

test_that("several signals at once give each one's bits", {
  shape <- shapes[shapes$name == "cli_small", ]
  signals <- sapply(1:5, function(seed) shape_signal("normal", shape$n, seed))
  result <- analyse(ts(signals, deltat = 1 / 12), shape$limit)
  for (k in 1:5) {
    call <- .Call(fourier:::C_fourier_call, signals[, k], shape$limit)
    expect_same_bits(result$amplitude[result$series == paste("Series", k)], call[[4]][-1L],
                     label = paste("signal", k))
  }
})

# The tool's -f exact table of x: a matrix of harmonic, sine, cosine,
# amplitude, frequency and period.
cli_exact <- function(tool, x, limit, interval, detrend = "none") {
  file <- tempfile(fileext = ".txt")
  on.exit(unlink(file))
  writeLines(sprintf("%a", as.double(x)), file)
  # --no-header: a first line such as "Inf" could be a name.
  arguments <- c("-f", "exact", "-n", limit - 1L, "--interval", sprintf("%a", interval),
                 "--detrend", detrend, "--no-header", shQuote(file))
  lines <- system2(tool, arguments, stdout = TRUE, stderr = FALSE)
  expect_null(attr(lines, "status"))
  fields <- strsplit(lines[!startsWith(lines, "#")], " ", fixed = TRUE)
  t(vapply(fields, function(f) c(as.numeric(f[1]), vapply(f[-1], from_hex, 0)), numeric(6)))
}

# A double from C99 hexadecimal floating point as the tool writes it
# (normalised: 0x1.<digits>p<exponent>). R's own reading of such text loses
# the subnormals (as.numeric("0x1p-1074") is 0), so the exponent is applied
# here: the significand times a power of two, exact for every double.
from_hex <- function(text) {
  special <- c(nan = NaN, "-nan" = NaN, inf = Inf, "-inf" = -Inf)
  if (text %in% names(special)) return(special[[text]])
  parts <- regmatches(text, regexec("^(-?0x[0-9a-f.]+)p([-+][0-9]+)$", text))[[1]]
  stopifnot(length(parts) == 3L)
  as.numeric(paste0(parts[2], "p0")) * 2^as.integer(parts[3])
}

expect_tool_bits <- function(tool, shape, detrend) {
  x <- shape_series(shape)
  result <- analyse(x, shape$limit, detrend = detrend, na.action = na.pass)
  exact <- cli_exact(tool, x, shape$limit, shape$interval, detrend)
  label <- paste(shape$name, detrend)
  expect_identical(as.integer(exact[, 1]), result$harmonic, label = label)
  columns <- c("sine", "cosine", "amplitude", "frequency", "period")
  for (j in seq_along(columns)) {
    expect_same_bits(result[[columns[j]]], exact[, j + 1L], label = paste(label, columns[j]))
  }
}

test_that("analyse() gives the command-line tool's bits on the table of shapes", {
  tool <- Sys.getenv("FOURIER_ANALYSE")
  skip_if(!nzchar(tool), "FOURIER_ANALYSE does not name fourier-analyse")
  for (k in seq_len(nrow(shapes))) expect_tool_bits(tool, shapes[k, ], "none")
  # Detrended by the same fourier_detrend() as the tool's --detrend.
  for (name in c("single_sample", "odd_tail", "cli_small", "infinite_first", "counts")) {
    for (mode in c("mean", "linear")) expect_tool_bits(tool, shapes[shapes$name == name, ], mode)
  }
})
