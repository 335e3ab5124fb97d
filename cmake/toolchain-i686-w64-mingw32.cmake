# Cross build for 32-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-i686).
# The analysis objects get -msse2 -mfpmath=sse from FourierFlags, keyed on
# CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(FOURIER_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
