# What only the Windows build needs. Every executable carries a manifest that makes
# narrow strings UTF-8, so that Cyrillic file names and arguments reach the programs
# as they do on Linux.
if(NOT ZACHET_WINDOWS_QT)
    message(FATAL_ERROR "ZACHET_WINDOWS_QT names no Windows Qt: `make windows` builds one and "
                        "configures with it (cmake --preset windows, the folder in the environment)")
endif()
set(ZACHET_WINDOWS_DIR ${PROJECT_SOURCE_DIR}/packaging/windows)
target_sources(zachet_common INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${ZACHET_WINDOWS_DIR}/utf8-manifest.rc>)

# The tests run under the emulator (Wine), which hides QT_* variables from the program:
# WINE-prefixed copies reach it without the prefix.
# The offscreen platform on Windows reads its faces from one folder: Liberation, as the
# Linux window has them.
set(ZACHET_TEST_PLATFORM
    "QT_QPA_PLATFORM=offscreen;WINEQT_QPA_PLATFORM=offscreen;WINEQT_QPA_FONTDIR=/usr/share/fonts/truetype/liberation")

# The product's name, publisher and copyright in the programs' version information and in
# the installer, as a lab administrator reads them in «Приложения».
set(ZACHET_PRODUCT "Зачёт")
set(ZACHET_PUBLISHER "Разработчики программы «Зачёт»")
# The year is that of packaging/copyright.
set(ZACHET_COPYRIGHT "© 2026 ${ZACHET_PUBLISHER}")
set(ZACHET_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR})
foreach(part PATCH TWEAK)
    if(PROJECT_VERSION_${part} STREQUAL "")
        string(APPEND ZACHET_VERSION_COMMAS ",0")
    else()
        string(APPEND ZACHET_VERSION_COMMAS ",${PROJECT_VERSION_${part}}")
    endif()
endforeach()
configure_file(${ZACHET_WINDOWS_DIR}/installer-info.nsh.in
               ${PROJECT_BINARY_DIR}/generated/installer-info.nsh @ONLY)

# Gives a program its icon and version information; description is the file's purpose in
# Russian.
function(zachet_windows_resources target description icon_file)
    set(name ${target})
    set(icon ${PROJECT_SOURCE_DIR}/data/icons/windows/${icon_file})
    set(rc ${PROJECT_BINARY_DIR}/generated/${target}-version.rc)
    configure_file(${ZACHET_WINDOWS_DIR}/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()

# No link time in the programs' headers: the same sources give the same bytes.
target_link_options(zachet_common INTERFACE -Wl,--no-insert-timestamp)
