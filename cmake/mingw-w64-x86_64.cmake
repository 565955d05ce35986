# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, the posix-threads variant
# (the win32 variant has no std::thread, which Qt needs). Used both for Qt itself and for
# the program; ZACHET_WINDOWS_QT names the Qt built for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZACHET_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZACHET_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZACHET_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZACHET_MINGW_TRIPLE}-windres)

# Libraries and packages come from the MinGW sysroot and from the Windows Qt; programs
# (moc, rcc, uic) from the host, which Qt finds through QT_HOST_PATH.
set(CMAKE_FIND_ROOT_PATH /usr/${ZACHET_MINGW_TRIPLE})
if(ZACHET_WINDOWS_QT)
    list(APPEND CMAKE_FIND_ROOT_PATH ${ZACHET_WINDOWS_QT})
    list(APPEND CMAKE_PREFIX_PATH ${ZACHET_WINDOWS_QT})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
