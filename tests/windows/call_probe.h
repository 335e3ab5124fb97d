/*
 * call_probe calls a function with its arguments pushed by hand and records
 * what the call did to the stack pointer and to the callee-saved registers,
 * which the registers hold distinct patterns for during the call.
 */
#ifndef FOURIER_TESTS_CALL_PROBE_H
#define FOURIER_TESTS_CALL_PROBE_H

#include <stdint.h>

#if defined(__i386__)

/* 32-bit: the arguments are pushed as 4-byte slots, first at the lowest
   address, and ESP at the call is misalign (0, 4, 8 or 12) modulo 16.
   popped is how far the callee moved ESP up by returning (stdcall: 4 times
   the slot count). */
struct call_probe {
  uint32_t popped;
  uint32_t esp_at_call;
  uint32_t before[3]; /* ebx, esi, edi */
  uint32_t after[3];
};

uint32_t call_probe(const void* fn, const uint32_t* args, uint32_t count, uint32_t misalign,
                    struct call_probe* out);

#elif defined(__x86_64__)

/* 64-bit Windows: up to seven 8-byte arguments, four in registers and the
   rest above the 32-byte home area; RSP at the call is misalign (0 or 16)
   modulo 32. popped must be 0: the caller owns the argument area. */
struct call_probe {
  uint64_t popped;
  uint64_t rsp_at_call;
  uint64_t before[7]; /* rbx, rsi, rdi, r12, r13, r14, r15 */
  uint64_t after[7];
  uint64_t xmm_before[10][2]; /* xmm6 ... xmm15 */
  uint64_t xmm_after[10][2];
};

uint64_t call_probe(const void* fn, const uint64_t* args, uint64_t count, uint64_t misalign,
                    struct call_probe* out);

#endif

#endif /* FOURIER_TESTS_CALL_PROBE_H */
