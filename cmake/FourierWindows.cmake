# fourier.dll for 32- and 64-bit Windows: the analysis objects and the entry
# point (src/module), linked with no C runtime, exporting "fourier" alone at
# ordinal 1; its import libraries and the ZIP package.
#
# The objects need nothing but the memory functions GCC may call on its own
# (memory.c), the stack probe for frames of 4 KB or more, and on i686 libgcc
# (64-bit division, its stack probe), whose members import nothing, so the
# DLL imports nothing: it needs no msvcrt, libgcc or libstdc++ DLL, not even
# KERNEL32. Any other call into a C runtime is an undefined symbol, which
# fails a PE link, and an import from a system DLL fails it too (the link
# script's ASSERT below).
#
# The image is made the way Windows toolchains make a DLL, and reproducibly:
# no COFF symbol table, no link time stamp, a fixed preferred base, the
# checksum ld computes, the WINDOWS subsystem, and no section that nothing
# reads (tests/windows/check_dll.py checks all of it).
include(GNUInstallDirs)
set(module_dir ${PROJECT_SOURCE_DIR}/src/module)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(link_def ${module_dir}/fourier-i686.def)
  set(import_def ${module_dir}/fourier-i686-import.def)
  set(llvm_dlltool_machine i386)
  set(arch_libraries "")
  # The image has no exception handlers (GNU ld cannot write a SafeSEH table).
  # 0x10000000: the preferred base MSVC gives a 32-bit DLL.
  set(arch_link_options LINKER:--no-seh LINKER:--image-base,0x10000000)
else()
  set(link_def ${module_dir}/fourier-x86_64.def)
  set(import_def ${link_def})
  set(llvm_dlltool_machine i386:x86-64)
  # libgcc's stack probe has no unwind data; this one, an archive linked
  # ahead of libgcc, takes its place (and like it, only if a frame needs it).
  enable_language(ASM)
  add_library(fourier_stack_probe STATIC ${module_dir}/stack_probe_x86_64.S)
  set(arch_libraries fourier_stack_probe)
  # 0x180000000: the preferred base MSVC gives a 64-bit DLL, above 4 GB.
  set(arch_link_options LINKER:--high-entropy-va LINKER:--image-base,0x180000000)
endif()

# The link script is ld's own default, taken from the linker at configure
# time, less the terminator it writes after the import descriptors: the DLL
# imports nothing, so the terminator alone would make an import directory
# (a writable .idata section) that lists nothing. Should an import ever
# appear, the ASSERT fails the link rather than leave its list unterminated.
execute_process(COMMAND ${CMAKE_C_COMPILER} -nostdlib -shared -Wl,--verbose
                OUTPUT_VARIABLE ld_verbose ERROR_QUIET)
string(REGEX MATCH "\n=+\n(.*)\n=+\n" ld_script "${ld_verbose}")
set(ld_script "${CMAKE_MATCH_1}")
set(import_terminator "LONG (0); LONG (0); LONG (0); LONG (0); LONG (0);")
string(FIND "${ld_script}" "${import_terminator}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the import list terminator is not in ld's linker script:\n${ld_script}")
endif()
string(REPLACE "${import_terminator}"
  "ASSERT (. == ADDR (.idata), \"fourier.dll imports nothing: no import list terminator\");"
  ld_script "${ld_script}")
set(link_script ${PROJECT_BINARY_DIR}/fourier_dll.ld)
file(CONFIGURE OUTPUT ${link_script} CONTENT "${ld_script}\n" @ONLY)

# A MODULE rather than a SHARED library: CMake then adds no --out-implib,
# whose import library offers the export undecorated, which stdcall callers
# (asking for _fourier@28) cannot link with. The import libraries are made
# below.
add_library(fourier_dll MODULE ${module_dir}/dll_entry.c ${module_dir}/memory.c ${link_def}
                               $<TARGET_OBJECTS:fourier_objects>)
set_source_files_properties(${module_dir}/memory.c PROPERTIES COMPILE_OPTIONS
  "-ffreestanding;$<$<C_COMPILER_ID:GNU>:-fno-tree-loop-distribute-patterns>")
