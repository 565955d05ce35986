#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zachet {

struct CreateFailure {
    bool Exists = false;  // a file of that name is there already, and was left as it was
    std::string Reason;   // Russian: "нет прав на запись в папку"
};

// Writes `bytes` as the new file `name` in `folder`, whole or not at all, and never in
// place of a file already there. The bytes go to a hidden temporary file in the same
// folder (".name.tmp"), are flushed to the disk, and the file then takes its name
// without replacing one, so that a reader of the folder never meets half a record. A
// folder that lets one create files but not rename them (a strict drop folder) gets the
// file under its name at once, created exclusively; a reader then tells an unfinished
// one by its content. Blocks for as long as the file system does.
std::optional<CreateFailure> CreateFileDurably(const std::filesystem::path& folder,
                                               const std::string& name, std::string_view bytes);

}  // namespace zachet
