/*
 * Builds the whole results page as one string of HTML. ResultPage writes the head and the totals,
 * then calls VersionSection for each test version, which puts together the grade chart, the
 * attempts table and the questions table; the warnings come last. A version is paired with its
 * question wording by SHA-256, and without a match the questions table leaves out the wording
 * column. The helpers return finished markup, so text from records and test files is escaped where
 * it enters a cell or heading, not later. No state is kept between calls.
 */
#include "report/result_page.h"

#include <algorithm>
#include <string>

#include "bank/russian_number.h"
#include "report/result_text.h"

namespace zachet {

namespace {

constexpr const char* kStyle =
    R"(body{font-family:sans-serif;margin:1.5em;color:#222;max-width:75em}
h1{font-size:1.5em}h2{font-size:1.25em;margin-top:2em;border-bottom:1px solid #999}
h3{font-size:1.05em}.hash{color:#666;font-weight:normal;font-family:monospace}
table{border-collapse:collapse;margin:.5em 0}th,td{border:1px solid #bbb;padding:.25em .5em;
text-align:left;vertical-align:top}th{background:#eee}td.n{text-align:right}
tr.unfinished td{background:#fde2e2;font-weight:bold}.flag{color:#a00;font-weight:bold}
.text{white-space:pre-wrap;max-width:40em}ol{margin:.25em 0;padding-left:1.5em}
li.right{font-weight:bold}.note{color:#555}.warnings li{font-family:monospace}
)";

// After «из» a count takes the genitive: «из 1 попытки», «из 2 попыток», «из 21 попытки».
constexpr NounForms kOutOfAttempts{"попытки", "попыток", "попыток"};

// The hash must match exactly, letter case included. The result points into sources, so it holds
// only while that vector is alive and unchanged; nullptr means no file was given for this version.
const QuestionSource* SourceFor(const std::vector<QuestionSource>& sources,
                                const std::string& sha) {
    const auto it = std::find_if(sources.begin(), sources.end(),
                                 [&](const QuestionSource& s) { return s.sha256 == sha; });
    return it == sources.end() ? nullptr : &*it;
}

// Category and number count from one, as in the records: category 2, number 1 is
// Categories[1].Questions[0]. Both ends are checked because the numbers come from a record, not
// from this bank. A zero would pass the upper check alone and then index before the start.
const Вопрос* QuestionAt(const TestBank& bank, int category, int number) {
    if (category < 1 || static_cast<std::size_t>(category) > bank.Categories.size()) {
        return nullptr;
    }
    const auto& questions = bank.Categories[static_cast<std::size_t>(category - 1)].Questions;
    if (number < 1 || static_cast<std::size_t>(number) > questions.size()) {
        return nullptr;
    }
    return &questions[static_cast<std::size_t>(number - 1)];
}

// Takes plain text and escapes it. Markup passed here would show up as visible tags, which is why
// the wording and the flag cells write their own td.
std::string Cell(std::string_view text, bool number = false) {
    return std::string(number ? "<td class=\"n\">" : "<td>") + EscapeHtml(text) + "</td>";
}

std::string AttemptRows(const VersionReport& v) {
    std::string out =
        "<table><tr><th>Фамилия и имя</th><th>Группа</th><th>Начало</th><th>Оценка</th>"
        "<th>Верно</th><th>Задано</th><th>Время</th><th>Окончание</th><th>Компьютер</th></tr>\n";
    for (const Attempt* a : v.attempts) {
        const AttemptRecord& r = a->Known();
        // Without an end record there is no Asked to rely on, so the questions drawn at the start
        // are counted: an attempt with 20 drawn questions and no end shows «—», «—» and 20.
        const int asked = a->end ? r.Asked : static_cast<int>(r.Questions.size());
        // The highlight depends on Finished(), while the dashes below depend on whether there is
        // an end record; these are two separate tests.
        out += a->Finished() ? "<tr>" : "<tr class=\"unfinished\">";
        out += Cell(r.FirstName.empty() ? r.LastName : r.LastName + " " + r.FirstName);
        out += Cell(r.Group) + Cell(StartText(r.Started));
        out += Cell(a->end ? std::to_string(r.Grade) : "—", true);
        out += Cell(a->end ? std::to_string(r.CorrectCount) : "—", true);
        out += Cell(std::to_string(asked), true);
        out += Cell(DurationText(DurationSeconds(*a)), true) + Cell(EndText(*a)) + Cell(r.Machine);
        out += "</tr>\n";
    }
    return out + "</table>\n";
}

// Joins the remarks that apply with commas, such as «слишком лёгкий, различает наоборот». With
// none set the result is empty and the cell stays blank.
std::string Flags(const QuestionStats& q) {
    std::vector<std::string> flags;
    if (q.tooEasy) {
        flags.emplace_back("слишком лёгкий");
    }
    if (q.tooHard) {
        flags.emplace_back("слишком трудный");
    }
    if (q.negative) {
        flags.emplace_back("различает наоборот");
    }
    std::string out;
    for (const std::string& f : flags) {
        out += (out.empty() ? "" : ", ") + f;
    }
    return out;
}

// "№ 2 — 5, № 3 — 1": how often each answer was marked, for a question without its wording.
std::string MarkCounts(const QuestionStats& q) {
    std::string out;
    for (const auto& [answer, count] : q.marked) {
        out += (out.empty() ? "" : ", ") + std::string("№") + std::string(kNoBreakSpace) +
               std::to_string(answer) + " — " + MessageNumber(count);
    }
    return out.empty() ? "—" : out;
}

// Returns ready markup with the question and its answers already escaped, so the caller must not
// pass it through Cell.
std::string Wording(const Вопрос& question, const QuestionStats& q) {
    std::string out = "<div class=\"text\">" + EscapeHtml(question.Text) + "</div><ol>";
    for (std::size_t i = 0; i < question.Answers.size(); ++i) {
        // Correct may be shorter than Answers; an answer beyond its end is shown as not right
        // instead of being read out of range.
        const bool right = i < question.Correct.size() && question.Correct[i];
        // The marks are keyed by the answer's number from one, hence i + 1. An answer without an
        // entry was marked by nobody and shows 0.
        const auto it = q.marked.find(static_cast<int>(i + 1));
        const int marked = it == q.marked.end() ? 0 : it->second;
        out += std::string(right ? "<li class=\"right\">" : "<li>") + "<span class=\"text\">" +
               EscapeHtml(question.Answers[i]) + "</span>" + (right ? " (верный)" : "") +
               " — отмечен " + MessageNumber(marked) + "</li>";
    }
    return out + "</ol>";
}

// The header and the rows both test source, so that they agree on the number of columns: nine with
// the wording, eight without. A new column has to be added in both.
std::string QuestionRows(const VersionReport& v, const QuestionSource* source) {
    std::string out = "<table><tr><th>Категория</th><th>Вопрос</th>";
    if (source) {
        out += "<th>Текст и ответы (сколько раз отмечен)</th>";
    }
    out +=
        "<th>Задан</th><th>Верно</th><th>Лёгкость</th><th>Различение</th>"
        "<th>Отмечены ответы</th><th>Замечание</th></tr>\n";
    for (const QuestionStats& q : v.questions) {
        out +=
            "<tr>" + Cell(std::to_string(q.category), true) + Cell(std::to_string(q.number), true);
        if (source) {
            // Even with the right file a record may name a question that the bank does not hold.
            // The cell is still written, with a message, so that the later figures stay under
            // their headings.
            const Вопрос* question = QuestionAt(source->bank, q.category, q.number);
            out += question ? "<td>" + Wording(*question, q) + "</td>"
                            : Cell("нет такого вопроса в файле");
        }
        out += Cell(MessageNumber(q.answered), true) + Cell(MessageNumber(q.correct), true);
        out += Cell(FigureText(q.facility), true);
        // Discrimination may have no value; a dash keeps that apart from a real 0,00.
        out += Cell(q.discrimination ? FigureText(*q.discrimination) : "—", true);
        out += Cell(MarkCounts(q));
        out += "<td class=\"flag\">" + EscapeHtml(Flags(q)) + "</td></tr>\n";
    }
    return out + "</table>\n";
}

std::string VersionSection(const VersionReport& v, const QuestionSource* source) {
    // The version must have at least one attempt, since front() is taken unchecked. The test's
    // name and file name shown for the whole section are those of this first attempt.
    const AttemptRecord& r = v.attempts.front()->Known();
    std::string out = "<section>\n<h2>" + EscapeHtml(r.TestName) + " <span class=\"hash\">(" +
                      EscapeHtml(ShortHash(v.sha256)) + ")</span></h2>\n";
    out += "<p class=\"note\">Файл: " + EscapeHtml(r.TestFile) +
           ", SHA-256: <span class=\"hash\">" + EscapeHtml(v.sha256) + "</span></p>\n";
    out += "<h3>Оценки</h3>\n" + GradeChart(v.grades);
    // The noun agrees with the total after «из», not with the number analysed: 18 of 21 reads «18
    // из 21 попытки».
    out += "<p class=\"note\">По первой законченной попытке каждого ученика: " +
           MessageNumber(static_cast<long>(v.analysed.size())) + " из " +
           MessageNumber(static_cast<long>(v.attempts.size())) + " " +
           std::string(NounFor(static_cast<long>(v.attempts.size()), kOutOfAttempts)) + ".</p>\n";
    out += "<h3>Попытки</h3>\n" + AttemptRows(v);
    out += "<h3>Вопросы</h3>\n";
    // The hint about --questions stands only in the other branch: with no question figures there
    // is no table that wording could be added to.
    if (v.questions.empty()) {
        out += "<p>Нет законченных попыток.</p>\n";
    } else {
        if (!source) {
            out +=
                "<p class=\"note\">Тексты вопросов не показаны: для них нужен файл этой "
                "версии теста (параметр --questions).</p>\n";
        }
        out += QuestionRows(v, source);
    }
    return out + "</section>\n";
}

}  // namespace

// Works in one pass, so the ampersands it writes are not escaped again; calling it twice on the
// same text would do that. Both kinds of quote are replaced, so the result also fits inside an
// attribute value. Bytes of multi-byte UTF-8 characters match none of the cases and pass through
// unchanged.
std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string GradeChart(const std::array<int, 6>& grades) {
    constexpr int kBarWidth = 48;
    constexpr int kGap = 24;
    constexpr int kTop = 24;
    constexpr int kPlot = 160;
    // At least 1, because the bar height divides by it and all the counts may be zero.
    const int most = std::max(1, *std::max_element(grades.begin(), grades.end()));
    // Six bars with a gap on each side: 24 + 6 * 72 = 456. The 6 has to match the size of grades.
    const int width = kGap + 6 * (kBarWidth + kGap);
    const int height = kTop + kPlot + 28;
    // Made of fixed words and counts, with no text from a record, so it goes into the attribute
    // and the title unescaped.
    std::string label = "Число учеников с оценкой:";
    for (std::size_t g = 0; g < grades.size(); ++g) {
        label += " " + std::to_string(g) + " — " + MessageNumber(grades[g]) +
                 (g + 1 < grades.size() ? ";" : ".");
    }
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" +
                      std::to_string(width) + "\" height=\"" + std::to_string(height) +
                      "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
                      "\" aria-label=\"" + label + "\">\n<title>" + label + "</title>\n";
    const int base = kTop + kPlot;
    out += "<line x1=\"0\" y1=\"" + std::to_string(base) + "\" x2=\"" + std::to_string(width) +
           "\" y2=\"" + std::to_string(base) + "\" stroke=\"#444\"/>\n";
    for (std::size_t g = 0; g < grades.size(); ++g) {
        const int x = kGap + static_cast<int>(g) * (kBarWidth + kGap);
        // The tallest bar takes the full 160 and the rest are in proportion: 3 pupils where the
        // most is 8 gives 3 * 160 / 8 = 60. The division rounds down, so 1 against 200 has no
        // height, but its count is still printed above.
        const int h = grades[g] * kPlot / most;
        const int mid = x + kBarWidth / 2;
        // In SVG y grows downwards, so a bar begins at base - h and reaches down to the axis.
        out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(base - h) +
               "\" width=\"" + std::to_string(kBarWidth) + "\" height=\"" + std::to_string(h) +
               "\" fill=\"#4a7bb7\"/>\n";
        // The tallest bar starts at y = 24, which puts its count at 18, inside the room that kTop
        // leaves.
        out += "<text x=\"" + std::to_string(mid) + "\" y=\"" + std::to_string(base - h - 6) +
               "\" text-anchor=\"middle\" font-size=\"14\">" + MessageNumber(grades[g]) +
               "</text>\n";
        out += "<text x=\"" + std::to_string(mid) + "\" y=\"" + std::to_string(base + 20) +
               "\" text-anchor=\"middle\" font-size=\"14\" font-weight=\"bold\">" +
               std::to_string(g) + "</text>\n";
    }
    return out + "</svg>\n";
}

std::string ResultPage(const std::vector<VersionReport>& versions,
                       const std::vector<QuestionSource>& sources,
                       const std::vector<std::string>& warnings) {
    // Counted before any output, because the totals stand above the sections.
    std::size_t attempts = 0;
    std::size_t unfinished = 0;
    for (const VersionReport& v : versions) {
        attempts += v.attempts.size();
        for (const Attempt* a : v.attempts) {
            unfinished += a->Finished() ? 0U : 1U;
        }
    }
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Результаты тестирования</title>\n<style>";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n<h1>Результаты тестирования</h1>\n";
    out += "<p>Попыток: " + MessageNumber(static_cast<long>(attempts));
    if (unfinished > 0) {
        out += ", из них не завершено (выделены в таблицах): " +
               MessageNumber(static_cast<long>(unfinished));
    }
    out += ". Версий тестов: " + MessageNumber(static_cast<long>(versions.size())) + ".</p>\n";
    // The threshold is taken from kMinAnswersForFlags, so this explanation follows the constant
    // when it changes.
    out +=
        "<p class=\"note\">Лёгкость — доля верных ответов на вопрос. Различение — "
        "точечно-бисериальная корреляция ответа на вопрос с долей верных ответов на "
        "остальные вопросы той же попытки: от −1 до 1; чем выше, тем лучше вопрос "
        "отличает знающих от незнающих. Учитывается первая законченная попытка каждого "
        "ученика; замечания ставятся, когда на вопрос ответили не меньше " +
        std::to_string(kMinAnswersForFlags) + " учеников.</p>\n";
    for (const VersionReport& v : versions) {
        out += VersionSection(v, SourceFor(sources, v.sha256));
    }
    if (!warnings.empty()) {
        out += "<section>\n<h2>Предупреждения</h2>\n<ul class=\"warnings\">\n";
        for (const std::string& w : warnings) {
            // Warnings can carry folder and file names, so they are escaped like the text of a
            // record.
            out += "<li>" + EscapeHtml(w) + "</li>\n";
        }
        out += "</ul>\n</section>\n";
    }
    return out + "</body>\n</html>\n";
}

}  // namespace zachet
