/*
 * A host program for fourier.dll that binds at run time, as hosts that load
 * plug-ins by name do. Runs under Windows or Wine from the directory that
 * holds the DLL.
 *
 *   host          runs every check below in this one process; prints each
 *                 failure
 *   host stress   the same checks at scale: 64 threads at once, 300
 *                 load/unload cycles
 *   host print    prints the outputs of the shared case table as hex, for
 *                 comparison with the native library's
 *
 * Exit status: 0 when every check passed; 1 when a check of the DLL failed;
 * 2 when the run could not be completed for a reason outside the DLL (a
 * usage error, or the system refusing a resource: see api_failed), so that
 * a machine out of file descriptors or memory never reads as a wrong result.
 *
 * The reference for every check is this process's own first pass over the
 * case table (the comparison with the native library covers that pass), so
 * a check fails when loading, relocation, threads, the stack or the x87
 * state change a single bit.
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

/* failures counts the checks of the DLL that failed; infrastructure_failures
   the calls that the system refused for want of a resource. */
static int checks, failures, infrastructure_failures;

static void report(const char* kind, const char* format, va_list args) {
  fputs(kind, stderr);
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
  fflush(stderr);
}

static void check(int ok, const char* format, ...) {
  ++checks;
  if (ok) return;
  ++failures;
  va_list args;
  va_start(args, format);
  report("FAILED: ", format, args);
  va_end(args);
}

/* The errors a call made here may report. An infrastructure error says that
   the process or the system (under Wine: the wineserver, whose descriptor
   limit every handle, thread and mapping counts against) ran short, which
   no fault of the DLL can cause. */
static const struct {
  DWORD code;
  const char* name;
  int infrastructure;
} kErrors[] = {
    {ERROR_FILE_NOT_FOUND, "ERROR_FILE_NOT_FOUND", 0},
    {ERROR_PATH_NOT_FOUND, "ERROR_PATH_NOT_FOUND", 0},
    {ERROR_TOO_MANY_OPEN_FILES, "ERROR_TOO_MANY_OPEN_FILES", 1},
    {ERROR_ACCESS_DENIED, "ERROR_ACCESS_DENIED", 0},
    {ERROR_INVALID_HANDLE, "ERROR_INVALID_HANDLE", 0},
    {ERROR_NOT_ENOUGH_MEMORY, "ERROR_NOT_ENOUGH_MEMORY", 1},
    {ERROR_OUTOFMEMORY, "ERROR_OUTOFMEMORY", 1},
    {ERROR_INVALID_PARAMETER, "ERROR_INVALID_PARAMETER", 0},
    {ERROR_TOO_MANY_TCBS, "ERROR_TOO_MANY_TCBS", 1},
    {ERROR_MAX_THRDS_REACHED, "ERROR_MAX_THRDS_REACHED", 1},
    {ERROR_MOD_NOT_FOUND, "ERROR_MOD_NOT_FOUND", 0},
    {ERROR_PROC_NOT_FOUND, "ERROR_PROC_NOT_FOUND", 0},
    {ERROR_BAD_EXE_FORMAT, "ERROR_BAD_EXE_FORMAT", 0},
    {ERROR_INVALID_ADDRESS, "ERROR_INVALID_ADDRESS", 0},
    {ERROR_DLL_INIT_FAILED, "ERROR_DLL_INIT_FAILED", 0},
    {ERROR_NO_SYSTEM_RESOURCES, "ERROR_NO_SYSTEM_RESOURCES", 1},
    {ERROR_NONPAGED_SYSTEM_RESOURCES, "ERROR_NONPAGED_SYSTEM_RESOURCES", 1},
    {ERROR_PAGED_SYSTEM_RESOURCES, "ERROR_PAGED_SYSTEM_RESOURCES", 1},
    {ERROR_WORKING_SET_QUOTA, "ERROR_WORKING_SET_QUOTA", 1},
    {ERROR_PAGEFILE_QUOTA, "ERROR_PAGEFILE_QUOTA", 1},
    {ERROR_COMMITMENT_LIMIT, "ERROR_COMMITMENT_LIMIT", 1},
    {ERROR_NOT_ENOUGH_QUOTA, "ERROR_NOT_ENOUGH_QUOTA", 1},
};

static int is_infrastructure_error(DWORD error) {
  for (size_t k = 0; k < sizeof kErrors / sizeof kErrors[0]; ++k)
    if (kErrors[k].code == error) return kErrors[k].infrastructure;
  return 0;
}

static const char* error_name(DWORD error) {
  for (size_t k = 0; k < sizeof kErrors / sizeof kErrors[0]; ++k)
    if (kErrors[k].code == error) return kErrors[k].name;
  return "an error without a name here";
}

