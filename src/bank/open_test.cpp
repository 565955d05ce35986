/*
 * Turns a path, a byte string or a view fed piece by piece into either a loaded test with the
 * places of its fields or one Diagnostic. Each public function supplies a small lambda that feeds
 * the loader; the shared wrapper runs it, then checks the sums over the loaded counts and turns
 * exceptions into diagnostics. The sums come last because they need both the filled bank and its
 * map, so a failed load is reported before a sum out of range.
 */
#include "bank/open_test.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "bank/read_file.h"

namespace zachet {

namespace {

// One running sum the summary computes, with the count it adds and that count's place.
struct CountSum {
    // Both pointers must name the same field, one for its value in the bank and one for its place
    // in the map; otherwise the message would point at the wrong spot.
    Int16 Категория::*count;
    SourcePos SourceMap::Category::*pos;
    const char* what;
};

constexpr CountSum kStoredSum{&Категория::QuestionCount, &SourceMap::Category::questionCount,
                              "всего вопросов"};
constexpr CountSum kPlannedSum{&Категория::AskCount, &SourceMap::Category::askCount,
                               "всего задаваемых вопросов"};

// `load` fills the bank and returns the places of its fields, or why the file could not
// be read; the loader's own failures come as DiagnosticError.
template <typename Load>
std::variant<OpenedTest, Diagnostic> Open(Load load) {
    try {
        OpenedTest test;
        std::variant<SourceMap, Diagnostic> loaded = load(test.bank);
        if (auto* unread = std::get_if<Diagnostic>(&loaded)) {
            return *std::move(unread);
        }
        test.map = std::get<SourceMap>(std::move(loaded));
        if (auto failure = CheckCountSums(test.bank, test.map)) {
            return *std::move(failure);
        }
        return test;
    } catch (const DiagnosticError& e) {
        return e.Get();
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so it has to be caught before it to keep its own
        // severity.
        return Diagnostic{{}, Severity::NoMemory, "недостаточно памяти, чтобы открыть файл", {}};
    } catch (const std::exception&) {
        return Diagnostic{{}, Severity::Error, "файл не удалось прочитать", {}};
    }
}

}  // namespace

// Walks no further than the shorter of the bank and the map, so an index found in one is valid in
// the other. Ask counts of 20000, 10000 and 5000 reach 35000 at index 2, and the diagnostic then
// points at the third category's ask count. The stored sum is tried first and hides a failure of
// the planned one.
std::optional<Diagnostic> CheckCountSums(const TestBank& bank, const SourceMap& map) {
    // A loaded bank's stored sum never crosses (the load refuses it first); a bank built
    // another way may.
    const std::size_t n = std::min(CategoriesHeld(bank), map.categories.size());
    for (const CountSum& sum : {kStoredSum, kPlannedSum}) {
        const CategorySum total = SumOverCategories(bank.Categories.data(), n, sum.count);
        if (total.leftRangeAt != std::string::npos) {
            return Diagnostic{map.categories[total.leftRangeAt].*sum.pos,
                              Severity::Error,
                              SumOutOfRangeMessage(sum.what, total.leftAbove),
                              {}};
        }
    }
    return std::nullopt;
}

std::variant<OpenedTest, Diagnostic> OpenTestFile(const std::string& path) {
    // The empty function means that nobody watches the pieces; it is tested before each call.
    return OpenTestFile(path, {});
}

std::variant<OpenedTest, Diagnostic> OpenTestFile(
    const std::string& path, const std::function<void(std::string_view)>& seen) {
    return Open([&](TestBank& bank) -> std::variant<SourceMap, Diagnostic> {
        std::variant<OpenedFile, Diagnostic> opened = OpenFileForReading(PathFromUtf8(path));
        if (auto* unread = std::get_if<Diagnostic>(&opened)) {
            return *std::move(unread);
        }
        // The reader keeps a reference to the stream inside `opened`, and the lambdas refer to
        // both, so these locals must outlive the load.
        FileBytes file(std::get<OpenedFile>(opened).in);
        const auto more = [&](char* into, std::size_t n) {
            const std::size_t got = file.Read(into, n);
            if (seen) {
                seen(std::string_view(into, got));
            }
            return got;
        };
        // A read of 0 bytes can mean the end or a failure; the second function lets the loader
        // tell them apart.
        return LoadTestStream(
            bank, {more, [&] { return file.Failure(); }, std::get<OpenedFile>(opened).size});
    });
}

std::variant<OpenedTest, Diagnostic> OpenTestBytes(std::string bytes) {
    return Open([&](TestBank& bank) -> std::variant<SourceMap, Diagnostic> {
        return LoadTestBytes(bank, std::move(bytes));
    });
}

std::variant<OpenedTest, Diagnostic> OpenTestInWindows(std::string_view bytes,
                                                       std::size_t windowBytes) {
    return Open([&](TestBank& bank) -> std::variant<SourceMap, Diagnostic> {
        std::size_t at = 0;
        const auto more = [&](char* into, std::size_t n) {
            // `at` never passes the size, so the subtraction cannot wrap. Asked for 4 bytes at a
            // time, a view of 10 gives 4, 4, 2 and then 0.
            const std::size_t got = std::min(n, bytes.size() - at);
            std::copy_n(bytes.data() + at, got, into);
            at += got;
            return got;
        };
        return LoadTestStream(bank, {more, {}, bytes.size()}, windowBytes);
    });
}

}  // namespace zachet
