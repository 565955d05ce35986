#pragma once

#include <string>
#include <vector>

#include "report/results.h"

namespace zachet {

// What the report read from its folders: the records, in file-name order within each
// folder, and a warning for each file or folder it could not read.
struct FolderReading {
    std::vector<FoundRecord> records;
    std::vector<std::string> warnings;
};

// Reads every record file directly in each folder (not in folders inside it: a results
// folder is flat, and a copy kept in a folder inside would count twice). Other files are
// passed over in silence; a record that cannot be read is skipped with a warning that
// names its file and why, a record of an unknown version too. A folder named twice is
// read once. Folders are given as UTF-8.
FolderReading ReadRecordFolders(const std::vector<std::string>& folders);

}  // namespace zachet
