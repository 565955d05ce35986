# What only the Windows build needs. Every executable carries a manifest that makes
# narrow strings UTF-8, so that Cyrillic file names and arguments reach the programs
# as they do on Linux.
set(ZACHET_WINDOWS_DIR ${PROJECT_SOURCE_DIR}/packaging/windows)
target_sources(zachet_common INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${ZACHET_WINDOWS_DIR}/utf8-manifest.rc>)

# The tests run under the emulator (Wine), which hides QT_* variables from the program:
# WINE-prefixed copies reach it without the prefix.
# The offscreen platform on Windows reads its faces from one folder: Liberation, as the
# Linux window has them.
set(ZACHET_TEST_PLATFORM
    "QT_QPA_PLATFORM=offscreen;WINEQT_QPA_PLATFORM=offscreen;WINEQT_QPA_FONTDIR=/usr/share/fonts/truetype/liberation")
