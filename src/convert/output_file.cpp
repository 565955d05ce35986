#include "convert/output_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "bank/read_file.h"

namespace zachet {

namespace fs = std::filesystem;

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& why) {
    std::error_code ec;
    if (fs::is_directory(PathFromUtf8(path), ec)) {
        why = "это папка, а не файл";
        return false;
    }
    const std::string temporary = path + ".zachet-tmp";
    {
        std::ofstream out(PathFromUtf8(temporary), std::ios::binary | std::ios::trunc);
        out << bytes;
        out.close();
        if (!out) {
            fs::remove(PathFromUtf8(temporary), ec);
            why = "файл не записывается";
            return false;
        }
    }
    fs::rename(PathFromUtf8(temporary), PathFromUtf8(path), ec);
    if (ec) {
        fs::remove(PathFromUtf8(temporary), ec);
        why = "файл не записывается";
        return false;
    }
    return true;
}

}  // namespace zachet
