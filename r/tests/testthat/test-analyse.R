# What analyse() takes and gives: vectors, time series, matrices and data
# frames, their time base, missing values and the errors.

test_that("a vector gives one row per harmonic, in cycles per sample", {
  result <- analyse(c(1, 0, -1, 0), 3)
  expect_s3_class(result, c("fourier_analysis", "data.frame"), exact = TRUE)
  expect_named(result, c("harmonic", "frequency", "period", "sine", "cosine", "amplitude",
                         "alias"))
  expect_identical(result$harmonic, 1:2)
  expect_identical(result$alias, c(FALSE, TRUE))
  # The worked example: with 2 pi these would be 0, 1, 1 and 0, 0, 0.
  expect_equal(result$sine, c(-7.96326e-4, 1.59265e-3), tolerance = 1e-5)
  expect_equal(result$cosine, c(0.999999366, 2.53654e-6), tolerance = 1e-5)
  expect_identical(result$frequency, (1:2 * 6.28) / (2 * pi * 4))
  expect_identical(result$period, (2 * pi * 4) / (1:2 * 6.28))
  expect_identical(attr(result, "samples"), 4L)
})

test_that("integer and logical samples are analysed as the doubles they convert to", {
  counts <- c(3L, 1L, 4L, 1L, 5L, 9L, 2L, 6L)
  expect_identical(as.data.frame(analyse(counts, 5)), as.data.frame(analyse(as.double(counts), 5)))
  flags <- c(TRUE, FALSE, FALSE, TRUE, TRUE, FALSE)
  expect_identical(analyse(flags, 4)$amplitude, analyse(as.double(flags), 4)$amplitude)
})

test_that("a ts brings its interval: frequencies per unit of time, as spectrum()", {
  monthly <- ts(sin(2 * pi * (0:119) / 12), start = c(1990, 1), frequency = 12)
  result <- analyse(monthly, 13)
  expect_identical(attr(result, "interval"), 1 / 12)
  expect_identical(result$frequency, (1:12 * 6.28) / (2 * pi * 120 * (1 / 12)))
  expect_identical(result$period, (2 * pi * 120 * (1 / 12)) / (1:12 * 6.28))
  # Ten cycles a year over ten years: harmonic 10, near 1 cycle per year.
  expect_identical(which.max(result$amplitude), 10L)
  expect_equal(result$frequency[10], 1, tolerance = 1e-3)
  # The interval changes the frequencies only.
  plain <- analyse(as.numeric(monthly), 13)
  expect_identical(result$amplitude, plain$amplitude)
  quarterly <- analyse(ts(1:40, frequency = 4), 3)
  expect_identical(quarterly$frequency, (1:2 * 6.28) / (2 * pi * 40 * 0.25))
})

test_that("an mts, a matrix and a data frame give a block per column", {
  cases <- list(mts = EuStockMarkets[1:300, ], matrix = unclass(EuStockMarkets[1:300, ]),
                frame = as.data.frame(EuStockMarkets[1:300, ]))
  cases$mts <- ts(cases$mts, frequency = 260)
  for (name in names(cases)) {
    result <- analyse(cases[[name]], 6)
    expect_identical(levels(result$series), colnames(EuStockMarkets), label = name)
    expect_identical(nrow(result), 4L * 5L, label = name)
    for (column in colnames(EuStockMarkets)) {
      alone <- analyse(as.numeric(EuStockMarkets[1:300, column]), 6)
      expect_identical(result$amplitude[result$series == column], alone$amplitude,
                       label = paste(name, column))
    }
  }
  expect_identical(attr(analyse(cases$mts, 6), "interval"), 1 / 260)
  expect_identical(attr(analyse(cases$matrix, 6), "interval"), 1)
})

test_that("series are named as as.data.frame names columns, each name once", {
  expect_identical(levels(analyse(matrix(rnorm(20), 10), 3)$series), c("V1", "V2"))
  twice <- data.frame(a = 1:4, a = 4:1, check.names = FALSE)
  expect_identical(levels(analyse(twice, 3)$series), c("a", "a.1"))
})

