/* call_probe for 32-bit x86 (cdecl; see call_probe.h). */
        .text
        .globl  _call_probe
_call_probe:
        pushl   %ebp
        movl    %esp, %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        subl    $4, %esp                /* -16(%ebp): ESP at the call */

        movl    12(%ebp), %esi          /* args */
        movl    16(%ebp), %ecx          /* count */
        movl    20(%ebp), %eax          /* misalign */
        andl    $-16, %esp
        /* Pad so that after 4 * count bytes of arguments ESP = misalign mod 16. */
        leal    (%eax,%ecx,4), %eax
        negl    %eax
        andl    $15, %eax
        subl    %eax, %esp
1:      testl   %ecx, %ecx
        jz      2f
        pushl   -4(%esi,%ecx,4)
        decl    %ecx
        jmp     1b
2:      movl    %esp, -16(%ebp)
        movl    24(%ebp), %eax          /* out */
        movl    $0x5EB5EB5E, %ebx
        movl    $0x51515151, %esi
        movl    $0xD1D1D1D1, %edi
        movl    %ebx, 8(%eax)
        movl    %esi, 12(%eax)
        movl    %edi, 16(%eax)
        movl    8(%ebp), %eax           /* fn */
        call    *%eax

        movl    24(%ebp), %ecx          /* out */
        movl    %ebx, 20(%ecx)
        movl    %esi, 24(%ecx)
        movl    %edi, 28(%ecx)
        movl    -16(%ebp), %edx
        movl    %edx, 4(%ecx)
        movl    %esp, %ebx
        subl    %edx, %ebx
        movl    %ebx, (%ecx)            /* popped */

        leal    -12(%ebp), %esp
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        ret
