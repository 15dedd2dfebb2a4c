# Shared part of the two mingw-w64 toolchains. Expects NORVIK_MINGW_TRIPLET.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER   ${NORVIK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NORVIK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${NORVIK_MINGW_TRIPLET}-windres)

# Windows dependencies are built by scripts/bootstrap into a cache outside the
# repository, one prefix per target triplet.
include(${CMAKE_CURRENT_LIST_DIR}/NorvikCache.cmake)
set(NORVIK_DEPS_PREFIX "${NORVIK_CACHE}/deps/${NORVIK_MINGW_TRIPLET}" CACHE PATH "Windows dependency prefix")

set(CMAKE_FIND_ROOT_PATH "${NORVIK_DEPS_PREFIX}" /usr/${NORVIK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test executables run under wine64; the wrapper picks the shared prefix and
# a display.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-exec")
