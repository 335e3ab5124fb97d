/*
 * fourier_demo: analyses a signal with fourier() and prints its spectrum.
 *
 *   fourier_demo               a built-in signal: one period of a square wave
 *                              plus a little noise
 *   fourier_demo FILE          whitespace-separated samples read from FILE
 *   fourier_demo -             ... read from standard input
 *   -n, --harmonics COUNT      harmonics 1 to COUNT (default 12)
 *
 * For each harmonic the table shows its sine and cosine coefficients, its
 * amplitude, and a bar as long as the amplitude relative to the largest one.
 * Bad input ends the program with one line on stderr and exit status 1.
 */
#include <ctype.h>
#include <errno.h>
#include <float.h>
#include <math.h> /* HUGE_VAL only: the analysis is the library's */
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fourier.h>

#define PROGRAM "fourier_demo"
#define DEFAULT_HARMONICS 12
/* Each harmonic takes three doubles of output: a million harmonics is 24 MB. */
#define MAX_HARMONICS 1000000L
#define MAX_HARMONICS_TEXT "1000000"
#define DEMO_SAMPLES 256
#define BAR_WIDTH 32

static const char usage[] =
    "Usage: " PROGRAM " [-n COUNT] [FILE | -]\n"
    "Analyses a signal with fourier() and prints, for harmonics 1 to COUNT, the\n"
    "sine and cosine coefficients, the amplitude and a bar for it. With no FILE\n"
    "the signal is built in: one period of a square wave plus a little noise.\n"
    "\n"
    "  FILE                   samples from FILE: numbers as strtod reads them\n"
    "                         (2, -0.5, 1e-3, inf, nan), separated by spaces,\n"
    "                         tabs or newlines\n"
    "  -                      samples from standard input\n"
    "  -n, --harmonics COUNT  harmonics 1 to COUNT, at most " MAX_HARMONICS_TEXT " (default 12);\n"
    "                         the call is fourier(..., harmonic_limit = COUNT + 1)\n"
    "  -h, --help             show this help and exit\n"
    "\n"
    "Harmonic i is i times 6.28 radians over the whole signal (the library's\n"
    "factor is 6.28, not 2 pi); the coefficients are scaled by 2 / samples.\n";

