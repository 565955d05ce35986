# The version of Debian's headers, which the shim beside this file offers.
include(/usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake)
