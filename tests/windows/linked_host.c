/*
 * A host that links fourier.dll through an import library, as a program
 * built with fourier.h does: the compiler calls the stdcall name
 * _fourier@28 (on 32-bit x86) through its import slot, and the import
 * library must bind that slot to the export "fourier". Built once against
 * libfourier.dll.a by MinGW, and once against fourier.lib by clang and
 * lld-link in MSVC mode, as C and as C++, with no C runtime (hence the entry
 * point and the hand-declared KERNEL32 functions).
 *
 * Exit status 0: the import slot holds what GetProcAddress finds for
 * "fourier", and a call returns the right count and the worked example's
 * first sine coefficient.
 */
#include "fourier.h"

#ifdef __cplusplus
extern "C" {
#endif
__declspec(dllimport) void* __stdcall GetModuleHandleA(const char* name);
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) void __stdcall ExitProcess(unsigned code);
#ifdef __cplusplus
}
#endif

static unsigned run(void) {
  void* module = GetModuleHandleA("fourier.dll");
  if (module == 0) return 1;
  if (GetProcAddress(module, "fourier") != (void*)fourier) return 2;
  const double samples[4] = {1.0, 0.0, -1.0, 0.0};
  double sines[3] = {0}, cosines[3] = {0}, amplitudes[3] = {0};
  if (fourier(samples, sines, cosines, amplitudes, 0, 4, 3) != 3) return 3;
  union {
    double d;
    uint64_t u;
  } s1 = {sines[1]};
  return s1.u == 0xbf4a18120c2c1274u ? 0 : 4; /* -7.96326e-4 */
}

#if defined(LINKED_HOST_NO_CRT)
#ifdef __cplusplus
extern "C"
#endif
    void __stdcall linked_host_start(void) {
  ExitProcess(run());
}
#else
int main(void) { return (int)run(); }
#endif
