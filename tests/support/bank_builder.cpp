/*
 * Fills a TestBank step by step, each call returning the builder so that calls chain. Questions go
 * to the category added last, so a category has to come before the first Question(). The bank
 * stores counts beside its lists, and the calls that add to a list set its count too.
 */
#include "bank_builder.h"

#include <QTest>
#include <algorithm>
#include <stdexcept>

namespace zachet::testing {

// Answers and Correct run in parallel: entry k of Correct tells whether answer k is right.
Вопрос QuestionOf(const std::string& text, const std::vector<KeyedAnswer>& answers) {
    Вопрос q;
    q.Text = text;
    for (const auto& [answer, right] : answers) {
        q.Answers.emplace_back(answer);
        q.Correct.push_back(right);
    }
    q.AnswerCount = static_cast<Int16>(answers.size());
    return q;
}

BankBuilder& BankBuilder::Name(std::string name) {
    bank_.TestName = std::move(name);
    return *this;
}

BankBuilder& BankBuilder::Minutes(int minutes) {
    bank_.TimeLimitMinutes = static_cast<Int16>(minutes);
    return *this;
}

BankBuilder& BankBuilder::Strict(bool strict) {
    bank_.StrictMode = strict;
    return *this;
}

BankBuilder& BankBuilder::Thresholds(const std::array<int, 5>& thresholds) {
    for (std::size_t k = 0; k < thresholds.size(); ++k) {
        bank_.GradeThresholds[k] = static_cast<Int16>(thresholds[k]);
    }
    return *this;
}

// Category("a", 4, 2) with the default answers stores questions a0 to a3, and a0 gets the answers
// a0/0 (right), a0/1 and a0/2 (wrong).
BankBuilder& BankBuilder::Category(const std::string& name, int stored, int ask, bool inUse,
                                   const std::vector<bool>& correct) {
    EmptyCategory(name, ask, inUse);
    Категория& c = Last();
    for (int i = 0; i < stored; ++i) {
        std::vector<KeyedAnswer> answers;
        const std::string text = name + std::to_string(i);
        for (std::size_t k = 0; k < correct.size(); ++k) {
            answers.emplace_back(text + "/" + std::to_string(k), correct[k]);
        }
        c.Questions.push_back(QuestionOf(text, answers));
    }
    // Taken from the argument and not from the list: a stored of -1 skips the loop and leaves a
    // count of -1 over no questions.
    c.QuestionCount = static_cast<Int16>(stored);
    return *this;
}

BankBuilder& BankBuilder::EmptyCategory(const std::string& name, int ask, bool inUse) {
    Категория c;
    c.Name = name;
    c.AskCount = static_cast<Int16>(ask);
    c.InUse = inUse;
    bank_.Categories.push_back(std::move(c));
    bank_.CategoryCount = static_cast<Int16>(bank_.Categories.size());
    return *this;
}

BankBuilder& BankBuilder::Question(const std::string& text,
                                   const std::vector<KeyedAnswer>& answers) {
    Категория& c = Last();
    c.Questions.push_back(QuestionOf(text, answers));
    c.QuestionCount = static_cast<Int16>(c.Questions.size());
    return *this;
}

// The reference points into the vector of categories, so it holds only until another category is
// added. back() on an empty vector would be undefined, hence the throw.
Категория& BankBuilder::Last() {
    if (bank_.Categories.empty()) {
        throw std::logic_error("BankBuilder: a question needs a category first");
    }
    return bank_.Categories.back();
}

}  // namespace zachet::testing
