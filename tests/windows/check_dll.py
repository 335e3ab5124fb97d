#!/usr/bin/env python3
"""Checks a built fourier.dll as the Windows loader and a host see it.

  check_dll.py OBJDUMP fourier.dll i386|x86-64

The headers and tables, read with pefile: the machine; a DLL image
(characteristics) with ASLR and DEP (DllCharacteristics: DYNAMIC_BASE and
NX_COMPAT; HIGH_ENTROPY_VA on 64-bit; NO_SEH on 32-bit, which has no
handlers); the WINDOWS subsystem and OS/subsystem version 6.0, which
Windows 7 to 11 load; the sections, none writable (the module has no state)
and only .text executable; the data directories, which leave no room for
imports, TLS, resources, debug data or a load configuration; the export
table (base 1, one function, one name, "fourier" at ordinal 1, code and not
a forwarder); relocations that point into the image; no time stamps, no
COFF symbols, nothing after the last section, a correct checksum; on 64-bit,
unwind data for every function; and no warning from pefile.

The code, read with objdump: an entry point that returns TRUE (and pops its
12 bytes on 32-bit); no x87 or MMX instruction on 32-bit (the arithmetic is
SSE2, whatever precision a host has set); no aligned 256-bit move to or from
memory on 64-bit (the stack is only 16-byte aligned there).
"""
import re
import subprocess
import sys

import pefile

CODE = ["IMAGE_SCN_CNT_CODE", "IMAGE_SCN_MEM_EXECUTE", "IMAGE_SCN_MEM_READ"]
DATA = ["IMAGE_SCN_CNT_INITIALIZED_DATA", "IMAGE_SCN_MEM_READ"]
RELOC = DATA + ["IMAGE_SCN_MEM_DISCARDABLE"]

MACHINES = {
    "i386": {
        "machine": "IMAGE_FILE_MACHINE_I386", "magic": pefile.OPTIONAL_HEADER_MAGIC_PE,
        "characteristics": ["IMAGE_FILE_EXECUTABLE_IMAGE", "IMAGE_FILE_LINE_NUMS_STRIPPED",
                            "IMAGE_FILE_LOCAL_SYMS_STRIPPED", "IMAGE_FILE_32BIT_MACHINE",
                            "IMAGE_FILE_DEBUG_STRIPPED", "IMAGE_FILE_DLL"],
        "dll_characteristics": ["IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE",
                                "IMAGE_DLLCHARACTERISTICS_NX_COMPAT",
                                "IMAGE_DLLCHARACTERISTICS_NO_SEH"],
        "image_base": 0x10000000,
        "sections": [(".text", CODE), (".rdata", DATA), (".edata", DATA), (".reloc", RELOC)],
        "directories": ["IMAGE_DIRECTORY_ENTRY_EXPORT", "IMAGE_DIRECTORY_ENTRY_BASERELOC"],
        "relocation": "IMAGE_REL_BASED_HIGHLOW", "pointer_size": 4,
        "entry_return": r"ret\s+\$0xc",
    },
    "x86-64": {
        "machine": "IMAGE_FILE_MACHINE_AMD64", "magic": pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS,
        "characteristics": ["IMAGE_FILE_EXECUTABLE_IMAGE", "IMAGE_FILE_LINE_NUMS_STRIPPED",
                            "IMAGE_FILE_LOCAL_SYMS_STRIPPED", "IMAGE_FILE_LARGE_ADDRESS_AWARE",
                            "IMAGE_FILE_DEBUG_STRIPPED", "IMAGE_FILE_DLL"],
        "dll_characteristics": ["IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA",
                                "IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE",
                                "IMAGE_DLLCHARACTERISTICS_NX_COMPAT"],
        "image_base": 0x180000000,
        "sections": [(".text", CODE), (".rdata", DATA), (".pdata", DATA), (".xdata", DATA),
                     (".edata", DATA), (".reloc", RELOC)],
        "directories": ["IMAGE_DIRECTORY_ENTRY_EXPORT", "IMAGE_DIRECTORY_ENTRY_EXCEPTION",
                        "IMAGE_DIRECTORY_ENTRY_BASERELOC"],
        "relocation": "IMAGE_REL_BASED_DIR64", "pointer_size": 8,
        "entry_return": r"ret\s*$",
    },
}

# Windows 7 is version 6.1; a loader refuses an image whose subsystem version
# is above its own. 6.0 is what MSVC writes for both machines.
WINDOWS_VERSION = (6, 0)

# What the assembler and the linker put between functions.
PADDING = re.compile(r"(?:(?:data16|cs|ds)\s+)*(?:nop[wl]?\b.*|xchg\s+%ax,%ax|int3)")

