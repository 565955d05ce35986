#include "check/check_report.h"

#include <new>
#include <nlohmann/json.hpp>

#include "bank/bank_check.h"
#include "bank/info_text.h"

namespace zachet {

namespace {

// The whole test as JSON, written straight into one string in the layout of a two-space
// dump: a tree of the whole bank would take several times the file, and freeing a large
// tree allocates, so that running out of memory there could not be reported.
class JsonWriter {
  public:
    // Counting only measures what would be written, so that the string is made once at its
    // size: grown by doubling, the old and the new copy would be held together.
    explicit JsonWriter(bool counting) : counting_(counting) {}
    void Reserve(std::size_t size) { out_.reserve(size); }
    std::size_t Size() const { return counting_ ? size_ : out_.size(); }
    std::string Take() { return std::move(out_); }

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(const char* key) {
        Element();
        Put("\"");
        Put(key);
        Put("\": ");
        keyed_ = true;
    }
    // Strict, as nlohmann is: a text that is not UTF-8 throws.
    void String(std::string_view text) {
        Element();
        Put(nlohmann::json(text).dump());
    }
    void Number(long value) {
        Element();
        Put(std::to_string(value));
    }
    void Bool(bool value) {
        Element();
        Put(value ? "true" : "false");
    }

  private:
    void Put(std::string_view text) {
        if (counting_) {
            size_ += text.size();
        } else {
            out_ += text;
        }
    }
    void Open(char bracket) {
        Element();
        Put({&bracket, 1});
        ++depth_;
        empty_ = true;
    }
    void Close(char bracket) {
        --depth_;
        if (!empty_) {
            Put("\n");
            Indent();
        }
        Put({&bracket, 1});
        empty_ = false;
    }
    // Before a value: after its key nothing, otherwise the separator and the indent.
    void Element() {
        if (keyed_) {
            keyed_ = false;
            return;
        }
        if (depth_ == 0) {
            return;
        }
        Put(empty_ ? "\n" : ",\n");
        Indent();
        empty_ = false;
    }
    void Indent() {
        if (counting_) {
            size_ += 2 * depth_;
        } else {
            out_.append(2 * depth_, ' ');
        }
    }

    bool counting_;
    std::size_t size_ = 0;
    std::string out_;
    std::size_t depth_ = 0;
    bool empty_ = true;
    bool keyed_ = false;
};

void WriteBank(JsonWriter& w, const TestBank& bank, const std::string* file) {
    w.BeginObject();
    if (file) {
        w.Key("file");
        w.String(*file);
    }
    w.Key("testName");
    w.String(bank.TestName);
    w.Key("timeLimitMinutes");
    w.Number(bank.TimeLimitMinutes);
    w.Key("strictMode");
    w.Bool(bank.StrictMode);
    w.Key("gradeThresholds");
    w.BeginArray();
    for (const Int16 threshold : bank.GradeThresholds) {
        w.Number(threshold);
    }
    w.EndArray();
    w.Key("categories");
    w.BeginArray();
    for (std::size_t c = 0; c < CategoriesHeld(bank); ++c) {
        const Категория& cat = bank.Categories[c];
        w.BeginObject();
        w.Key("name");
        w.String(cat.Name);
        w.Key("inUse");
        w.Bool(cat.InUse);
        w.Key("askCount");
        w.Number(cat.AskCount);
        w.Key("questions");
        w.BeginArray();
        for (const Вопрос& q : cat.Questions) {
            w.BeginObject();
            w.Key("text");
            w.String(q.Text);
            w.Key("answers");
            w.BeginArray();
            for (std::size_t k = 0; k < q.Answers.size() && k < q.Correct.size(); ++k) {
                w.BeginObject();
                w.Key("text");
                w.String(q.Answers[k]);
                w.Key("correct");
                w.Bool(q.Correct[k]);
                w.EndObject();
            }
            w.EndArray();
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

std::string BankJson(const TestBank& bank, const std::string* file) {
    JsonWriter measure(true);
    WriteBank(measure, bank, file);
    JsonWriter w(false);
    w.Reserve(measure.Size());
    WriteBank(w, bank, file);
    return w.Take();
}

}  // namespace

FileReport ReportTest(const std::string& file, std::variant<OpenedTest, Diagnostic> opened,
                      bool json, bool withFileKey) {
    FileReport report;
    try {
        if (const auto* failure = std::get_if<Diagnostic>(&opened)) {
            report.verdict = failure->severity == Severity::NoMemory ? CheckVerdict::NotChecked
                                                                     : CheckVerdict::Refused;
            report.diagnostics.push_back(FormatDiagnostic(file, *failure));
            return report;
        }
        const auto& [bank, map] = std::get<OpenedTest>(opened);
        for (const Diagnostic& w : CheckBank(bank, map)) {
            report.diagnostics.push_back(FormatDiagnostic(file, w));
        }
        // The info panel's lines: the name, then the summary below it.
        const auto lines = TestInfoTexts(bank);
        report.testName = lines.front();
        report.summary.assign(lines.begin() + 1, lines.end());
        if (json) {
            // Strict: every text of a bank is valid UTF-8, and anything else is a fault.
            report.json = BankJson(bank, withFileKey ? &file : nullptr);
        }
    } catch (const std::bad_alloc&) {
        report = {};
        report.verdict = CheckVerdict::NotChecked;
        report.diagnostics.push_back(FormatDiagnostic(
            file, {{}, Severity::NoMemory, "недостаточно памяти, чтобы проверить файл", {}}));
    }
    return report;
}

std::string IndentJson(const std::string& object) {
    // Line ends inside JSON strings are escaped, so every raw one starts a new line.
    std::string out = "  ";
    for (const char c : object) {
        out += c;
        if (c == '\n') {
            out += "  ";
        }
    }
    return out;
}

}  // namespace zachet
