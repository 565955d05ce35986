#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "bank/test_bank.h"

namespace zachet::testing {

// One answer: its text and whether it is right.
using KeyedAnswer = std::pair<std::string, bool>;

Вопрос QuestionOf(const std::string& text, const std::vector<KeyedAnswer>& answers);

// Builds a bank in one expression, the counts kept consistent with the lists:
//   BankBuilder().Minutes(5).Category("a", 4, 2).Build()
class BankBuilder {
  public:
    BankBuilder& Name(std::string name);
    BankBuilder& Minutes(int minutes);
    BankBuilder& Strict(bool strict = true);
    BankBuilder& Thresholds(const std::array<int, 5>& thresholds);
    // A category of `stored` questions whose texts read "<name><i>" and whose answers
    // read "<question>/<k>", right where `correct` says. A negative `stored` is kept as
    // the count with no questions behind it.
    BankBuilder& Category(const std::string& name, int stored, int ask, bool inUse = true,
                          const std::vector<bool>& correct = {true, false, false});
    // A category that starts empty; Question() fills it.
    BankBuilder& EmptyCategory(const std::string& name, int ask, bool inUse = true);
    // A question added to the last category.
    BankBuilder& Question(const std::string& text, const std::vector<KeyedAnswer>& answers);
    TestBank Build() const { return bank_; }

  private:
    Категория& Last();
    TestBank bank_;
};

}  // namespace zachet::testing
