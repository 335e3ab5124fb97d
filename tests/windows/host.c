/*
 * A host program for fourier.dll that binds at run time, as hosts that load
 * plug-ins by name do. Runs under Windows or Wine from the directory that
 * holds the DLL.
 *
 *   host          runs every check below in this one process; prints each
 *                 failure and exits 1 if there was any
 *   host print    prints the outputs of the shared case table as hex, for
 *                 comparison with the native library's
 *
 * The reference for every check is this process's own first pass over the
 * case table (the comparison with the native library covers that pass), so
 * a check fails when loading, threads, the stack or the x87 state change a
 * single bit.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xmmintrin.h>

#include "call_probe.h"
#include "fourier_cases.h"

static const char kDll[] = "fourier.dll";

static int checks, failures;

static void check(int ok, const char* format, ...) {
  ++checks;
  if (ok) return;
  ++failures;
  va_list args;
  va_start(args, format);
  fputs("FAILED: ", stderr);
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
  va_end(args);
}

static struct fourier_case_arrays* new_arrays(void) {
  struct fourier_case_arrays* a = malloc(sizeof *a);
  if (a == NULL) {
    fputs("out of memory\n", stderr);
    exit(2);
  }
  return a;
}

static fourier_fn resolve(HMODULE module, const char* name) {
  return (fourier_fn)(void (*)(void))GetProcAddress(module, name);
}

static int find_case(const char* name) {
  for (int k = 0; k < fourier_case_count; ++k)
    if (strcmp(fourier_cases[k].name, name) == 0) return k;
  fprintf(stderr, "no case %s\n", name);
  exit(2);
}

/* Digests of every case from the first pass. */
static uint64_t expected[64];

static void first_pass(fourier_fn fn, struct fourier_case_arrays* a) {
  if (fourier_case_count > (int)(sizeof expected / sizeof expected[0])) exit(2);
  for (int k = 0; k < fourier_case_count; ++k) {
    const int32_t result = fourier_case_run(&fourier_cases[k], fn, a);
    expected[k] = fourier_case_digest(&fourier_cases[k], result, a);
  }
}

static int same_as_first_pass(int k, fourier_fn fn, struct fourier_case_arrays* a) {
  const int32_t result = fourier_case_run(&fourier_cases[k], fn, a);
  return fourier_case_digest(&fourier_cases[k], result, a) == expected[k];
}

static const IMAGE_NT_HEADERS* nt_headers(HMODULE module) {
  const BYTE* base = (const BYTE*)module;
  return (const IMAGE_NT_HEADERS*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
}

/* The loaded image's export directory names one function, "fourier", at
   ordinal 1 (base 1), not forwarded, at the address GetProcAddress gives;
   its import directory names KERNEL32.dll or nothing. */
static void check_image_tables(HMODULE module, fourier_fn by_name) {
  const BYTE* base = (const BYTE*)module;
  const IMAGE_NT_HEADERS* nt = nt_headers(module);
  const IMAGE_DATA_DIRECTORY* dir = &nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  check(dir->VirtualAddress != 0, "the DLL has an export directory");
  if (dir->VirtualAddress == 0) return;
  const IMAGE_EXPORT_DIRECTORY* ex = (const IMAGE_EXPORT_DIRECTORY*)(base + dir->VirtualAddress);
  check(strcmp((const char*)base + ex->Name, kDll) == 0, "export directory names %s, not %s",
        (const char*)base + ex->Name, kDll);
  check(ex->Base == 1, "ordinal base %lu, want 1", (unsigned long)ex->Base);
  check(ex->NumberOfFunctions == 1, "%lu exported functions, want 1",
        (unsigned long)ex->NumberOfFunctions);
  check(ex->NumberOfNames == 1, "%lu exported names, want 1", (unsigned long)ex->NumberOfNames);
  if (ex->NumberOfFunctions < 1 || ex->NumberOfNames < 1) return;
  const DWORD* functions = (const DWORD*)(base + ex->AddressOfFunctions);
  const DWORD* names = (const DWORD*)(base + ex->AddressOfNames);
  const WORD* ordinals = (const WORD*)(base + ex->AddressOfNameOrdinals);
  check(strcmp((const char*)base + names[0], "fourier") == 0, "exported name is \"%s\"",
        (const char*)base + names[0]);
  check(ordinals[0] == 0, "the name maps to ordinal %u, want 1", ordinals[0] + 1u);
  const DWORD rva = functions[0];
  check(rva < dir->VirtualAddress || rva >= dir->VirtualAddress + dir->Size,
        "the export is a forwarder");
  check((const void*)(base + rva) == (const void*)by_name,
        "export table and GetProcAddress disagree");

  const IMAGE_DATA_DIRECTORY* imp = &nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imp->VirtualAddress == 0) return;
  for (const IMAGE_IMPORT_DESCRIPTOR* d =
           (const IMAGE_IMPORT_DESCRIPTOR*)(base + imp->VirtualAddress);
       d->Name != 0; ++d)
    check(_stricmp((const char*)base + d->Name, "KERNEL32.dll") == 0, "imports from %s",
          (const char*)base + d->Name);
}

