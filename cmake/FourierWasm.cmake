# The WebAssembly modules: fourier.wasm (the scalar variant) and
# fourier-simd.wasm (the SIMD128 variant), each the library alone,
# linked by wasm-ld with no C library: they import nothing and export
# fourier, fourier_range, fourier_detrend and their memory. The host places
# the arrays in that memory beyond its initial size (which holds the stack,
# first, and the kernel's tables), growing it as needed. wasm-ld refuses undefined symbols,
# so a call of a mathematics function or of compiler-rt's soft-float long
# double would stop the link: the modules hold the library's own arithmetic
# alone.
#
# fourier_static and fourier_simd_static, the same objects as archives, link
# the test programs (with emscripten's C library, run under node).
find_program(FOURIER_WASM_LD NAMES wasm-ld-14 wasm-ld REQUIRED)

add_library(fourier_static STATIC $<TARGET_OBJECTS:fourier_objects>)
target_include_directories(fourier_static PUBLIC ${PROJECT_SOURCE_DIR}/include)
add_library(fourier::fourier_static ALIAS fourier_static)

# Baseline SIMD128 has no fused multiply-add; relaxed SIMD is never enabled,
# since whether its madd fuses is up to the engine.
set(FOURIER_WASM_SIMD_FLAGS -msimd128)
get_target_property(fourier_library_sources fourier_objects SOURCES)
add_library(fourier_simd_objects OBJECT ${fourier_library_sources} src/analysis/analyse_wasm128.cpp)
target_include_directories(fourier_simd_objects
  PUBLIC ${PROJECT_SOURCE_DIR}/include
  PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(fourier_simd_objects PRIVATE FOURIER_BUILDING FOURIER_WASM_SIMD128)
target_compile_options(fourier_simd_objects PRIVATE ${FOURIER_ARITHMETIC_FLAGS}
  "$<$<COMPILE_LANGUAGE:CXX>:${FOURIER_FREESTANDING_FLAGS}>" ${FOURIER_WARNING_FLAGS}
  ${FOURIER_WASM_SIMD_FLAGS})
set_target_properties(fourier_simd_objects PROPERTIES
  C_VISIBILITY_PRESET hidden
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
add_library(fourier_simd_static STATIC $<TARGET_OBJECTS:fourier_simd_objects>)
target_include_directories(fourier_simd_static PUBLIC ${PROJECT_SOURCE_DIR}/include)

# The stack comes first, so that an overflow traps instead of overwriting the
# tables; 1 MiB is far more than a call uses.
set(FOURIER_WASM_LINK_FLAGS --no-entry --stack-first -z stack-size=1048576 --strip-all
    --export=fourier --export=fourier_range --export=fourier_detrend)
# Linked into the staged npm package (js/CMakeLists.txt).
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(FOURIER_WASM_MODULES ${PROJECT_BINARY_DIR}/package/fourier.wasm
    ${PROJECT_BINARY_DIR}/package/fourier-simd.wasm)
foreach(form scalar simd)
  if(form STREQUAL "scalar")
    set(archive fourier_static)
    list(GET FOURIER_WASM_MODULES 0 module)
  else()
    set(archive fourier_simd_static)
    list(GET FOURIER_WASM_MODULES 1 module)
  endif()
  add_custom_command(OUTPUT ${module}
    COMMAND ${FOURIER_WASM_LD} ${FOURIER_WASM_LINK_FLAGS} --whole-archive $<TARGET_FILE:${archive}>
            -o ${module}
    DEPENDS ${archive}
    COMMENT "Linking the WebAssembly module ${module}"
    VERBATIM)
endforeach()
add_custom_target(fourier_wasm_modules ALL DEPENDS ${FOURIER_WASM_MODULES})

# fourier-io.wasm: the command-line tool's reader and writers (src/cli) for
# the package's readSamples() and its page, so that they read and write as
# the tool does. A standalone module of emscripten's C library: it imports
# WASI's fd_write (the tool's stderr, which the package keeps as messages)
# and the few calls the C library's start-up asks for, which the package
# provides (js/io.js). The tool's main() is not linked in, and its threads
# are one (js/io/one_thread.c): the package's workers run the analysis.
set(FOURIER_CLI_DIR ${PROJECT_SOURCE_DIR}/src/cli)
# Every file of the tool but its main() (included by fourier_io.c) and its
# threads.
file(GLOB fourier_cli_sources CONFIGURE_DEPENDS ${FOURIER_CLI_DIR}/*.c)
list(REMOVE_ITEM fourier_cli_sources ${FOURIER_CLI_DIR}/fourier-analyse.c ${FOURIER_CLI_DIR}/jobs.c)
add_executable(fourier_io ${PROJECT_SOURCE_DIR}/js/io/fourier_io.c
  ${PROJECT_SOURCE_DIR}/js/io/one_thread.c ${fourier_cli_sources})
target_include_directories(fourier_io PRIVATE ${FOURIER_CLI_DIR})
target_link_libraries(fourier_io PRIVATE fourier_static)
target_compile_definitions(fourier_io PRIVATE FOURIER_VERSION="${PROJECT_VERSION}")
target_compile_options(fourier_io PRIVATE ${FOURIER_ARITHMETIC_FLAGS} -Wall)
target_link_options(fourier_io PRIVATE -sSTANDALONE_WASM=1 --no-entry -sALLOW_MEMORY_GROWTH=1
  -sMAXIMUM_MEMORY=4GB)
set_target_properties(fourier_io PROPERTIES
  C_STANDARD 99
  C_STANDARD_REQUIRED ON
  C_EXTENSIONS OFF
  OUTPUT_NAME fourier-io
  SUFFIX .wasm
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/package)
