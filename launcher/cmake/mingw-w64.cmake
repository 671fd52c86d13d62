# Cross-builds the Windows console program with Debian's mingw-w64 (POSIX
# thread model, which std::thread needs). Everything the program links is
# static, so the .exe runs beside nothing but the system's own DLLs.
#
# Boost is header-only here, but the host's include folder must not leak into
# the cross compiler (its glibc headers would shadow mingw's): pass
# -DBoost_INCLUDE_DIR=<a folder holding only boost/>.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
if(Boost_INCLUDE_DIR)
  list(APPEND CMAKE_FIND_ROOT_PATH "${Boost_INCLUDE_DIR}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host's BoostConfig.cmake describes host libraries; only the headers
# are wanted.
set(Boost_NO_BOOST_CMAKE ON)
set(Boost_NO_SYSTEM_PATHS ON)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Symbols only make the handed-out file bigger.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
