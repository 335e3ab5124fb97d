/*
 * File names as the tool meets them: opened whatever their characters,
 * never the standard input the tool reads, and shown in JSON and SVG as
 * valid UTF-8.
 */
#ifndef FOURIER_CLI_PATHS_H
#define FOURIER_CLI_PATHS_H

#include <stdio.h>

/* fopen for a path in UTF-8. On Windows, where fopen takes the ANSI code
   page (a Japanese name does not open on a German system), it converts
   the path to UTF-16 for _wfopen. */
FILE* open_file(const char* path, const char* mode);

/* On Windows, replaces *argv by the command line's arguments in UTF-8 (from
   GetCommandLineW), so that every name the user typed reaches open_file
   whole; elsewhere the arguments are the system's bytes already. Returns 0,
   or -1 when out of memory (argv is then left alone). */
int use_utf8_arguments(int* argc, char*** argv);

/* Whether path is the file that standard input is (the same device and
   inode as descriptor 0, on Windows the same volume and file index:
   /dev/stdin, /proc/self/fd/0, or the name of the file redirected into
   it). A run that reads standard input must not write there. */
int is_standard_input(const char* path);

/* name with each byte that is not part of a UTF-8 character written as
   the four characters \xNN, so that JSON and XML can hold it. Returns a
   string to free(), or NULL when out of memory. */
char* utf8_name(const char* name);

#endif
