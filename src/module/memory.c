/*
 * memcpy, memmove, memset and memcmp, for a DLL that links no C runtime.
 *
 * GCC may call these four where the source names none of them: for block
 * copies and clears, and for loops it recognises as one (at -O3 the stores
 * of the analysis's last, partial block of harmonics become memcpy calls).
 * GCC documents that a freestanding environment must provide them, and
 * compiler options cannot rule all such calls out, so the module carries
 * its own. They are not exported.
 *
 * Plain byte loops: the calls move a few dozen bytes. This file is built
 * with -ffreestanding and, for GCC, -fno-tree-loop-distribute-patterns, so
 * that the loops below do not become calls of the functions they define.
 */
#include <stddef.h>

void* memcpy(void* restrict destination, const void* restrict source, size_t count);
void* memmove(void* destination, const void* source, size_t count);
void* memset(void* destination, int value, size_t count);
int memcmp(const void* left, const void* right, size_t count);

void* memcpy(void* restrict destination, const void* restrict source, size_t count) {
  unsigned char* d = destination;
  const unsigned char* s = source;
  for (size_t k = 0; k < count; ++k) d[k] = s[k];
  return destination;
}

void* memmove(void* destination, const void* source, size_t count) {
  unsigned char* d = destination;
  const unsigned char* s = source;
  if (d < s) {
    for (size_t k = 0; k < count; ++k) d[k] = s[k];
  } else {
    for (size_t k = count; k > 0; --k) d[k - 1] = s[k - 1];
  }
  return destination;
}

void* memset(void* destination, int value, size_t count) {
  unsigned char* d = destination;
  for (size_t k = 0; k < count; ++k) d[k] = (unsigned char)value;
  return destination;
}

int memcmp(const void* left, const void* right, size_t count) {
  const unsigned char* l = left;
  const unsigned char* r = right;
  for (size_t k = 0; k < count; ++k)
    if (l[k] != r[k]) return l[k] < r[k] ? -1 : 1;
  return 0;
}
