#!/usr/bin/env python3
"""Checks the headers and the code of a built fourier.dll with objdump.

  check_dll.py OBJDUMP fourier.dll i386|x86-64

What a host and the Windows loader rely on: the machine type, a DLL image
with relocations, ASLR and DEP (DYNAMIC_BASE, NX_COMPAT; HIGH_ENTROPY_VA on
64-bit; NO_SEH on 32-bit, which has no handlers), the export table (one
function, "fourier", ordinal 1, base 1), imports from KERNEL32.dll only (or
none), and an entry point that returns TRUE and pops its 12 bytes on
32-bit. In the code: no x87 or MMX instruction on 32-bit (the arithmetic is
SSE2, whatever precision a host has set), and no aligned 256-bit move to or
from memory on 64-bit (the stack is only 16-byte aligned there).
"""
import re
import subprocess
import sys

MACHINES = {
    "i386": {"format": "pei-i386", "magic": "010b", "flags": ["DYNAMIC_BASE", "NX_COMPAT", "NO_SEH"],
             "entry_return": r"ret\s+\$0xc"},
    "x86-64": {"format": "pei-x86-64", "magic": "020b",
               "flags": ["DYNAMIC_BASE", "NX_COMPAT", "HIGH_ENTROPY_VA"], "entry_return": r"ret\s*$"},
}

X87_OR_MMX = re.compile(r"^\s*[0-9a-f]+:\s+(f[a-z0-9]+|emms)\b|%st\b|%st\(|%mm[0-7]\b", re.M)
ALIGNED_YMM_MEMORY = re.compile(
    r"^\s*[0-9a-f]+:\s+v(movap[sd]|movdqa(32|64)?|movnt(p[sd]|dq|dqa))\s+[^\n]*%ymm[^\n]*\(|"
    r"^\s*[0-9a-f]+:\s+v(movap[sd]|movdqa(32|64)?|movnt(p[sd]|dq|dqa))\s+[^\n]*\([^\n]*%ymm", re.M)


def objdump(tool, *args):
    return subprocess.run([tool, *args], check=True, capture_output=True, text=True).stdout


def main():
    tool, dll, machine = sys.argv[1:4]
    want = MACHINES[machine]
    failures = []

    def check(ok, what):
        print(("ok      " if ok else "FAILED  ") + what)
        if not ok:
            failures.append(what)

    headers = objdump(tool, "-p", dll)
    check(f"file format {want['format']}" in headers, f"machine: {want['format']}")
    check(re.search(rf"^Magic\s+{want['magic']}\b", headers, re.M) is not None,
          f"optional header magic {want['magic']}")
    characteristics = headers.split("Characteristics", 1)[1].split("Time/Date", 1)[0]
    check(re.search(r"^\s+DLL$", characteristics, re.M) is not None, "image is a DLL")
    dll_flags = headers.split("DllCharacteristics", 1)[1].split("SizeOfStackReserve", 1)[0]
    for flag in want["flags"]:
        check(re.search(rf"^\s+{flag}$", dll_flags, re.M) is not None, f"DllCharacteristics {flag}")
    relocations = re.search(r"^Entry 5 [0-9a-f]+ ([0-9a-f]+) Base Relocation Directory", headers, re.M)
    check(relocations is not None and int(relocations.group(1), 16) > 0, "base relocation table")

    exports = headers.split("The Export Tables", 1)[1] if "The Export Tables" in headers else ""
    check(re.search(r"^Name\s+[0-9a-f]+ fourier\.dll$", exports, re.M) is not None,
          "export directory of fourier.dll")
    check(re.search(r"^Ordinal Base\s+1$", exports, re.M) is not None, "ordinal base 1")
    check(re.search(r"Export Address Table\s+00000001\n", exports) is not None, "one exported function")
    check(re.search(r"\[Name Pointer/Ordinal\] Table\s+00000001\n", exports) is not None,
          "one exported name")
    names = re.findall(r"^\s+\[\s*(\d+)\] (\S+)$", exports.split("[Ordinal/Name Pointer] Table", 1)[-1], re.M)
    check(names == [("0", "fourier")], f"the one name is fourier at ordinal 1 (found {names})")
    check(re.search(r"\[\s*0\] \+base\[\s*1\] [0-9a-f]+ Export RVA", exports) is not None,
          "ordinal 1 is code, not a forwarder")

    imported = re.findall(r"^\s+DLL Name: (\S+)$", headers, re.M)
    check(all(name.lower() == "kernel32.dll" for name in imported),
          f"imports only from KERNEL32.dll (found {imported or 'none'})")

    entry = re.search(r"^AddressOfEntryPoint\s+([0-9a-f]+)$", headers, re.M)
    base = re.search(r"^ImageBase\s+([0-9a-f]+)$", headers, re.M)
    entry_ok = False
    if entry and base and int(entry.group(1), 16) != 0:
        start = int(base.group(1), 16) + int(entry.group(1), 16)
        code = objdump(tool, "-d", "--no-show-raw-insn", f"--start-address={start:#x}",
                       f"--stop-address={start + 16:#x}", dll)
        instructions = re.findall(r"^\s*[0-9a-f]+:\s+(.*?)\s*$", code, re.M)
        entry_ok = (len(instructions) >= 2 and re.fullmatch(r"mov\s+\$0x1,%eax", instructions[0]) is not None
                    and re.match(want["entry_return"], instructions[1]) is not None)
    check(entry_ok, "entry point: mov $1, %eax; " + ("ret $12" if machine == "i386" else "ret"))

    code = objdump(tool, "-d", "--no-show-raw-insn", dll)
    if machine == "i386":
        found = [m.group(0).strip() for m in X87_OR_MMX.finditer(code)][:5]
        check(not found, f"no x87 or MMX instructions (found {found})")
    else:
        found = [m.group(0).strip() for m in ALIGNED_YMM_MEMORY.finditer(code)][:5]
        check(not found, f"no aligned 256-bit memory moves (found {found})")

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
