#include "bank/open_test.h"

#include <new>
#include <optional>

namespace zachet {

namespace {

// One running sum the summary computes, with the count it adds and that count's place.
struct CountSum {
    Int16 Категория::*count;
    SourcePos SourceMap::Category::*pos;
    const char* what;
};

constexpr CountSum kStoredSum{&Категория::QuestionCount, &SourceMap::Category::questionCount,
                              "сумма вопросов"};
constexpr CountSum kPlannedSum{&Категория::AskCount, &SourceMap::Category::askCount,
                               "сумма задаваемых вопросов"};

// The first count at which a sum leaves the 16-bit range: where the summary would fail.
std::optional<OpenFailure> CheckSum(const TestBank& bank, const SourceMap& map,
                                    const CountSum& sum) {
    const std::size_t n = std::min(CategoriesHeld(bank), map.categories.size());
    long total = 0;
    for (std::size_t c = 0; c < n; ++c) {
        total += bank.Categories[c].*sum.count;
        const SourcePos pos = map.categories[c].*sum.pos;
        if (total > kInt16Max) {
            return OpenFailure{
                pos, std::string(sum.what) + " больше 32767, программа не сможет её показать"};
        }
        if (total < kInt16Min) {
            return OpenFailure{
                pos, std::string(sum.what) + " меньше -32768, программа не сможет её показать"};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<OpenFailure> CheckCountSums(const TestBank& bank, const SourceMap& map) {
    for (const CountSum& sum : {kStoredSum, kPlannedSum}) {
        if (auto failure = CheckSum(bank, map, sum)) {
            return failure;
        }
    }
    return std::nullopt;
}

std::variant<OpenedTest, OpenFailure> OpenTestFile(const std::string& path) {
    try {
        OpenedTest test;
        test.map = LoadTestFile(test.bank, path);
        if (auto failure = CheckCountSums(test.bank, test.map)) {
            return *std::move(failure);
        }
        return test;
    } catch (const LoadError& e) {
        return OpenFailure{e.Position(), e.what()};
    } catch (const std::bad_alloc&) {
        return OpenFailure{{}, "недостаточно памяти, чтобы открыть файл"};
    } catch (const std::exception&) {
        return OpenFailure{{}, "файл не удалось прочитать"};
    }
}

}  // namespace zachet