X87_OR_MMX = re.compile(r"^\s*[0-9a-f]+:\s+(f[a-z0-9]+|emms)\b|%st\b|%st\(|%mm[0-7]\b", re.M)
ALIGNED_YMM_MEMORY = re.compile(
    r"^\s*[0-9a-f]+:\s+v(movap[sd]|movdqa(32|64)?|movnt(p[sd]|dq|dqa))\s+[^\n]*%ymm[^\n]*\(|"
    r"^\s*[0-9a-f]+:\s+v(movap[sd]|movdqa(32|64)?|movnt(p[sd]|dq|dqa))\s+[^\n]*\([^\n]*%ymm", re.M)


def flags(word, table, prefix):
    """The names of the one-bit flags of a pefile table that are set in word."""
    return sorted(name for name, value in table.items()
                  if isinstance(name, str) and name.startswith(prefix)
                  and value and value & (value - 1) == 0 and word & value)


def objdump(tool, *args):
    return subprocess.run([tool, *args], check=True, capture_output=True, text=True).stdout


def disassemble(tool, dll):
    """(address, instruction) for every instruction of the image's code."""
    code = objdump(tool, "-d", "--no-show-raw-insn", dll)
    return code, [(int(address, 16), text.strip())
                  for address, text in re.findall(r"^\s*([0-9a-f]+):\s+(.*)$", code, re.M)]


def empty_constructor_lists(text, pointer_size):
    """The byte range of ld's constructor and destructor lists in .text, if both
    are empty (-1, 0, -1, 0): with no C runtime nothing would run an entry."""
    lists = (b"\xff" * pointer_size + b"\0" * pointer_size) * 2
    at = text.find(lists)
    return range(at, at + len(lists)) if at >= 0 and text.count(lists) == 1 else None


