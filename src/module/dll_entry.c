/*
 * The module entry point, called by the loader on process and thread attach
 * and detach. The module has no state to set up or tear down and links no C
 * runtime, so the entry does nothing with its arguments and returns TRUE for
 * every reason: it never refuses a load or a thread notification.
 *
 * DllMainCRTStartup is the name the linker takes as a DLL's entry. WINAPI
 * matters: on 32-bit Windows the loader calls the entry stdcall with three
 * 4-byte arguments, which it must pop, and the linker looks for the
 * decorated _DllMainCRTStartup@12. A cdecl entry has another symbol and
 * fails the link (--fatal-warnings), rather than corrupting the loader's
 * stack.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

BOOL WINAPI DllMainCRTStartup(HINSTANCE module, DWORD reason, LPVOID reserved);

BOOL WINAPI DllMainCRTStartup(HINSTANCE module, DWORD reason, LPVOID reserved) {
  (void)module;
  (void)reason;
  (void)reserved;
  return TRUE;
}
