#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "bank_builder.h"

namespace zachet::testing {

// The text of a .tst file, written field by field as the loader reads it:
//   TstText().Minutes(5).Category("C", true, 1).Question("Q", {{"A", true}}).Utf8()
// The counts are written from what was added unless a test overrides them.
class TstText {
  public:
    TstText& Name(std::string name);
    TstText& Minutes(int minutes);
    TstText& Strict(bool strict = true);
    TstText& Thresholds(const std::array<int, 5>& thresholds);
    // Writes this instead of the number of categories added.
    TstText& DeclaredCategories(int count);
    TstText& Category(std::string name, bool inUse, int ask);
    // Writes this instead of the number of questions added to the last category.
    TstText& DeclaredQuestions(int count);
    TstText& Question(std::string text, std::vector<KeyedAnswer> answers);

    // UTF-8 without a mark, LF line ends.
    std::string Utf8() const;
    // cp1251 bytes, CR LF line ends: the file as teachers' editors save it.
    std::string Cp1251() const;
    // UTF-16 with its mark, CR LF line ends: Notepad's «Юникод» (little-endian) and
    // «Юникод big endian».
    std::string Utf16(bool bigEndian = false) const;

  private:
    struct CategoryFields {
        std::string name;
        bool inUse = true;
        int ask = 0;
        std::optional<int> declared;
        std::vector<std::pair<std::string, std::vector<KeyedAnswer>>> questions;
    };
    std::string Write(const char* lineEnd) const;

    std::string name_ = "Тест";
    int minutes_ = 0;
    bool strict_ = false;
    std::array<int, 5> thresholds_{1, 2, 3, 4, 5};
    std::optional<int> declaredCategories_;
    std::vector<CategoryFields> categories_;
};

// A UTF-8 text as UTF-16 bytes, with or without the byte-order mark.
std::string Utf16Bytes(const std::string& utf8, bool bigEndian, bool mark = true);

}  // namespace zachet::testing