/* By name and by ordinal 1 the same function; nothing else resolves. */
static void check_exports(HMODULE module, fourier_fn by_name) {
  check(resolve(module, MAKEINTRESOURCEA(1)) == by_name, "ordinal 1 is not \"fourier\"");
  check(resolve(module, MAKEINTRESOURCEA(2)) == NULL, "ordinal 2 resolves");
  check(resolve(module, MAKEINTRESOURCEA(0)) == NULL, "ordinal 0 resolves");
  static const char* const absent[] = {"_fourier@28",
                                       "fourier@28",
                                       "_fourier",
                                       "Fourier",
                                       "FOURIER",
                                       "DllMain",
                                       "DllMainCRTStartup",
                                       "_DllMainCRTStartup@12",
                                       "DllMainCRTStartup@12"};
  for (size_t k = 0; k < sizeof absent / sizeof absent[0]; ++k)
    check(resolve(module, absent[k]) == NULL, "\"%s\" resolves", absent[k]);
  check_image_tables(module, by_name);
}

/* The entry point returns TRUE for every reason, even ones it never gets
   from the loader; on 32-bit x86 it pops its 12 bytes. */
static void check_entry_point(HMODULE module) {
  const IMAGE_NT_HEADERS* nt = nt_headers(module);
  check(nt->OptionalHeader.AddressOfEntryPoint != 0, "the DLL has no entry point");
  if (nt->OptionalHeader.AddressOfEntryPoint == 0) return;
  const void* entry = (const BYTE*)module + nt->OptionalHeader.AddressOfEntryPoint;
  static const DWORD reasons[] = {
      DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH, 4, 0xFFFFFFFFu};
  for (size_t k = 0; k < sizeof reasons / sizeof reasons[0]; ++k) {
#if defined(__i386__)
    const uint32_t args[3] = {(uint32_t)(uintptr_t)module, reasons[k], 0x1234};
    struct call_probe probe;
    const uint32_t r = call_probe(entry, args, 3, 4, &probe);
    check(r == TRUE, "entry returned %lu for reason %lu", (unsigned long)r,
          (unsigned long)reasons[k]);
    check(probe.popped == 12, "entry popped %lu bytes, want 12", (unsigned long)probe.popped);
#else
    BOOL(WINAPI * call)
    (HINSTANCE, DWORD, LPVOID) = (BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID))(void (*)(void))entry;
    const BOOL r = call(module, reasons[k], (LPVOID)(uintptr_t)0x1234);
    check(r == TRUE, "entry returned %d for reason %lu", r, (unsigned long)reasons[k]);
#endif
  }
}

/* Calls through the probe with the stack at every alignment a caller may
   leave it in: the callee pops exactly its arguments (28 bytes on 32-bit
   x86, where Windows promises only 4-byte alignment; nothing on 64-bit),
   keeps the callee-saved registers, and computes the same bits. The cases
   take the SSE2 and the AVX2 code, and the accurate sine/cosine path. */
