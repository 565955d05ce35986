#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace zachet {

// Why a file the tools make cannot go to path, in Russian, before anything is written:
// a folder, a device or a pipe, a write-protected file, a missing folder. A symbolic link
// stands for the file it leads to.
std::optional<std::string> WhyNotAnOutput(const std::string& path);

// Writes a whole file that the tools make (a converted test, a report): into a new file
// beside its target, flushed to the disk, then renamed over the target, so that a
// failure leaves no half file and the old one as it was. A symbolic link keeps leading
// to the file, now the new one; the new file takes the old one's permissions. A hard
// link to the old file keeps the old content. False, with why in Russian, when it could not.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& why);

// Why a write failed, by its error, in Russian: «нет места на диске», «нет прав на
// запись в папку «…»».
std::string WhyNotWritten(const std::error_code& ec, const std::filesystem::path& folder);

}  // namespace zachet