test_that("data frame columns: integer and logical convert, others are refused by name", {
  frame <- data.frame(level = c(2.5, 1, 0.5, 3), count = c(4L, 0L, 2L, 1L),
                      on = c(TRUE, FALSE, TRUE, TRUE))
  result <- analyse(frame, 3)
  expect_identical(levels(result$series), c("level", "count", "on"))
  expect_identical(result$sine[result$series == "on"], analyse(c(1, 0, 1, 1), 3)$sine)
  refused <- list(
    list(cbind(frame, name = c("a", "b", "c", "d")), "column 'name' of x must be numbers"),
    list(cbind(frame, group = factor(c("a", "b", "a", "b"))), "column 'group' of x is a factor"),
    list(cbind(frame, day = as.Date("2026-01-01") + 0:3), "column 'day' of x holds times"),
    list(local({
      inner <- frame
      inner$pair <- cbind(1:4, 4:1)
      inner
    }), "column 'pair' of x is a matrix inside the data frame"))
  for (case in refused) expect_error(analyse(case[[1]], 3), case[[2]], fixed = TRUE)
})

test_that("a missing value is an error naming the column and the position", {
  cases <- list(
    list(c(1, 2, NA, 4), "missing value (NA) in x: position 3."),
    list(c(NA, 1, NA, 4), "position 1, 2 in all"),
    list(ts(c(1, NA, 3, 4), start = 1821), "position 2 (time 1822)"),
    list(data.frame(a = 1:4, b = c(1, NA, 3, 4)), "column 'b' at position 2"),
    list(cbind(p = c(1, 2, 3, NA), q = c(NA, 1, 1, 1)),
         "column 'p' at position 4; column 'q' at position 1"))
  for (case in cases) expect_error(analyse(case[[1]], 3), case[[2]], fixed = TRUE)
  expect_error(analyse(c(1, NA, 3), 2, na.action = "na.fail"), "position 2", fixed = TRUE)
})

test_that("na.action: the ends may go, gaps inside may not close, na.pass gives NaN", {
  with_ends <- c(NA, 1, 0, -1, 0, NA)
  expect_identical(analyse(with_ends, 3, na.action = na.omit)$sine,
                   analyse(c(1, 0, -1, 0), 3)$sine)
  expect_error(analyse(c(1, NA, 3, 4), 3, na.action = na.omit),
               "na.action removed samples inside x (position 2)", fixed = TRUE)
  stretch <- ts(c(5, NA, 1, 0, -1, 0, NA, 2), start = 2000)
  expect_identical(analyse(stretch, 3, na.action = na.contiguous)$cosine,
                   analyse(c(1, 0, -1, 0), 3)$cosine)
  passed <- analyse(c(1, NA, 3, 4), 3, na.action = na.pass)
  expect_true(all(is.nan(passed$amplitude)))
})

test_that("arguments out of range are clear errors", {
  cases <- list(
    list(quote(analyse(numeric(0), 3)), "x has no samples"),
    list(quote(analyse(data.frame(), 3)), "x has no columns"),
    list(quote(analyse(1:8, 1)), "harmonic_limit must be in [2, 2147483647], not 1"),
    list(quote(analyse(1:8, 0)), "harmonic_limit must be in [2, 2147483647], not 0"),
    list(quote(analyse(1:8, 2^31)), "harmonic_limit must be in [2, 2147483647], not 2147483648"),
    list(quote(analyse(1:8, 2.5)), "harmonic_limit must be one whole number, not 2.5"),
    list(quote(analyse(1:8, NA)), "harmonic_limit must be one whole number, not NA"),
    list(quote(analyse(1:8, "9")), "harmonic_limit must be one whole number, not \"9\""),
    list(quote(analyse(1:8, c(3, 4))), "harmonic_limit must be one whole number, not c(3, 4)"),
    list(quote(analyse(1:8)), "harmonic_limit"),
    list(quote(analyse(1:8, 5, first_harmonic = 5)), "first_harmonic must be in [1, 4], not 5"),
    list(quote(analyse(1:8, 5, first_harmonic = 0)), "first_harmonic must be in [1, 4], not 0"),
    list(quote(analyse(1:8, 5, detrend = "quadratic")),
         "detrend must be one of \"none\", \"mean\", \"linear\", not \"quadratic\""),
    list(quote(analyse(1:8, 5, detrend = TRUE)), "detrend must be one of"),
    list(quote(analyse(factor(c("a", "b", "a")), 3)), "x is a factor (levels c(\"a\", \"b\"))"),
    list(quote(analyse(c("1", "2"), 3)), "x must be numbers"),
    list(quote(analyse(complex(real = 1:4, imaginary = 0), 3)), "not complex"),
    list(quote(analyse(list(1, 2, 3), 3)), "x must be numbers"),
    list(quote(analyse(1:8, 3, na.action = 42)), "na.action must be a function or its name"))
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], fixed = TRUE, label = deparse(case[[1]]))
  }
})

