#pragma once

#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <map>
#include <string>

#include "bank/loader.h"
#include "bank/text_decode.h"

namespace zachet::testing {

// cp1251 bytes for a UTF-8 text, by inverting the program's own decoding table.
inline std::string ToCp1251(const std::string& utf8) {
    static const std::map<std::string, char> inverse = [] {
        std::map<std::string, char> m;
        for (int b = 0x80; b < 0x100; ++b) {
            std::string decoded;
            AppendCp1251AsUtf8(decoded, std::string(1, static_cast<char>(b)));
            m.emplace(decoded, static_cast<char>(b));
        }
        return m;
    }();
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Bytes that cannot start a UTF-8 sequence pass through as they are.
        const std::size_t len = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string ch = utf8.substr(i, len);
        if (len == 1) {
            out += ch;
        } else {
            const auto it = inverse.find(ch);
            out += it == inverse.end() ? '?' : it->second;
        }
        i += len;
    }
    return out;
}

// A scratch folder whose files hold exactly the bytes given.
class Files {
  public:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }

  private:
    QTemporaryDir dir_;
};

inline std::string ExamplePath(const char* name) {
    return std::string(ZACHET_EXAMPLES) + "/" + name;
}

}  // namespace zachet::testing