static void check_stack_discipline(fourier_fn fn, struct fourier_case_arrays* a) {
  static const char* const names[] = {"worked_example", "accurate_path", "random_odd_tail",
                                      "at_dispatch", "large_odd_tail"};
#if defined(__i386__)
  static const uint32_t misaligns[] = {0, 4, 8, 12};
#else
  static const uint64_t misaligns[] = {0, 16};
#endif
  for (size_t m = 0; m < sizeof misaligns / sizeof misaligns[0]; ++m) {
    for (size_t n = 0; n < sizeof names / sizeof names[0]; ++n) {
      const int k = find_case(names[n]);
      const struct fourier_case* c = &fourier_cases[k];
      fourier_case_prepare(c, a);
#if defined(__i386__)
      const uint32_t args[7] = {(uint32_t)(uintptr_t)a->samples, (uint32_t)(uintptr_t)a->sines,
                                (uint32_t)(uintptr_t)a->cosines, (uint32_t)(uintptr_t)a->amplitudes,
                                (uint32_t)c->reserved,           (uint32_t)c->sample_count,
                                (uint32_t)c->harmonic_limit};
      const unsigned saved_registers = 3;
#else
      const uint64_t args[7] = {(uint64_t)a->samples,
                                (uint64_t)a->sines,
                                (uint64_t)a->cosines,
                                (uint64_t)a->amplitudes,
                                (uint64_t)c->reserved,
                                (uint64_t)(uint32_t)c->sample_count,
                                (uint64_t)(uint32_t)c->harmonic_limit};
      const unsigned saved_registers = 7;
#endif
      struct call_probe probe;
      memset(&probe, 0, sizeof probe);
      const int32_t result = (int32_t)call_probe((const void*)fn, args, 7, misaligns[m], &probe);
      const unsigned long align = (unsigned long)misaligns[m];
#if defined(__i386__)
      check(probe.esp_at_call % 16 == misaligns[m], "probe did not misalign the stack");
      check(probe.popped == 28, "%s, ESP = %lu mod 16: callee popped %lu bytes, want 28", c->name,
            align, (unsigned long)probe.popped);
#else
      check(probe.rsp_at_call % 32 == misaligns[m], "probe did not misalign the stack");
      check(probe.popped == 0, "%s, RSP = %lu mod 32: callee moved RSP by %llu", c->name, align,
            (unsigned long long)probe.popped);
      for (int r = 0; r < 10; ++r)
        check(probe.xmm_before[r][0] == probe.xmm_after[r][0] &&
                  probe.xmm_before[r][1] == probe.xmm_after[r][1],
              "%s: xmm%d not preserved", c->name, r + 6);
#endif
      for (unsigned r = 0; r < saved_registers; ++r)
        check(probe.before[r] == probe.after[r], "%s: callee-saved register %u not preserved",
              c->name, r);
      check(fourier_case_digest(c, result, a) == expected[k], "%s, stack at %lu: results differ",
            c->name, align);
    }
  }
}

static uint16_t x87_control(void) {
  uint16_t cw;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  return cw;
}

static void set_x87_control(uint16_t cw) { __asm__ __volatile__("fldcw %0" : : "m"(cw)); }

/* With the x87 precision control at 24 or 64 bits every result stays the
   same: the DLL does its arithmetic in SSE2. The call also leaves the x87
   control word and the MXCSR control bits as it found them. */
static void check_x87_precision(fourier_fn fn, struct fourier_case_arrays* a) {
  const uint16_t saved = x87_control();
  static const struct {
    uint16_t bits;
    const char* name;
  } precisions[] = {{0x000, "24-bit"}, {0x300, "64-bit"}, {0x200, "53-bit"}};
  for (size_t p = 0; p < sizeof precisions / sizeof precisions[0]; ++p) {
    const uint16_t cw = (uint16_t)((saved & ~0x300u) | precisions[p].bits);
    for (int k = 0; k < fourier_case_count; ++k) {
      set_x87_control(cw);
      const unsigned mxcsr = _mm_getcsr();
      const int same = same_as_first_pass(k, fn, a);
      const uint16_t after = x87_control();
      const unsigned mxcsr_after = _mm_getcsr();
      set_x87_control(saved);
      check(same, "%s, x87 precision %s: results differ", fourier_cases[k].name,
            precisions[p].name);
      check(after == cw, "%s: x87 control word changed from %#x to %#x", fourier_cases[k].name, cw,
            after);
      check((mxcsr & ~0x3Fu) == (mxcsr_after & ~0x3Fu), "%s: MXCSR control changed from %#x to %#x",
            fourier_cases[k].name, mxcsr, mxcsr_after);
    }
  }
}

/* A thread that waits for start, then runs case_count cases from
   first_case on, on its own arrays. */
struct worker {
  fourier_fn fn;
  HANDLE start;
  struct fourier_case_arrays* arrays;
  int first_case, case_count;
  int mismatches;
};

static DWORD WINAPI worker_main(LPVOID p) {
  struct worker* w = p;
  WaitForSingleObject(w->start, INFINITE);
  for (int n = 0; n < w->case_count; ++n) {
    const int k = (w->first_case + n) % fourier_case_count;
    if (!same_as_first_pass(k, w->fn, w->arrays)) ++w->mismatches;
  }
  return 0;
}

/* Several threads at once, each on its own arrays, every case each, the
   threads out of step so that different cases run side by side. */
enum { kMaxThreads = 64 };

static void check_threads(fourier_fn fn, int thread_count, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    HANDLE start = CreateEventA(NULL, TRUE, FALSE, NULL);
    struct worker workers[kMaxThreads];
    HANDLE threads[kMaxThreads];
    for (int t = 0; t < thread_count; ++t) {
      workers[t] = (struct worker){fn, start, new_arrays(), 4 * t + round, fourier_case_count, 0};
      threads[t] = CreateThread(NULL, 0, worker_main, &workers[t], 0, NULL);
      check(threads[t] != NULL, "CreateThread failed");
      if (threads[t] == NULL) exit(2);
    }
    SetEvent(start);
    check(WaitForMultipleObjects(thread_count, threads, TRUE, 300000) == WAIT_OBJECT_0,
          "threads did not finish");
    for (int t = 0; t < thread_count; ++t) {
      CloseHandle(threads[t]);
      check(workers[t].mismatches == 0, "thread %d, round %d: %d cases differ", t, round,
            workers[t].mismatches);
      free(workers[t].arrays);
    }
    CloseHandle(start);
  }
}

