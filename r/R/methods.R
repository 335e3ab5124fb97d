# The methods of analyse()'s result: a data frame with the facts of the
# analysis as attributes (samples, interval, unit, detrend, source), which
# subsetting drops; then the methods fall back to the data frame's.

as.data.frame.fourier_analysis <- function(x, row.names = NULL, optional = FALSE, ...) {
  frame <- structure(unclass(x)[names(x)], row.names = c(NA_integer_, -nrow(x)),
                     class = "data.frame")
  if (!is.null(row.names)) attr(frame, "row.names") <- row.names
  frame
}

has_facts <- function(x) !is.null(attr(x, "samples")) && !is.null(attr(x, "interval"))

# "per unit of time" for a ts (its own unit: years for lynx and
# AirPassengers), "per sample" otherwise.
unit_of <- function(x) if (identical(attr(x, "unit"), "unit of time")) "unit of time" else "sample"

print.fourier_analysis <- function(x, digits = max(3L, getOption("digits") - 1L), ...) {
  if (!has_facts(x)) return(NextMethod())
  n <- attr(x, "samples")
  series <- if ("series" %in% names(x)) levels(x$series) else NULL
  detrend <- attr(x, "detrend")
  cat(sprintf("Harmonic analysis of %s: %s sample%s%s, harmonics %s\n",
              source_name(attr(x, "source")), format(n), if (n == 1) "" else "s",
              if (length(series) > 1L) sprintf(" in each of %d series", length(series)) else "",
              harmonic_range(x$harmonic)))
  if (unit_of(x) == "unit of time") {
    cat(sprintf(paste0("frequency: cycles per unit of time, the samples %s apart (as spectrum() ",
                       "gives it); period: in units of time\n"),
                format(attr(x, "interval"), digits = 7L)))
  } else {
    cat("frequency: cycles per sample; period: in samples\n")
  }
  if (!is.null(detrend) && detrend != "none") cat(sprintf("detrended: %s\n", detrend))
  cat("\n")
  print(as.data.frame(x), digits = digits, row.names = FALSE, ...)
  cat("\nAngles 6.28 i j / N, not 2 pi i j / N: harmonic i makes i x 6.28 / (2 pi) cycles over",
      "the samples;\ncoefficients scaled by 2/N.")
  if (any(x$alias)) {
    cat(sprintf(" alias: at or above N/2 = %s, harmonic i cannot be told from N - i.",
                format(n / 2)))
  }
  cat("\n")
  invisible(x)
}

harmonic_range <- function(harmonic) {
  if (length(harmonic) == 0L) return("none")
  low <- min(harmonic)
  high <- max(harmonic)
  if (low == high) return(format(low))
  if (length(harmonic) == high - low + 1L && all(diff(harmonic) == 1L)) {
    return(sprintf("%d to %d", low, high))
  }
  sprintf("%d to %d (%d rows)", low, high, length(harmonic))
}

summary.fourier_analysis <- function(object, ...) {
  frame <- as.data.frame(object)
  groups <- if ("series" %in% names(frame)) split(frame, frame$series) else list(frame)
  rows <- lapply(groups, function(g) {
    finite <- which(is.finite(g$amplitude))
    top <- if (length(finite)) finite[which.max(g$amplitude[finite])] else NA_integer_
    data.frame(harmonics = harmonic_range(g$harmonic), largest = g$harmonic[top],
               frequency = g$frequency[top], period = g$period[top],
               amplitude = g$amplitude[top], aliases = sum(g$alias),
               not_finite = sum(!is.finite(g$amplitude)))
  })
  table <- do.call(rbind, rows)
  if ("series" %in% names(frame)) {
    table <- cbind(series = factor(names(groups), levels = names(groups)), table)
  }
  rownames(table) <- NULL
  structure(table, class = c("summary.fourier_analysis", "data.frame"),
            samples = attr(object, "samples"), interval = attr(object, "interval"),
            unit = attr(object, "unit"), source = source_name(attr(object, "source")))
}

print.summary.fourier_analysis <- function(x, digits = max(3L, getOption("digits") - 1L), ...) {
  if (!is.null(attr(x, "samples"))) {
    cat(sprintf("Harmonic analysis of %s: %s samples, frequency in cycles per %s\n",
                source_name(attr(x, "source")), format(attr(x, "samples")), unit_of(x)))
    cat("largest: the harmonic of the largest finite amplitude, with its frequency and period\n\n")
  }
  print(structure(x, class = "data.frame"), digits = digits, row.names = FALSE, ...)
  invisible(x)
}

plot.fourier_analysis <- function(x, y, main = NULL, xlab = NULL, ylab = "amplitude",
                                  col = NULL, ...) {
  frame <- as.data.frame(x)
  if (is.null(main)) {
    main <- if (has_facts(x)) source_name(attr(x, "source")) else "Harmonic analysis"
  }
  if (is.null(xlab)) {
    xlab <- sprintf("frequency (cycles per %s)", if (has_facts(x)) unit_of(x) else "sample")
  }
  series <- if ("series" %in% names(frame)) levels(frame$series) else ""
  if (is.null(col)) col <- if (length(series) > 1L) seq_along(series) else "black"
  amplitude <- matrix(frame$amplitude, ncol = length(series))
  frequency <- frame$frequency[seq_len(nrow(amplitude))]
  shown <- amplitude[is.finite(amplitude)]
  ylim <- if (length(shown)) range(0, shown) else c(0, 1)
  graphics::matplot(frequency, amplitude, type = if (length(series) > 1L) "l" else "h",
                    lty = 1, col = col, ylim = ylim, main = main, xlab = xlab, ylab = ylab, ...)
  # Harmonics from N/2 on are aliases: the first is where they start.
  aliases <- frame$alias[seq_len(nrow(amplitude))]
  if (any(aliases)) {
    at <- frequency[which(aliases)[1L]]
    graphics::abline(v = at, lty = 3, col = "grey40")
    graphics::mtext("aliases", side = 3, at = at, adj = -0.1, line = 0.2, cex = 0.8,
                    col = "grey40")
  }
  if (length(series) > 1L) {
    graphics::legend("topright", legend = series, col = col, lty = 1, bty = "n")
  }
  invisible(x)
}
