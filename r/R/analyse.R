# analyse(): the samples of R's objects as the columns of a double matrix,
# checked before any copy, then the library's analysis of each column.

# The library's angle per harmonic over the whole signal: harmonic i turns by
# i * 6.28 radians over the N samples (not 2 pi).
angular_factor <- 6.28
int32_max <- .Machine$integer.max
detrend_modes <- c("none", "mean", "linear")

analyse <- function(x, harmonic_limit, first_harmonic = 1, detrend = "none",
                    na.action = na.fail) {
  source <- source_of(substitute(x))
  limit <- whole_number(harmonic_limit, "harmonic_limit", 2, int32_max)
  first <- whole_number(first_harmonic, "first_harmonic", 1, limit - 1)
  mode <- detrend_mode(detrend)
  signals <- as_signals(x, na.action)
  samples <- signals$samples
  n <- nrow(samples)
  if (mode != "none") {
    samples <- .Call(C_detrend_columns, samples, mode)
  }
  outputs <- .Call(C_analyse_columns, samples, first, limit)
  analysis_frame(outputs, n, first, limit, signals, mode, source)
}

# How x was written in the call, for the printed header: a name or a call,
# deparsed when printed (deparsing costs about 7 us, a fifth of a small
# call). A value that do.call() put there is not kept: it may be large.
source_of <- function(expression) {
  if (is.symbol(expression) || is.call(expression)) expression else quote(x)
}

source_name <- function(expression) {
  if (is.character(expression)) return(expression)
  text <- deparse(expression, width.cutoff = 60L, nlines = 1L)
  if (nchar(text) > 60L) paste0(substr(text, 1L, 57L), "...") else text
}

# A count argument: one finite whole number in [low, high], as an integer.
whole_number <- function(value, name, low, high) {
  if (!is.numeric(value) || length(value) != 1L || is.na(value) || value != trunc(value)) {
    stop(sprintf("%s must be one whole number, not %s", name, shown(value)), call. = FALSE)
  }
  if (value < low || value > high) {
    stop(sprintf("%s must be in [%d, %d], not %s", name, as.integer(low), as.integer(high),
                 format(value, scientific = FALSE)), call. = FALSE)
  }
  as.integer(value)
}

# A short account of a value for a message: 2.5, "two", NULL, c(1, 2).
shown <- function(value) {
  if (is.null(value)) return("NULL")
  if (is.factor(value)) return(sprintf("a factor (%s)", shown(as.character(value))))
  text <- paste(deparse(value, width.cutoff = 40L, nlines = 1L), collapse = "")
  if (nchar(text) > 40L) paste0(substr(text, 1L, 37L), "...") else text
}

detrend_mode <- function(detrend) {
  if (!is.character(detrend) || length(detrend) != 1L || !(detrend %in% detrend_modes)) {
    stop(sprintf("detrend must be one of %s, not %s",
                 paste0("\"", detrend_modes, "\"", collapse = ", "), shown(detrend)), call. = FALSE)
  }
  detrend
}

# The signals of x, one per column of a double matrix, with their names (NULL
# for one signal given as a vector or a univariate ts), the time between two
# samples and its unit.
as_signals <- function(x, na.action) {
  refuse_columns(x)
  interval <- 1
  unit <- "sample"
  if (is.ts(x)) {
    interval <- deltat(x)
    unit <- "unit of time"
  }
  fail <- is_na_fail(na.action)
  if (fail) {
    refuse_missing(x)
  } else {
    x <- kept_samples(x, na.action)
  }
  if (is.data.frame(x)) {
    names <- make.unique(names(x))
    samples <- matrix(as.double(unlist(x, use.names = FALSE)), nrow = nrow(x))
  } else if (is.matrix(x)) {
    names <- column_names(x)
    samples <- matrix(as.double(x), nrow = nrow(x))
  } else {
    names <- NULL
    samples <- matrix(as.double(x), ncol = 1L)
  }
  if (ncol(samples) == 0L) stop("x has no columns: there is no signal to analyse", call. = FALSE)
  if (nrow(samples) == 0L) {
    stop("x has no samples: a signal needs at least one (the library's outputs for none are ",
         "0/0, NaN)", call. = FALSE)
  }
  if (nrow(samples) > int32_max) {
    stop(sprintf("a signal has at most %d samples, not %.0f", int32_max, nrow(samples)),
         call. = FALSE)
  }
  list(samples = samples, names = names, interval = interval, unit = unit)
}

# The series' names, distinct (they are the levels of the result's series).
column_names <- function(x) {
  names <- colnames(x)
  if (is.null(names)) names <- paste0("V", seq_len(ncol(x)))
  make.unique(names)
}

# What analyse() takes: numbers (double, integer, logical) as a vector, a
# matrix, a ts or the columns of a data frame.
refuse_columns <- function(x) {
  if (is.data.frame(x)) {
    for (k in seq_along(x)) {
      what <- sprintf("column '%s' of x", names(x)[k])
      if (!is.null(dim(x[[k]]))) {
        stop(what, " is a matrix inside the data frame: give its columns one by one",
             call. = FALSE)
      }
      refuse_kind(x[[k]], what)
    }
  } else {
    refuse_kind(x, "x")
  }
}