/* Load, call at once, start and end a thread that calls, unload: many
   times. After the last unload the DLL is gone from the process. */
static void check_reloading(struct fourier_case_arrays* a, int cycles) {
  const int worked = find_case("worked_example"), accurate = find_case("accurate_path");
  int load_failures = 0, mismatches = 0, unload_failures = 0;
  for (int n = 0; n < cycles; ++n) {
    HMODULE module = LoadLibraryA(kDll);
    fourier_fn fn = module ? resolve(module, "fourier") : NULL;
    if (fn == NULL) {
      ++load_failures;
      continue;
    }
    if (!same_as_first_pass(n % 2 ? worked : accurate, fn, a)) ++mismatches;
    struct worker w = {
        fn, CreateEventA(NULL, TRUE, TRUE, NULL), new_arrays(), n % 2 ? accurate : worked, 1, 0};
    HANDLE thread = CreateThread(NULL, 0, worker_main, &w, 0, NULL);
    if (thread == NULL || WaitForSingleObject(thread, 60000) != WAIT_OBJECT_0) ++mismatches;
    mismatches += w.mismatches;
    if (thread) CloseHandle(thread);
    CloseHandle(w.start);
    free(w.arrays);
    if (!FreeLibrary(module) || GetModuleHandleA(kDll) != NULL) ++unload_failures;
  }
  check(load_failures == 0, "%d of %d loads failed", load_failures, cycles);
  check(mismatches == 0, "%d calls after a reload differ", mismatches);
  check(unload_failures == 0, "%d of %d unloads left the DLL loaded", unload_failures, cycles);
}

static void print_line(const char* line, void* context) {
  (void)context;
  fputs(line, stdout);
  fputc('\n', stdout);
}

/* Loads the DLL and resolves fourier; NULL, with a message, if either fails. */
static fourier_fn load_fourier(HMODULE* module) {
  *module = LoadLibraryA(kDll);
  fourier_fn fn = *module ? resolve(*module, "fourier") : NULL;
  if (fn == NULL)
    fprintf(stderr, "cannot load %s and resolve fourier (error %lu)\n", kDll,
            (unsigned long)GetLastError());
  return fn;
}

static int print_cases(void) {
  _setmode(_fileno(stdout), _O_BINARY); /* \n, not \r\n, as natively */
  HMODULE module;
  fourier_fn fn = load_fourier(&module);
  if (fn == NULL) return 1;
  struct fourier_case_arrays* a = new_arrays();
  for (int k = 0; k < fourier_case_count; ++k) {
    const int32_t result = fourier_case_run(&fourier_cases[k], fn, a);
    fourier_case_print(&fourier_cases[k], result, a, print_line, NULL);
  }
  free(a);
  FreeLibrary(module);
  return fflush(stdout) == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "print") == 0) return print_cases();
  /* stress: 64 threads at once, 10,000 load/unload cycles. */
  const int stress = argc == 2 && strcmp(argv[1], "stress") == 0;
  if (argc != 1 && !stress) {
    fputs("usage: host [print | stress]\n", stderr);
    return 2;
  }
  struct fourier_case_arrays* a = new_arrays();

  /* The very first thing after loading is a call. */
  check(GetModuleHandleA(kDll) == NULL, "%s is loaded before LoadLibrary", kDll);
  HMODULE module;
  fourier_fn fn = load_fourier(&module);
  if (fn == NULL) return 1;
  const int worked = find_case("worked_example");
  const int32_t result = fourier_case_run(&fourier_cases[worked], fn, a);
  const uint64_t first_call = fourier_case_digest(&fourier_cases[worked], result, a);
  check(result == 3, "first call returned %ld, want 3", (long)result);

  first_pass(fn, a);
  check(first_call == expected[worked], "the first call after loading differs from later ones");
  check_exports(module, fn);
  check_entry_point(module);
  check_stack_discipline(fn, a);
  check_x87_precision(fn, a);
  check_threads(fn, stress ? kMaxThreads : 6, stress ? 1 : 2);
  check(FreeLibrary(module), "FreeLibrary failed");
  check_reloading(a, stress ? 10000 : 100);

  free(a);
  printf("%d checks, %d failed\n", checks, failures);
  return failures == 0 ? 0 : 1;
}