/* A failed API call: the call, what it was for, GetLastError's code and
   name. infrastructure says whether the failure is the system's (always for
   a thread or an event that cannot be made, or memory that cannot be had;
   by its error code for the loader's calls); it is counted apart from the
   checks of the DLL. Returns whether it was the system's. */
static int api_failed(const char* call, DWORD error, int infrastructure, const char* format, ...) {
  infrastructure = infrastructure || is_infrastructure_error(error);
  char what[256];
  va_list args;
  va_start(args, format);
  vsnprintf(what, sizeof what, format, args);
  va_end(args);
  if (infrastructure) {
    ++infrastructure_failures;
    fprintf(stderr,
            "INFRASTRUCTURE FAILURE: %s failed (%s): error %lu %s; the system ran short, not a "
            "fault of the DLL\n",
            call, what, (unsigned long)error, error_name(error));
  } else {
    ++checks;
    ++failures;
    fprintf(stderr, "FAILED: %s failed (%s): error %lu %s\n", call, what, (unsigned long)error,
            error_name(error));
  }
  fflush(stderr);
  return infrastructure;
}

/* NULL, reported as an infrastructure failure, when there is no memory. */
static struct fourier_case_arrays* new_arrays(void) {
  struct fourier_case_arrays* a = malloc(sizeof *a);
  if (a == NULL)
    api_failed("malloc", ERROR_NOT_ENOUGH_MEMORY, 1, "%lu bytes of case arrays",
               (unsigned long)sizeof *a);
  return a;
}

static fourier_fn resolve(HMODULE module, const char* name) {
  return (fourier_fn)(void (*)(void))GetProcAddress(module, name);
}

/* The module gone from the process after its last FreeLibrary. */
static int unload(HMODULE module, const char* when) {
  if (!FreeLibrary(module)) {
    api_failed("FreeLibrary", GetLastError(), 0, "%s", when);
    return 0;
  }
  const int gone = GetModuleHandleA(kDll) == NULL;
  check(gone, "%s is still loaded after FreeLibrary (%s)", kDll, when);
  return gone;
}

/* LoadLibraryA and GetProcAddress("fourier"); on either's failure a report
   naming the call and its error, the module unloaded again, and NULL. */
static fourier_fn load_fourier(HMODULE* module, const char* when) {
  *module = LoadLibraryA(kDll);
  if (*module == NULL) {
    api_failed("LoadLibraryA", GetLastError(), 0, "%s, %s", kDll, when);
    return NULL;
  }
  fourier_fn fn = resolve(*module, "fourier");
  if (fn == NULL) {
    api_failed("GetProcAddress", GetLastError(), 0, "\"fourier\" in %s, %s", kDll, when);
    FreeLibrary(*module);
    *module = NULL;
  }
  return fn;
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

/* Once the system has refused a resource, every later failure may be its
   echo: the run stops there. */
static int system_ran_short(void) { return infrastructure_failures > 0; }

/* A thread that waits for start, then runs case_count cases from first_case
   on, on its own arrays, counting those whose bits differ from the first
   pass and keeping the first such case. */
struct worker {
  fourier_fn fn;
  HANDLE start;
  struct fourier_case_arrays* arrays;
  int first_case, case_count;
  int mismatches, first_mismatch;
};

static DWORD WINAPI worker_main(LPVOID p) {
  struct worker* w = p;
  WaitForSingleObject(w->start, INFINITE);
  for (int n = 0; n < w->case_count; ++n) {
    const int k = (w->first_case + n) % fourier_case_count;
    if (!same_as_first_pass(k, w->fn, w->arrays) && w->mismatches++ == 0) w->first_mismatch = k;
  }
  return 0;
}

static void check_worker(const struct worker* w, const char* when) {
  check(w->mismatches == 0, "%s: %d of %d cases differ from the first pass, the first %s", when,
        w->mismatches, w->case_count, w->mismatches ? fourier_cases[w->first_mismatch].name : "-");
}

/* How a group of threads ended. A thread that did not finish may still be
   running in the DLL, on its worker and arrays: then nothing of theirs is
   freed or closed and the DLL stays loaded (kAbandoned). */
enum threads_outcome { kThreadsFinished, kThreadsShort, kThreadsAbandoned };

/* Waits up to timeout_ms for count threads; a timeout or a failed wait
   abandons them. */
static enum threads_outcome wait_for_threads(HANDLE* threads, int count, DWORD timeout_ms,
                                             const char* when) {
  if (count == 0) return kThreadsFinished;
  const DWORD waited = WaitForMultipleObjects((DWORD)count, threads, TRUE, timeout_ms);
  if (waited == WAIT_FAILED) {
    api_failed("WaitForMultipleObjects", GetLastError(), 0, "%d threads, %s", count, when);
    return kThreadsAbandoned;
  }
  if (waited != WAIT_OBJECT_0) {
    check(0,
          "%s: %d threads did not finish in %lu s (WaitForMultipleObjects returned %#lx); "
          "their memory and the DLL are left as they are",
          when, count, (unsigned long)(timeout_ms / 1000), (unsigned long)waited);
    return kThreadsAbandoned;
  }
  for (int t = 0; t < count; ++t) CloseHandle(threads[t]);
  return kThreadsFinished;
}

/* Several threads at once, each on its own arrays, every case each, the
   threads out of step so that different cases run side by side. */
enum { kMaxThreads = MAXIMUM_WAIT_OBJECTS };

static enum threads_outcome check_threads(fourier_fn fn, int thread_count, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    char when[64];
    snprintf(when, sizeof when, "%d threads at once, round %d", thread_count, round + 1);
    struct worker* workers = calloc((size_t)thread_count, sizeof *workers);
    if (workers == NULL) {
      api_failed("calloc", ERROR_NOT_ENOUGH_MEMORY, 1, "the workers of %s", when);
      return kThreadsShort;
    }
    HANDLE start = CreateEventA(NULL, TRUE, FALSE, NULL);
    if (start == NULL) {
      api_failed("CreateEventA", GetLastError(), 1, "the start event of %s", when);
      free(workers);
      return kThreadsShort;
    }
    HANDLE threads[kMaxThreads];
    int started = 0;
    for (int t = 0; t < thread_count; ++t) {
      workers[t] =
          (struct worker){fn, start, new_arrays(), 4 * t + round, fourier_case_count, 0, 0};
      if (workers[t].arrays == NULL) break;
      threads[t] = CreateThread(NULL, 0, worker_main, &workers[t], 0, NULL);
      if (threads[t] == NULL) {
        api_failed("CreateThread", GetLastError(), 1, "thread %d of %s", t + 1, when);
        free(workers[t].arrays);
        break;
      }
      ++started;
    }
    /* The threads already started run, and are waited for, even when the
       rest could not be. */
    if (!SetEvent(start)) {
      api_failed("SetEvent", GetLastError(), 0, "the start event of %s", when);
      return kThreadsAbandoned;
    }
    if (wait_for_threads(threads, started, 300000, when) == kThreadsAbandoned)
      return kThreadsAbandoned;
    for (int t = 0; t < started; ++t) {
      char which[96];
      snprintf(which, sizeof which, "thread %d of %s", t + 1, when);
      check_worker(&workers[t], which);
      free(workers[t].arrays);
    }
    CloseHandle(start);
    free(workers);
    if (started < thread_count) return kThreadsShort;
  }
  return kThreadsFinished;
}

