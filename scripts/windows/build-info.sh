# Sourced by the installer and test scripts: where the Windows build is, the Windows Qt it
# was configured with and the project's version, read from its CMake cache.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build-windows
qt=$(sed -n 's/^ZACHET_WINDOWS_QT:[A-Z]*=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
setup=$root/zachet-$version-setup.exe
