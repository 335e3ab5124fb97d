/*
 * File names; see paths.h.
 */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 200112L
/* Makes st_ino and the file size 64 bits wide on 32-bit systems, so that stat in is_standard_input
   does not fail on a large file. It must come before the first system header. */
#define _FILE_OFFSET_BITS 64
#endif
#include "paths.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "text_input.h" /* utf8_character */
#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#endif

#if defined(_WIN32)
/* UTF-8 to a new UTF-16 string, or NULL. */
static wchar_t* to_wide(const char* text) {
  /* The length -1 makes n count the terminating NUL too, so even "" gives 1 and 0 means failure,
     as for bytes that are not UTF-8. */
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, NULL, 0);
  wchar_t* wide;
  if (n <= 0 || (wide = malloc((size_t)n * sizeof *wide)) == NULL) return NULL;
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide, n);
  return wide;
}
#endif

FILE* open_file(const char* path, const char* mode) {
#if defined(_WIN32)
  wchar_t *wide_path = to_wide(path), *wide_mode = to_wide(mode);
  /* A path or mode that cannot be converted goes to plain fopen with its bytes unchanged, so the
     caller still gets a FILE or fopen's own failure. */
  FILE* f = wide_path && wide_mode ? _wfopen(wide_path, wide_mode) : fopen(path, mode);
  free(wide_path);
  free(wide_mode);
  return f;
#else
  return fopen(path, mode);
#endif
}

int use_utf8_arguments(int* argc, char*** argv) {
#if defined(_WIN32)
  int count, i;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  char** utf8;
  if (!wide) return -1;
  /* The strings stay for the whole run: the options point into them. */
  if ((utf8 = calloc((size_t)count + 1, sizeof *utf8)) == NULL) return -1;
  /* The loop fills count entries; the extra one keeps calloc's null pointer, as argv[argc] must
     be. *argc and *argv are set only after the last conversion, so a failure on the way leaves
     them as they were. */
  for (i = 0; i < count; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, NULL, 0, NULL, NULL);
    if (n <= 0 || (utf8[i] = malloc((size_t)n)) == NULL) return -1;
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8[i], n, NULL, NULL);
  }
  LocalFree(wide);
  *argc = count;
  *argv = utf8;
#else
  (void)argc;
  (void)argv;
#endif
  return 0;
}

int is_standard_input(const char* path) {
#if defined(_WIN32)
  /* The volume and the file index, as st_dev and st_ino elsewhere. */
  BY_HANDLE_FILE_INFORMATION in, named;
  const HANDLE input = (HANDLE)_get_osfhandle(0);
  wchar_t* wide = to_wide(path);
  HANDLE file;
  int same = 0;
  if (!wide) return 0;
  /* Access 0 asks for the file's attributes alone, and full sharing avoids a clash with whoever
     has it open, such as the shell that redirected it. OPEN_EXISTING never creates the file: a
     name that does not exist yet cannot be standard input. */
  file = CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
  free(wide);
  if (file == INVALID_HANDLE_VALUE) return 0;
  if (input != INVALID_HANDLE_VALUE && GetFileInformationByHandle(input, &in) &&
      GetFileInformationByHandle(file, &named))
    same = in.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
           in.nFileIndexHigh == named.nFileIndexHigh && in.nFileIndexLow == named.nFileIndexLow;
  CloseHandle(file);
  return same;
#else
  struct stat in, st;
  /* stat follows symbolic links, so a link to the redirected file counts as that file. If either
     call fails, the answer is 0. */
  return fstat(0, &in) == 0 && stat(path, &st) == 0 && in.st_dev == st.st_dev &&
         in.st_ino == st.st_ino;
#endif
}

char* utf8_name(const char* name) {
  const char *p = name, *end = name + strlen(name);
  /* The worst case is four characters for each byte, plus the NUL: a name of 2 bytes gets 9. */
  char *copy = malloc(4 * (size_t)(end - name) + 1), *w = copy;
  static const char hex[] = "0123456789ABCDEF";
  if (!copy) return NULL;
  while (p < end) {
    size_t n = utf8_character(p, (size_t)(end - p));
    if (n == 0) {
      /* The high four bits give the first digit and the low four the second: byte 0xE9 becomes
         \xE9. Only one byte is passed over, so the next is tried as the start of a character
         again. */
      const unsigned char byte = (unsigned char)*p++;
      *w++ = '\\';
      *w++ = 'x';
      *w++ = hex[byte >> 4];
      *w++ = hex[byte & 15];
      continue;
    }
    memcpy(w, p, n);
    w += n;
    p += n;
  }
  *w = '\0';
  return copy;
}