/* The preferred base and the size of the image, from the headers of the
   file that module was loaded from (the loaded image's own headers may
   already say where it went). */
static int read_image_layout(HMODULE module, ULONG_PTR* base, SIZE_T* size) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(module, path, sizeof path);
  if (length == 0 || length == sizeof path) {
    api_failed("GetModuleFileNameA", GetLastError(), 0, "the path of %s", kDll);
    return 0;
  }
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) {
    api_failed("CreateFileA", GetLastError(), 0, "%s, to read its headers", path);
    return 0;
  }
  static BYTE headers[4096];
  DWORD got = 0;
  const BOOL read = ReadFile(file, headers, sizeof headers, &got, NULL);
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (!read) {
    api_failed("ReadFile", error, 0, "the headers of %s", path);
    return 0;
  }
  const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)headers;
  const int fits = got >= sizeof *dos && dos->e_lfanew > 0 &&
                   (DWORD)dos->e_lfanew + sizeof(IMAGE_NT_HEADERS) <= got;
  check(fits, "%s: no PE headers in its first %lu bytes", path, (unsigned long)got);
  if (!fits) return 0;
  const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(headers + dos->e_lfanew);
  *base = (ULONG_PTR)nt->OptionalHeader.ImageBase;
  *size = nt->OptionalHeader.SizeOfImage;
  return 1;
}

/* With the DLL's preferred base taken, the loader must place it elsewhere
   and apply its base relocations: every case gives the first pass's bits
   there too. */
static void check_relocated_load(ULONG_PTR preferred, SIZE_T size, struct fourier_case_arrays* a) {
  void* taken = VirtualAlloc((void*)preferred, size, MEM_RESERVE, PAGE_NOACCESS);
  if (taken == NULL) {
    api_failed("VirtualAlloc", GetLastError(), 0, "reserving the preferred base %p of %s",
               (void*)preferred, kDll);
    return;
  }
  HMODULE module;
  fourier_fn fn = load_fourier(&module, "with its preferred base taken");
  if (fn != NULL) {
    check((ULONG_PTR)module != preferred, "%s loaded at its preferred base %p, which was taken",
          kDll, (void*)preferred);
    for (int k = 0; k < fourier_case_count; ++k)
      check(same_as_first_pass(k, fn, a), "%s, relocated from %p to %p: results differ",
            fourier_cases[k].name, (void*)preferred, (void*)module);
    unload(module, "the relocated load");
  }
  if (!VirtualFree(taken, 0, MEM_RELEASE))
    api_failed("VirtualFree", GetLastError(), 0, "the reservation at %p", taken);
}