set_target_properties(fourier_dll PROPERTIES
  OUTPUT_NAME fourier
  PREFIX ""
  SUFFIX ".dll"
  LINKER_LANGUAGE C
  LINK_DEPENDS "${link_def};${link_script}")
target_compile_options(fourier_dll PRIVATE ${FOURIER_ARITHMETIC_FLAGS} ${FOURIER_UNWIND_FLAGS})
target_link_options(fourier_dll PRIVATE
  -nostdlib
  LINKER:-T,${link_script}
  # A misdeclared (cdecl) entry or export is a link error, not a silent
  # binding to the wrong convention: no stdcall fixup, and a missing entry
  # symbol (only a warning by default) fails the link.
  LINKER:--disable-stdcall-fixup
  LINKER:--fatal-warnings
  LINKER:--dynamicbase LINKER:--nxcompat
  # As Windows toolchains make a DLL: no COFF symbol table (the loader reads
  # none), the WINDOWS subsystem, and OS and subsystem version 6.0 as MSVC
  # writes them, which Windows 7 (6.1) to 11 load.
  LINKER:--strip-all
  LINKER:--subsystem,windows:6.0
  LINKER:--major-os-version,6 LINKER:--minor-os-version,0
  # Reproducible: no link time in the file header or the export directory,
  # and a fixed preferred base (above), where ld would otherwise derive one
  # from the output path. ld writes the image checksum.
  LINKER:--no-insert-timestamp
  ${arch_link_options})
# The toolchain's default libraries (-lkernel32 -luser32 ...) end the link
# line, as for every program: nothing is taken from them, or the ASSERT fails.
target_link_libraries(fourier_dll PRIVATE ${arch_libraries} gcc)

# Import libraries for hosts that link against the DLL: libfourier.dll.a for
# MinGW, fourier.lib for MSVC-style linkers. From the same .def, -k binds the
# decorated _fourier@28 that fourier.h makes callers use to the bare export.
find_program(FOURIER_LLVM_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool REQUIRED)
if(NOT CMAKE_DLLTOOL)
  message(FATAL_ERROR "dlltool not found: set CMAKE_DLLTOOL")
endif()
set(import_dir ${PROJECT_BINARY_DIR}/lib)
set(mingw_import_lib ${import_dir}/libfourier.dll.a)
set(msvc_import_lib ${import_dir}/fourier.lib)
file(MAKE_DIRECTORY ${import_dir})
# Run where they are written: dlltool names its symbols after the output path.
# Both archives are reproducible: no time stamps, owners or modes of the build
# (GNU dlltool asked explicitly, whatever binutils was configured with).
add_custom_command(OUTPUT ${mingw_import_lib} ${msvc_import_lib}
  COMMAND ${CMAKE_DLLTOOL} --deterministic-libraries -k -d ${import_def} -D fourier.dll
          -l libfourier.dll.a
  COMMAND ${FOURIER_LLVM_DLLTOOL} -m ${llvm_dlltool_machine} -k -d ${import_def} -D fourier.dll
          -l fourier.lib
  WORKING_DIRECTORY ${import_dir}
  DEPENDS ${import_def}
  COMMENT "Writing the import libraries of fourier.dll"
  VERBATIM)
add_custom_target(fourier_import_libs ALL DEPENDS ${mingw_import_lib} ${msvc_import_lib})

# What a host links: fourier::fourier, as in the native build.
add_library(fourier SHARED IMPORTED GLOBAL)
set_target_properties(fourier PROPERTIES
  IMPORTED_LOCATION ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/fourier.dll
  IMPORTED_IMPLIB ${mingw_import_lib}
  INTERFACE_INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/include)
add_dependencies(fourier fourier_dll fourier_import_libs)
add_library(fourier::fourier ALIAS fourier)

# Installed, and packed by CPack into a ZIP: the DLL, the header, both import
# libraries, the .def they were made from (for hosts that make their own), the
# license and a short readme at the top.
install(TARGETS fourier_dll LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/fourier.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${mingw_import_lib} ${msvc_import_lib} DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${import_def} DESTINATION ${CMAKE_INSTALL_LIBDIR} RENAME fourier.def)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${module_dir}/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)  # fourier-<version>-win32.zip or -win64.zip
include(CPack)
