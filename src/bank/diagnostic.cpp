#include "bank/diagnostic.h"

namespace zachet {

std::string Diagnostic(const std::string& file, SourcePos pos, const std::string& kind,
                       const std::string& message) {
    std::string where = file;
    if (pos.line > 0) {
        where += ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column);
    }
    return where + ": " + kind + ": " + message;
}

}  // namespace zachet