/* Load, call at once, start and end a thread that calls, unload: cycles
   times, the DLL gone after each unload. Stops at the first failure of the
   system's, and at a thread that does not finish, which keeps its worker
   and the DLL. */
static void check_reloading(struct fourier_case_arrays* a, int cycles) {
  const int worked = find_case("worked_example"), accurate = find_case("accurate_path");
  for (int n = 0; n < cycles && !system_ran_short(); ++n) {
    char when[64];
    snprintf(when, sizeof when, "reload %d of %d", n + 1, cycles);
    HMODULE module;
    fourier_fn fn = load_fourier(&module, when);
    if (fn == NULL) continue;
    const int here = n % 2 ? worked : accurate, there = n % 2 ? accurate : worked;
    check(same_as_first_pass(here, fn, a), "%s, %s, on the loading thread: results differ",
          fourier_cases[here].name, when);

    struct worker* w = malloc(sizeof *w);
    struct fourier_case_arrays* arrays = new_arrays();
    HANDLE start = w && arrays ? CreateEventA(NULL, TRUE, TRUE, NULL) : NULL;
    HANDLE thread = NULL;
    if (w == NULL && arrays != NULL)
      api_failed("malloc", ERROR_NOT_ENOUGH_MEMORY, 1, "a worker, %s", when);
    else if (w != NULL && arrays != NULL && start == NULL)
      api_failed("CreateEventA", GetLastError(), 1, "the start event, %s", when);
    if (start != NULL) {
      *w = (struct worker){fn, start, arrays, there, 1, 0, 0};
      thread = CreateThread(NULL, 0, worker_main, w, 0, NULL);
      if (thread == NULL) api_failed("CreateThread", GetLastError(), 1, "%s", when);
    }
    if (thread != NULL) {
      if (wait_for_threads(&thread, 1, 60000, when) == kThreadsAbandoned) return;
      check_worker(w, when);
    }
    if (start != NULL) CloseHandle(start);
    free(arrays);
    free(w);
    unload(module, when);
  }
}

static void print_line(const char* line, void* context) {
  (void)context;
  fputs(line, stdout);
  fputc('\n', stdout);
}

static int print_cases(void) {
  _setmode(_fileno(stdout), _O_BINARY); /* \n, not \r\n, as natively */
  HMODULE module;
  fourier_fn fn = load_fourier(&module, "to print the cases");
  if (fn == NULL) return system_ran_short() ? 2 : 1;
  struct fourier_case_arrays* a = new_arrays();
  if (a == NULL) return 2;
  for (int k = 0; k < fourier_case_count; ++k) {
    const int32_t result = fourier_case_run(&fourier_cases[k], fn, a);
    fourier_case_print(&fourier_cases[k], result, a, print_line, NULL);
  }
  free(a);
  FreeLibrary(module);
  return fflush(stdout) == 0 ? 0 : 1;
}

static int summary(void) {
  printf("%d checks, %d failed", checks, failures);
  if (infrastructure_failures)
    printf("; stopped short by %d infrastructure failure%s (see above)", infrastructure_failures,
           infrastructure_failures == 1 ? "" : "s");
  printf("\n");
  fflush(stdout);
  return failures ? 1 : infrastructure_failures ? 2 : 0;
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "print") == 0) return print_cases();
  const int stress = argc == 2 && strcmp(argv[1], "stress") == 0;
  if (argc != 1 && !stress) {
    fputs("usage: host [print | stress]\n", stderr);
    return 2;
  }
  struct fourier_case_arrays* a = new_arrays();
  if (a == NULL) return summary();

  /* The very first thing after loading is a call. */
  check(GetModuleHandleA(kDll) == NULL, "%s is loaded before LoadLibrary", kDll);
  HMODULE module;
  fourier_fn fn = load_fourier(&module, "the first load");
  if (fn == NULL) return summary();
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
  ULONG_PTR preferred_base = 0;
  SIZE_T image_size = 0;
  const int have_layout = read_image_layout(module, &preferred_base, &image_size);
  const enum threads_outcome threads = check_threads(fn, stress ? kMaxThreads : 6, stress ? 1 : 2);
  if (threads == kThreadsAbandoned) return summary();
  unload(module, "the first load");
  if (have_layout && !system_ran_short()) check_relocated_load(preferred_base, image_size, a);
  check_reloading(a, stress ? 300 : 100);

  free(a);
  return summary();
}