/* Prints "fourier_demo: <message>" on stderr; returns the exit status. */
static int fail(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fputs(PROGRAM ": ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
    return EXIT_FAILURE;
}

struct samples {
    double *values;
    size_t count, capacity;
};

/* Appends one sample, doubling the array when it is full. Returns NULL, or
   what went wrong. fourier() counts samples in an int32_t. */
static const char *append_sample(struct samples *s, double value)
{
    if (s->count == s->capacity) {
        size_t capacity = s->capacity ? 2 * s->capacity : 1024;
        double *grown;
        if (s->count >= INT32_MAX) return "more samples than fourier() takes";
        if (capacity > INT32_MAX) capacity = INT32_MAX;
        if (capacity > SIZE_MAX / sizeof *grown) return "out of memory";
        grown = realloc(s->values, capacity * sizeof *grown);
        if (!grown) return "out of memory";
        s->values = grown;
        s->capacity = capacity;
    }
    s->values[s->count++] = value;
    return NULL;
}

/* One period of a square wave (+1, then -1) plus noise uniform in
   [-0.05, 0.05) from a fixed-seed linear congruential generator, so every
   run prints the same table. */
static const char *make_demo_signal(struct samples *s)
{
    uint32_t state = 1;
    int j;
    for (j = 0; j < DEMO_SAMPLES; ++j) {
        const char *error;
        double noise;
        state = state * 1664525u + 1013904223u;
        noise = ((double)(state >> 8) / 16777216.0 - 0.5) * 0.1;
        error = append_sample(s, (j < DEMO_SAMPLES / 2 ? 1.0 : -1.0) + noise);
        if (error) return error;
    }
    return NULL;
}

struct token {
    char *text;
    size_t length, capacity;
};

/* Reads the next whitespace-separated token into t->text, counting in *line
   the newlines before it. Returns 1 with a token, 0 at the end of the input
   (or on a read error: see ferror), -1 when out of memory. */
static int read_token(FILE *in, struct token *t, long *line)
{
    int c;
    while ((c = getc(in)) != EOF && isspace(c))
        if (c == '\n') ++*line;
    if (c == EOF) return 0;
    t->length = 0;
    do {
        if (t->length + 1 >= t->capacity) {
            size_t capacity = t->capacity ? 2 * t->capacity : 64;
            char *grown = realloc(t->text, capacity);
            if (!grown) return -1;
            t->text = grown;
            t->capacity = capacity;
        }
        t->text[t->length++] = (char)c;
    } while ((c = getc(in)) != EOF && !isspace(c));
    t->text[t->length] = '\0';
    if (c != EOF) ungetc(c, in);
    return 1;
}

/* Reports a token that is not a sample: position, the token (shortened,
   unprintable bytes shown as '?') and why. */
static int fail_token(const char *name, long line, unsigned long sample, struct token *t,
                      const char *why)
{
    size_t i;
    for (i = 0; i < t->length; ++i)
        if (!isprint((unsigned char)t->text[i])) t->text[i] = '?';
    return fail("%s:%ld: sample %lu, '%.40s%s' %s", name, line, sample, t->text,
                t->length > 40 ? "..." : "", why);
}

/* Reads whitespace-separated numbers from path ("-": standard input),
   naming it in messages as name. Returns 0, or the exit status after reporting what went wrong. */
static int read_samples(const char *path, const char *name, struct samples *s)
{
    const int from_stdin = strcmp(path, "-") == 0;
    FILE *in = from_stdin ? stdin : fopen(path, "r");
    struct token t = {NULL, 0, 0};
    long line = 1;
    int status = 0, got;

    if (!in) return fail("%s: %s", name, strerror(errno));
    while (status == 0 && (got = read_token(in, &t, &line)) != 0) {
        const unsigned long sample = (unsigned long)s->count + 1;
        const char *error;
        char *end;
        double value;
        if (got < 0) {
            status = fail("out of memory");
            break;
        }
        errno = 0;
        value = strtod(t.text, &end);
        if (end != t.text + t.length)
            status = fail_token(name, line, sample, &t, "is not a number");
        else if (errno == ERANGE && (value == HUGE_VAL || value == -HUGE_VAL))
            status = fail_token(name, line, sample, &t, "is out of range");
        else if ((error = append_sample(s, value)) != NULL)
            status = fail("%s:%ld: %s", name, line, error);
    }
    if (status == 0 && ferror(in)) status = fail("%s: read error: %s", name, strerror(errno));
    if (status == 0 && s->count == 0) status = fail("%s: no samples", name);
    free(t.text);
    if (!from_stdin) fclose(in);
    return status;
}

/* Reads a harmonic count: a decimal integer from 1 to MAX_HARMONICS.
   Returns NULL, or why the text is not one. */
static const char *parse_count(const char *text, long *count)
{
    char *end;
    long value = strtol(text, &end, 10); /* overflow gives LONG_MIN or LONG_MAX */
    if (end == text || *end != '\0' || value < 1) return "is not a positive integer";
    if (value > MAX_HARMONICS) return "is too large (at most " MAX_HARMONICS_TEXT ")";
    *count = value;
    return NULL;
}

/* Amplitudes are square roots, so never negative: false only for NaN and
   infinity. */
static int is_finite_amplitude(double amplitude)
{
    return amplitude <= DBL_MAX;
}

/* One table cell: NaN and infinities spelled the same on every C library
   (Windows runtimes print NaN as -1.#IND or -nan(ind)). */
static void print_cell(double v)
{
    if (v != v)
        printf(" %13s", "nan");
    else if (v > DBL_MAX || v < -DBL_MAX)
        printf(" %13s", v > 0 ? "inf" : "-inf");
    else
        printf(" %13.6g", v);
}

static void print_table(const char *source, const struct samples *s, long harmonics,
                        const double *sines, const double *cosines, const double *amplitudes)
{
    static const char bar[BAR_WIDTH + 1] = "################################";
    double largest = 0.0;
    long i;
    for (i = 1; i <= harmonics; ++i)
        if (is_finite_amplitude(amplitudes[i]) && amplitudes[i] > largest)
            largest = amplitudes[i];

    printf("%s: %lu samples, harmonics 1 to %ld\n\n", source, (unsigned long)s->count,
           harmonics);
    printf("harmonic          sine        cosine     amplitude\n");
    for (i = 1; i <= harmonics; ++i) {
        int length = 0;
        if (is_finite_amplitude(amplitudes[i]) && largest > 0.0)
            length = (int)(BAR_WIDTH * (amplitudes[i] / largest) + 0.5);
        printf("%8ld", i);
        print_cell(sines[i]);
        print_cell(cosines[i]);
        print_cell(amplitudes[i]);
        printf("  %.*s\n", length, bar);
    }
}

int main(int argc, char **argv)
{
    long harmonics = DEFAULT_HARMONICS;
    const char *path = NULL, *source;
    struct samples s = {NULL, 0, 0};
    double *outputs;
    int i, status = 0;

    for (i = 1; i < argc; ++i) {
        const char *arg = argv[i], *count = NULL, *error;
        if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
            fputs(usage, stdout);
            return 0;
        } else if (strcmp(arg, "-n") == 0 || strcmp(arg, "--harmonics") == 0) {
            if (i + 1 == argc) return fail("option '%s' needs a count (try --help)", arg);
            count = argv[++i];
        } else if (strncmp(arg, "--harmonics=", 12) == 0) {
            count = arg + 12;
        } else if (strncmp(arg, "-n", 2) == 0) {
            count = arg + 2;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            return fail("unknown option '%s' (try --help)", arg);
        } else if (path) {
            return fail("more than one input: '%s' and '%s' (try --help)", path, arg);
        } else {
            path = arg;
        }
        if (count && (error = parse_count(count, &harmonics)) != NULL)
            return fail("harmonic count '%s' %s", count, error);
    }

    if (!path)
        source = "built-in signal (square wave and noise)";
    else
        source = strcmp(path, "-") == 0 ? "standard input" : path;
    if (path) {
        status = read_samples(path, source, &s);
    } else {
        const char *error = make_demo_signal(&s);
        if (error) status = fail("%s", error);
    }
    if (status != 0) {
        free(s.values);
        return status;
    }

    /* Three arrays of harmonics + 1 doubles: harmonic i at index i, and an
       index 0 that fourier() leaves alone. */
    outputs = calloc(3 * ((size_t)harmonics + 1), sizeof *outputs);
    if (!outputs) {
        status = fail("out of memory for %ld harmonics", harmonics);
    } else {
        double *sines = outputs, *cosines = sines + harmonics + 1,
               *amplitudes = cosines + harmonics + 1;
        fourier(s.values, sines, cosines, amplitudes, NULL, (int32_t)s.count,
                (int32_t)(harmonics + 1));
        print_table(source, &s, harmonics, sines, cosines, amplitudes);
        if (!path)
            printf("\nYour own samples: " PROGRAM " FILE, or - for standard input; see --help.\n");
    }
    free(outputs);
    free(s.values);
    return status;
}
