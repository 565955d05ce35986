#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace zachet {

// Creates the file at path, which must not exist yet (a name already taken fails with
// std::errc::file_exists, whatever stands there), writes the whole of bytes to it and
// flushes it to the disk. The error of the first call that failed, with errno's values;
// the file is removed then. One small file for each system.
std::error_code WriteNewFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zachet
