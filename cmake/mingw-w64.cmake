# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, whose libstdc++ has std::thread and std::mutex).
#
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DLAB_QT=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LAB_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LAB_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LAB_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${LAB_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LAB_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file that runs on any Windows: the C and C++ runtimes and winpthreads
# linked in, no DLL beside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
