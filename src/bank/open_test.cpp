#include "bank/open_test.h"

#include <new>
#include <optional>
#include <stdexcept>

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
        if (total > kInt16Max || total < kInt16Min) {
            return OpenFailure{map.categories[c].*sum.pos,
                               SumOutOfRangeMessage(sum.what, total > 0)};
        }
    }
    return std::nullopt;
}

template <typename Load>
std::variant<OpenedTest, OpenFailure> Open(Load load) {
    try {
        OpenedTest test;
        test.map = load(test.bank);
        if (auto failure = CheckCountSums(test.bank, test.map)) {
            return *std::move(failure);
        }
        return test;
    } catch (const LoadError& e) {
        return OpenFailure{e.Position(), e.Message()};
    } catch (const std::bad_alloc&) {
        return OpenFailure{{}, "недостаточно памяти, чтобы открыть файл", true};
    } catch (const std::length_error&) {
        return OpenFailure{{}, "в файле есть текст длиннее 4 ГиБ: программа его не покажет"};
    } catch (const std::exception&) {
        return OpenFailure{{}, "файл не удалось прочитать"};
    }
}

}  // namespace

std::optional<OpenFailure> CheckCountSums(const TestBank& bank, const SourceMap& map) {
    // A loaded bank's stored sum never crosses (the load refuses it first); a bank built
    // another way may.
    for (const CountSum& sum : {kStoredSum, kPlannedSum}) {
        if (auto failure = CheckSum(bank, map, sum)) {
            return failure;
        }
    }
    return std::nullopt;
}

std::variant<OpenedTest, OpenFailure> OpenTestFile(const std::string& path,
                                                   const ReadSizes& sizes) {
    return Open([&](TestBank& bank) { return LoadTestFile(bank, path, sizes); });
}

std::variant<OpenedTest, OpenFailure> OpenTestStream(std::istream& in, const ReadSizes& sizes) {
    return Open([&](TestBank& bank) { return LoadTestStream(bank, in, sizes); });
}

}  // namespace zachet
