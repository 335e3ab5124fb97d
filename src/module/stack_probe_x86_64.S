/*
 * ___chkstk_ms for the 64-bit DLL: the stack probe GCC calls in the prologue
 * of a function whose frame is 4 KB or more (the AVX2 variant's is), with
 * unwind data, which libgcc's copy lacks.
 *
 * Windows commits a thread's stack one page at a time, through the guard
 * page below the committed part: a frame that skips a page faults instead of
 * growing the stack. The caller passes its frame size in %rax; the probe
 * reads one byte of every page from the caller's %rsp down to %rsp - %rax,
 * top first, at most 4 KB apart, and leaves %rsp to the caller (which
 * subtracts %rax itself). Every register but the flags is preserved.
 *
 * A stack overflow raised here is dispatched through this function's frame,
 * so it must carry unwind data like every other function of the image: the
 * two pushes are its prologue, and the SEH directives below describe them.
 */
	.text
	.p2align 4
	.globl	___chkstk_ms
	.def	___chkstk_ms; .scl 2; .type 32; .endef
	.seh_proc ___chkstk_ms
___chkstk_ms:
	pushq	%rcx
	.seh_pushreg %rcx
	pushq	%rax
	.seh_pushreg %rax
	.seh_endprologue
	/* The caller's %rsp, above the two pushes and the return address. */
	leaq	24(%rsp), %rcx
1:	cmpq	$0x1000, %rax
	jbe	2f
	subq	$0x1000, %rcx
	testb	%al, (%rcx)
	subq	$0x1000, %rax
	jmp	1b
2:	subq	%rax, %rcx
	testb	%al, (%rcx)
	popq	%rax
	popq	%rcx
	ret
	.seh_endproc
