# Cross build of zarvel.exe for 64-bit Windows with Debian's mingw-w64 compilers:
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DZARVEL_TESTS=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZARVEL_MINGW_PREFIX x86_64-w64-mingw32)
find_program(ZARVEL_MINGW_CXX NAMES ${ZARVEL_MINGW_PREFIX}-g++-posix ${ZARVEL_MINGW_PREFIX}-g++-win32
                                    ${ZARVEL_MINGW_PREFIX}-g++ REQUIRED)
find_program(ZARVEL_MINGW_CC NAMES ${ZARVEL_MINGW_PREFIX}-gcc-posix ${ZARVEL_MINGW_PREFIX}-gcc-win32
                                   ${ZARVEL_MINGW_PREFIX}-gcc REQUIRED)
set(CMAKE_CXX_COMPILER ${ZARVEL_MINGW_CXX})
set(CMAKE_C_COMPILER ${ZARVEL_MINGW_CC})
set(CMAKE_RC_COMPILER ${ZARVEL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZARVEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# One self-contained executable: no libgcc, libstdc++ or winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs the Windows test programs through wine when it is installed.
find_program(ZARVEL_WINE wine)
if(ZARVEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZARVEL_WINE})
endif()
