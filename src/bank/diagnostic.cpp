/*
 * Puts places and diagnostics into the Russian text shown to a user: test indices counted from 0
 * become numbers from 1, while file positions are printed as they stand.
 */
#include "bank/diagnostic.h"

#include <algorithm>

namespace zachet {

std::string DescribePlace(const TestPlace& place) {
    // A negative category decides alone: the question and the answer are then ignored.
    if (place.category < 0) {
        return "заголовок теста";
    }
    std::string s = "категория " + std::to_string(place.category + 1);
    if (place.question >= 0) {
        s += ", вопрос " + std::to_string(place.question + 1);
    }
    if (place.answer >= 0) {
        s += ", ответ " + std::to_string(place.answer + 1);
    }
    return s;
}

void SortByPlace(std::vector<Diagnostic>& diagnostics) {
    std::stable_sort(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.pos < b.pos; });
}

std::string FormatDiagnostic(const std::string& file, const Diagnostic& diagnostic) {
    std::string where = file;
    if (diagnostic.pos.line > 0) {
        where +=
            ":" + std::to_string(diagnostic.pos.line) + ":" + std::to_string(diagnostic.pos.column);
    }
    // NoMemory reads «ошибка» too, since Warning alone has a word of its own.
    const char* kind = diagnostic.severity == Severity::Warning ? "предупреждение" : "ошибка";
    return where + ": " + kind + ": " + diagnostic.message;
}

}  // namespace zachet