def main():
    tool, dll, machine = sys.argv[1:4]
    want = MACHINES[machine]
    failures = []

    def check(ok, what):
        print(("ok      " if ok else "FAILED  ") + what)
        if not ok:
            failures.append(what)

    pe = pefile.PE(dll)
    file_header, optional = pe.FILE_HEADER, pe.OPTIONAL_HEADER

    check(file_header.Machine == pefile.MACHINE_TYPE[want["machine"]], f"machine {want['machine']}")
    check(optional.Magic == want["magic"], f"optional header magic {want['magic']:#x}")
    found = flags(file_header.Characteristics, pefile.IMAGE_CHARACTERISTICS, "IMAGE_FILE_")
    check(found == sorted(want["characteristics"]), f"characteristics: a DLL image (found {found})")
    found = flags(optional.DllCharacteristics, pefile.DLL_CHARACTERISTICS,
                  "IMAGE_DLLCHARACTERISTICS_")
    check(found == sorted(want["dll_characteristics"]), f"DllCharacteristics {found}")
    check(optional.ImageBase == want["image_base"], f"preferred base {optional.ImageBase:#x}")
    check(optional.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
          f"subsystem WINDOWS (found {optional.Subsystem})")
    os_version = (optional.MajorOperatingSystemVersion, optional.MinorOperatingSystemVersion)
    subsystem_version = (optional.MajorSubsystemVersion, optional.MinorSubsystemVersion)
    check(os_version == WINDOWS_VERSION and subsystem_version == WINDOWS_VERSION,
          f"OS version {os_version}, subsystem version {subsystem_version}: "
          "Windows 7 to 11 load it")

    sections = [(section.Name.rstrip(b"\0").decode(), section) for section in pe.sections]
    check([name for name, _ in sections] == [name for name, _ in want["sections"]],
          f"sections {[name for name, _ in sections]}")
    for name, section in sections:
        found = flags(section.Characteristics, pefile.SECTION_CHARACTERISTICS, "IMAGE_SCN_")
        check(found == sorted(dict(want["sections"]).get(name, [])), f"section {name}: {found}")
    writable = [name for name, section in sections if section.IMAGE_SCN_MEM_WRITE]
    check(not writable, f"no writable section, so none writable and executable (found {writable})")

    present = [entry.name for entry in optional.DATA_DIRECTORY
               if entry.VirtualAddress or entry.Size]
    check(present == want["directories"], f"data directories {present}")
    check(not hasattr(pe, "DIRECTORY_ENTRY_IMPORT")
          and not hasattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT"),
          "imports nothing: no import or delay-load directory, not even KERNEL32.dll")
    check(not hasattr(pe, "DIRECTORY_ENTRY_TLS"), "no TLS directory")

    text = dict(sections)[".text"]
    code_range = range(text.VirtualAddress, text.VirtualAddress + text.Misc_VirtualSize)
    exports = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    check(exports is not None and exports.name == b"fourier.dll", "export directory of fourier.dll")
    if exports is not None:
        directory = exports.struct
        check(directory.Base == 1, f"ordinal base {directory.Base}")
        check(directory.NumberOfFunctions == 1 and directory.NumberOfNames == 1,
              f"{directory.NumberOfFunctions} function(s), {directory.NumberOfNames} name(s)")
        found = [(symbol.name, symbol.ordinal) for symbol in exports.symbols]
        check(found == [(b"fourier", 1)], f"the one name is fourier at ordinal 1 (found {found})")
        check(all(symbol.forwarder is None and symbol.address in code_range
                  for symbol in exports.symbols),
              "ordinal 1 is code in .text, not a forwarder")
        check(directory.TimeDateStamp == 0,
              f"export directory time stamp {directory.TimeDateStamp:#x}")

    relocations = [entry for block in getattr(pe, "DIRECTORY_ENTRY_BASERELOC", [])
                   for entry in block.entries
                   if entry.type != pefile.RELOCATION_TYPE["IMAGE_REL_BASED_ABSOLUTE"]]
    kinds = {pefile.RELOCATION_TYPE[entry.type] for entry in relocations}
    check(relocations and kinds == {want["relocation"]},
          f"{len(relocations)} base relocations {sorted(kinds)}")
    read = pe.get_dword_at_rva if want["pointer_size"] == 4 else pe.get_qword_at_rva
    outside = [hex(entry.rva) for entry in relocations
               if not 0 <= read(entry.rva) - optional.ImageBase < optional.SizeOfImage]
    check(not outside, f"every relocated pointer points into the image (not at {outside[:5]})")

    check(file_header.TimeDateStamp == 0, f"file header time stamp {file_header.TimeDateStamp:#x}")
    check(file_header.PointerToSymbolTable == 0 and file_header.NumberOfSymbols == 0,
          f"no COFF symbol table (found {file_header.NumberOfSymbols} symbols)")
    check(pe.get_overlay_data_start_offset() is None, "nothing after the last section")
    check(optional.CheckSum != 0 and optional.CheckSum == pe.generate_checksum(),
          f"checksum {optional.CheckSum:#x}, computed {pe.generate_checksum():#x}")

    lists = empty_constructor_lists(pe.get_data(text.VirtualAddress, text.Misc_VirtualSize),
                                    want["pointer_size"])
    check(lists is not None, "no static constructors or destructors: ld's lists of them are empty")

    code, instructions = disassemble(tool, dll)
    if machine == "x86-64":
        functions = [(entry.struct.BeginAddress, entry.struct.EndAddress, entry)
                     for entry in getattr(pe, "DIRECTORY_ENTRY_EXCEPTION", [])]
        ordered = all(end <= next_begin
                      for (_, end, _), (next_begin, _, _) in zip(functions, functions[1:]))
        inside = all(begin < end and begin in code_range and end - 1 in code_range
                     for begin, end, _ in functions)
        check(functions and ordered and inside,
              f".pdata: {len(functions)} functions, in order, in .text")
        check(all(getattr(entry, "unwindinfo", None) is not None
                  and entry.unwindinfo.Version in (1, 2) for _, _, entry in functions),
              "every .pdata entry has unwind information")
        covered = [range(begin, end) for begin, end, _ in functions]
        if lists is not None:
            covered.append(range(text.VirtualAddress + lists.start,
                                 text.VirtualAddress + lists.stop))
        uncovered = [f"{address - optional.ImageBase:#x}: {instruction}"
                     for address, instruction in instructions
                     if not any(address - optional.ImageBase in span for span in covered)
                     and not PADDING.fullmatch(instruction)]
        check(not uncovered,
              f"every instruction outside padding has unwind data (not {uncovered[:5]})")

    warnings = pe.get_warnings()
    check(not warnings, f"pefile reads it without warnings (found {warnings[:5]})")

    start = optional.ImageBase + optional.AddressOfEntryPoint
    entry = [instruction for address, instruction in instructions if address >= start][:2]
    check(optional.AddressOfEntryPoint in code_range and len(entry) == 2
          and re.fullmatch(r"mov\s+\$0x1,%eax", entry[0]) is not None
          and re.match(want["entry_return"], entry[1]) is not None,
          "entry point: mov $1, %eax; " + ("ret $12" if machine == "i386" else "ret"))

    if machine == "i386":
        found = [m.group(0).strip() for m in X87_OR_MMX.finditer(code)][:5]
        check(not found, f"no x87 or MMX instructions (found {found})")
    else:
        found = [m.group(0).strip() for m in ALIGNED_YMM_MEMORY.finditer(code)][:5]
        check(not found, f"no aligned 256-bit memory moves (found {found})")

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
