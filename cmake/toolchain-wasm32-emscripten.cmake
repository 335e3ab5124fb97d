# Cross build for WebAssembly (wasm32) with Debian's emscripten, offline with
# its shipped, prebuilt cache. Its test programs run under node
# (CMAKE_CROSSCOMPILING_EMULATOR, set by the preset).
#
# Emscripten's platform file calls the processor x86 unless told otherwise,
# which would build the x86 variants and their -msse2: wasm32 keeps the
# library on its portable code (FourierFlags.cmake).
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)
# emcc's link step runs node scripts that need Debian's node modules (acorn).
set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