test_that("the first harmonic changes which rows come, never their values", {
  x <- rnorm(200)
  whole <- analyse(x, 50)
  part <- analyse(x, 50, first_harmonic = 17)
  expect_identical(part$harmonic, 17:49)
  for (column in c("frequency", "period", "sine", "cosine", "amplitude", "alias")) {
    expect_identical(part[[column]], whole[[column]][17:49], label = column)
  }
})

test_that("detrending goes through the library's fourier_detrend()", {
  n <- 64
  wave <- sin(2 * pi * 3 * (0:(n - 1)) / n)
  raw <- analyse(wave + 50, 8)
  mean_removed <- analyse(wave + 50, 8, detrend = "mean")
  line_removed <- analyse(wave + 0.5 * (0:(n - 1)), 8, detrend = "linear")
  expect_identical(attr(mean_removed, "detrend"), "mean")
  expect_identical(attr(raw, "detrend"), "none")
  # A constant has no zero coefficients under 6.28 (harmonic 1 of 50 is
  # about 0.02 here); without it harmonic 1 is the wave's leakage alone.
  expect_lt(mean_removed$amplitude[1], raw$amplitude[1] / 10)
  # Removing a line is linear: the line goes, the wave's own part of the
  # fit with it; the slope's amplitudes (about 16 at harmonic 1) go too.
  expect_equal(line_removed$amplitude, analyse(wave, 8, detrend = "linear")$amplitude,
               tolerance = 1e-9)
  expect_gt(analyse(wave + 0.5 * (0:(n - 1)), 8)$amplitude[1], 10)
})

test_that("an interrupt stops a long call between pieces of the work", {
  skip_on_os("windows")
  x <- rnorm(1e5)
  # 8 x 10^9 terms, 8 s or more of work; SIGINT, as Ctrl-C sends it, after
  # 0.3 s. The call must stop within a piece (milliseconds), not at its end.
  system2("sh", c("-c", shQuote(sprintf("sleep 0.3; kill -INT %d", Sys.getpid()))), wait = FALSE)
  started <- proc.time()[["elapsed"]]
  outcome <- tryCatch({
    analyse(x, 80001)
    "finished"
  }, interrupt = function(condition) "interrupted")
  expect_identical(outcome, "interrupted")
  expect_lt(proc.time()[["elapsed"]] - started, 4)
})

test_that("print, summary, plot and as.data.frame", {
  result <- analyse(lynx, 20)
  printed <- capture.output(print(result))
  expect_match(printed[1], "Harmonic analysis of lynx: 114 samples, harmonics 1 to 19",
               fixed = TRUE)
  expect_match(printed[2], "frequency: cycles per unit of time", fixed = TRUE)
  expect_true(any(grepl("6.28", printed, fixed = TRUE)))
  expect_identical(sum(grepl("^ +[0-9]+ ", printed)), 19L)
  brief <- summary(result)
  expect_identical(brief$largest, 12L)
  expect_identical(brief$frequency, result$frequency[12])
  expect_match(capture.output(print(brief))[1], "lynx: 114 samples", fixed = TRUE)
  frame <- as.data.frame(result)
  expect_identical(class(frame), "data.frame")
  expect_null(attr(frame, "samples"))
  expect_identical(frame$amplitude, result$amplitude)
  # A subset is still printed, as a data frame.
  expect_output(print(result[1:3, ]), "harmonic")
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  expect_identical(plot(result), result)
  expect_silent(plot(analyse(EuStockMarkets, 10)))
  expect_silent(plot(analyse(c(1, NaN, 3), 3, na.action = na.pass)))
})