refuse_kind <- function(column, what) {
  if (is.factor(column)) {
    stop(sprintf(paste0("%s is a factor (levels %s): its codes are no samples; ",
                        "as.numeric(as.character(.)) reads numbers written as levels, ",
                        "as.integer(.) takes the codes"), what, shown(levels(column))),
         call. = FALSE)
  }
  if (inherits(column, c("Date", "POSIXt", "difftime"))) {
    stop(sprintf(paste0("%s holds times (%s), not samples; a time column does not belong ",
                        "among the signals (as.ts() or ts(..., deltat = ) gives the samples ",
                        "their time base)"), what, class(column)[1L]), call. = FALSE)
  }
  if (is.data.frame(column) || is.list(column) || !is.atomic(column) ||
      !(is.numeric(column) || is.logical(column)) || (!is.null(dim(column)) &&
                                                     !is.matrix(column))) {
    kind <- if (is.null(dim(column)) || is.matrix(column)) class(column)[1L] else "array"
    if (is.atomic(column) && !is.null(column)) kind <- paste(typeof(column), kind)
    stop(sprintf(paste0("%s must be numbers (a numeric, integer or logical vector, matrix, ",
                        "ts or data frame columns), not %s"), what, kind), call. = FALSE)
  }
}

is_na_fail <- function(na.action) {
  if (is.character(na.action)) return(identical(na.action, "na.fail"))
  identical(na.action, na.fail)
}

# na.fail's error, naming the column and the position of the first NA (and
# for a ts its time), for each signal that has one.
refuse_missing <- function(x) {
  if (!anyNA(x)) return(invisible())
  columns <- if (is.data.frame(x)) as.list(x) else if (is.matrix(x)) {
    lapply(seq_len(ncol(x)), function(k) x[, k])
  } else list(x)
  names <- if (is.data.frame(x)) names(x) else if (is.matrix(x)) column_names(x) else NULL
  places <- character()
  for (k in seq_along(columns)) {
    missing <- which(is.na(columns[[k]]))
    if (length(missing) == 0L) next
    where <- sprintf("position %d", missing[1L])
    if (is.ts(x)) where <- sprintf("%s (time %s)", where, format(time(x)[missing[1L]]))
    count <- if (length(missing) > 1L) sprintf(", %d in all", length(missing)) else ""
    places <- c(places, if (is.null(names)) paste0(where, count) else
      sprintf("column '%s' at %s%s", names[k], where, count))
  }
  if (length(places) == 0L) return(invisible())
  stop("missing value (NA) in x: ", paste(places, collapse = "; "),
       ". The samples must be equally spaced: fill the gaps, or choose na.action = ",
       "na.contiguous (the longest stretch without NA) or na.pass (NaN outputs)", call. = FALSE)
}

# x after a na.action other than na.fail. An action that removes samples
# inside the series (na.omit on a vector) would close the gaps and shift the
# samples after them in time: refused, as the analysis rests on equal
# spacing. Removed samples at the start or the end only shorten the series.
kept_samples <- function(x, na.action) {
  action <- if (is.character(na.action)) get(na.action, mode = "function") else na.action
  if (!is.function(action)) {
    stop(sprintf("na.action must be a function or its name, not %s", shown(na.action)),
         call. = FALSE)
  }
  n <- NROW(x)
  kept <- action(x)
  omitted <- attr(kept, "na.action")
  if (length(omitted)) {
    # Sorted and distinct, so the k-th is k only if the k - 1 before it are
    # 1 ... k - 1 too: the counts of equalities are the runs at the ends.
    omitted <- sort(unique(as.integer(omitted)))
    leading <- sum(omitted == seq_along(omitted))
    trailing <- sum(rev(omitted) == n + 1L - seq_along(omitted))
    inside <- omitted[seq.int(leading + 1L,
                              length.out = max(0L, length(omitted) - leading - trailing))]
    if (length(inside)) {
      stop(sprintf(paste0("na.action removed samples inside x (position%s %s): the samples ",
                          "after them would move in time, and the analysis needs them equally ",
                          "spaced; fill the gaps, or choose na.contiguous or na.pass"),
                   if (length(inside) > 1L) "s" else "",
                   paste(inside[seq_len(min(5L, length(inside)))], collapse = ", ")), call. = FALSE)
    }
    attr(kept, "na.action") <- NULL
  }
  kept
}

# The result: one row per series and harmonic.
analysis_frame <- function(outputs, n, first, limit, signals, detrend, source) {
  harmonic <- seq.int(first, limit - 1L)
  series <- signals$names
  count <- if (is.null(series)) 1L else length(series)
  harmonic <- rep.int(harmonic, count)
  # In double, each operation rounded on its own, from the left, as the
  # command-line tool and the Python package compute them:
  # turn = i * 6.28, record = ((2 pi) N) interval.
  turn <- harmonic * angular_factor
  record <- 2 * pi * n * signals$interval
  columns <- list(harmonic = harmonic, frequency = turn / record, period = record / turn,
                  sine = outputs[[1L]], cosine = outputs[[2L]], amplitude = outputs[[3L]],
                  alias = 2 * harmonic >= n)
  if (!is.null(series)) {
    columns <- c(list(series = factor(rep(series, each = limit - first), levels = series)),
                 columns)
  }
  # A data frame made directly (data.frame() would check what is known here).
  structure(columns, row.names = c(NA_integer_, -length(harmonic)),
            class = c("fourier_analysis", "data.frame"), samples = n,
            interval = signals$interval, unit = signals$unit, detrend = detrend, source = source)
}
