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
    TstText& Question(std::string text, std::vector<AnswerSpec> answers);

    // UTF-8 without a mark, LF line ends.
    std::string Utf8() const;
    // cp1251 bytes, CR LF line ends: the file as teachers' editors save it.
    std::string Cp1251() const;

  private:
    struct CategorySpec {
        std::string name;
        bool inUse = true;
        int ask = 0;
        std::optional<int> declared;
        std::vector<std::pair<std::string, std::vector<AnswerSpec>>> questions;
    };
    std::string Write(const char* lineEnd) const;

    std::string name_ = "Тест";
    int minutes_ = 0;
    bool strict_ = false;
    std::array<int, 5> thresholds_{1, 2, 3, 4, 5};
    std::optional<int> declaredCategories_;
    std::vector<CategorySpec> categories_;
};

}  // namespace zachet::testing
