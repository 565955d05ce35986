/*
 * Writes test files into a temporary folder and builds paths to them and to the examples.
 */
#include "scratch_files.h"

#include <fstream>
#include <stdexcept>

namespace zachet::testing {

std::string ScratchFiles::Write(const std::string& name, const std::string& bytes) {
    const std::string path = Path(name);
    // Binary mode keeps Windows from turning LF into CR LF.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // A failed open shows up here too.
    if (!out) {
        throw std::runtime_error("cannot write scratch file " + path);
    }
    return path;
}

std::string ScratchFiles::Path(const std::string& name) const {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
}

std::string ExamplePath(const char* name) {
    return std::string(ZACHET_EXAMPLES) + "/" + name;
}

}  // namespace zachet::testing
