# Cross build of the Windows console program with Debian's mingw-w64 (x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKORVANE_TESTS=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KORVANE_MINGW_PREFIX x86_64-w64-mingw32)
# The posix thread flavour of the compiler: its libstdc++ has the complete thread support.
find_program(CMAKE_CXX_COMPILER NAMES ${KORVANE_MINGW_PREFIX}-g++-posix ${KORVANE_MINGW_PREFIX}-g++
             REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${KORVANE_MINGW_PREFIX}-gcc-posix ${KORVANE_MINGW_PREFIX}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${KORVANE_MINGW_PREFIX}-windres)

# Libraries and headers come from the mingw-w64 sysroot only; programs run on the build host.
set(CMAKE_FIND_ROOT_PATH /usr/${KORVANE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Boost is used header-only, so the host's headers serve the cross compiler too. They are
# reached through a directory holding nothing but a link to them: putting the host's
# /usr/include itself on the include path would let its C library headers shadow mingw's.
set(KORVANE_HOST_BOOST /usr/include/boost)
if(EXISTS "${KORVANE_HOST_BOOST}/version.hpp")
  set(korvane_boost_root "${CMAKE_BINARY_DIR}/host-boost")
  if(NOT EXISTS "${korvane_boost_root}/boost/version.hpp")
    file(MAKE_DIRECTORY "${korvane_boost_root}")
    file(CREATE_LINK "${KORVANE_HOST_BOOST}" "${korvane_boost_root}/boost" SYMBOLIC)
  endif()
  set(Boost_INCLUDE_DIR "${korvane_boost_root}" CACHE PATH "Boost headers for the cross build")
  set(Boost_NO_BOOST_CMAKE ON CACHE BOOL "The host's Boost CMake package describes host libraries")
  set(Boost_NO_SYSTEM_PATHS ON CACHE BOOL "")
endif()

