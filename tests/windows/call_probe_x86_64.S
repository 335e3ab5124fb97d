/* call_probe for 64-bit Windows (Microsoft x64 convention; see call_probe.h).
   fn in rcx, args in rdx, count in r8, misalign in r9, out at 40(%rsp) on
   entry. */
        .text
        .globl  call_probe
call_probe:
        pushq   %rbp
        movq    %rsp, %rbp
        pushq   %rbx
        pushq   %rsi
        pushq   %rdi
        pushq   %r12
        pushq   %r13
        pushq   %r14
        pushq   %r15
        subq    $168, %rsp              /* -216(%rbp): the caller's xmm6-15; -224: fn */
        movdqu  %xmm6, -216(%rbp)
        movdqu  %xmm7, -200(%rbp)
        movdqu  %xmm8, -184(%rbp)
        movdqu  %xmm9, -168(%rbp)
        movdqu  %xmm10, -152(%rbp)
        movdqu  %xmm11, -136(%rbp)
        movdqu  %xmm12, -120(%rbp)
        movdqu  %xmm13, -104(%rbp)
        movdqu  %xmm14, -88(%rbp)
        movdqu  %xmm15, -72(%rbp)
        movq    %rcx, -224(%rbp)

        /* Home area and three stack arguments: 64 bytes, keeping the
           residue mod 32 chosen by misalign. */
        andq    $-32, %rsp
        subq    $64, %rsp
        subq    %r9, %rsp
        movq    %rdx, %r11              /* args */
        xorl    %eax, %eax
        cmpq    $5, %r8
        jb      1f
        movq    32(%r11), %rax
        movq    %rax, 32(%rsp)
        cmpq    $6, %r8
        jb      1f
        movq    40(%r11), %rax
        movq    %rax, 40(%rsp)
        cmpq    $7, %r8
        jb      1f
        movq    48(%r11), %rax
        movq    %rax, 48(%rsp)
1:
        movq    48(%rbp), %rax          /* out */
        movq    $0x5EB5EB5E5EB5EB5E, %rbx
        movq    $0x5151515151515151, %rsi
        movq    $0xD1D1D1D1D1D1D1D1, %rdi
        movq    $0x1212121212121212, %r12
        movq    $0x1313131313131313, %r13
        movq    $0x1414141414141414, %r14
        movq    $0x1515151515151515, %r15
        movq    %rbx, 16(%rax)
        movq    %rsi, 24(%rax)
        movq    %rdi, 32(%rax)
        movq    %r12, 40(%rax)
        movq    %r13, 48(%rax)
        movq    %r14, 56(%rax)
        movq    %r15, 64(%rax)
        /* xmm6 ... xmm15: byte patterns 0x66 ... 0xff */
        movq    $0x6666666666666666, %r10
        movq    %r10, %xmm6
        punpcklqdq %xmm6, %xmm6
        movq    $0x7777777777777777, %r10
        movq    %r10, %xmm7
        punpcklqdq %xmm7, %xmm7
        movq    $0x8888888888888888, %r10
        movq    %r10, %xmm8
        punpcklqdq %xmm8, %xmm8
        movq    $0x9999999999999999, %r10
        movq    %r10, %xmm9
        punpcklqdq %xmm9, %xmm9
        movq    $0xAAAAAAAAAAAAAAAA, %r10
        movq    %r10, %xmm10
        punpcklqdq %xmm10, %xmm10
        movq    $0xBBBBBBBBBBBBBBBB, %r10
        movq    %r10, %xmm11
        punpcklqdq %xmm11, %xmm11
        movq    $0xCCCCCCCCCCCCCCCC, %r10
        movq    %r10, %xmm12
        punpcklqdq %xmm12, %xmm12
        movq    $0xDDDDDDDDDDDDDDDD, %r10
        movq    %r10, %xmm13
        punpcklqdq %xmm13, %xmm13
        movq    $0xEEEEEEEEEEEEEEEE, %r10
        movq    %r10, %xmm14
        punpcklqdq %xmm14, %xmm14
        movq    $0xFFFFFFFFFFFFFFFF, %r10
        movq    %r10, %xmm15
        punpcklqdq %xmm15, %xmm15
        movdqu  %xmm6, 128(%rax)
        movdqu  %xmm7, 144(%rax)
        movdqu  %xmm8, 160(%rax)
        movdqu  %xmm9, 176(%rax)
        movdqu  %xmm10, 192(%rax)
        movdqu  %xmm11, 208(%rax)
        movdqu  %xmm12, 224(%rax)
        movdqu  %xmm13, 240(%rax)
        movdqu  %xmm14, 256(%rax)
        movdqu  %xmm15, 272(%rax)
        movq    %rsp, 8(%rax)           /* rsp_at_call */
        movq    0(%r11), %rcx
        movq    8(%r11), %rdx
        movq    16(%r11), %r8
        movq    24(%r11), %r9
        movq    -224(%rbp), %rax
        callq   *%rax

        movq    48(%rbp), %rcx          /* out */
        movq    %rbx, 72(%rcx)
        movq    %rsi, 80(%rcx)
        movq    %rdi, 88(%rcx)
        movq    %r12, 96(%rcx)
        movq    %r13, 104(%rcx)
        movq    %r14, 112(%rcx)
        movq    %r15, 120(%rcx)
        movdqu  %xmm6, 288(%rcx)
        movdqu  %xmm7, 304(%rcx)
        movdqu  %xmm8, 320(%rcx)
        movdqu  %xmm9, 336(%rcx)
        movdqu  %xmm10, 352(%rcx)
        movdqu  %xmm11, 368(%rcx)
        movdqu  %xmm12, 384(%rcx)
        movdqu  %xmm13, 400(%rcx)
        movdqu  %xmm14, 416(%rcx)
        movdqu  %xmm15, 432(%rcx)
        movq    %rsp, %rdx
        subq    8(%rcx), %rdx
        movq    %rdx, (%rcx)            /* popped */

        movdqu  -216(%rbp), %xmm6
        movdqu  -200(%rbp), %xmm7
        movdqu  -184(%rbp), %xmm8
        movdqu  -168(%rbp), %xmm9
        movdqu  -152(%rbp), %xmm10
        movdqu  -136(%rbp), %xmm11
        movdqu  -120(%rbp), %xmm12
        movdqu  -104(%rbp), %xmm13
        movdqu  -88(%rbp), %xmm14
        movdqu  -72(%rbp), %xmm15
        leaq    -56(%rbp), %rsp
        popq    %r15
        popq    %r14
        popq    %r13
        popq    %r12
        popq    %rdi
        popq    %rsi
        popq    %rbx
        popq    %rbp
        retq
