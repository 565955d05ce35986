/*
 * Turns attempts into text: a padded table for the terminal, a CSV for spreadsheets, and the small
 * formatters of times, durations and figures that the HTML page uses too. Both outputs read an
 * attempt through Known() and look at its end to decide whether there is a grade to show. The
 * table makes all its cells first, because the column widths depend on every row, while the CSV is
 * written row by row. Each has its own cleaning of text: TerminalCell for the table, CsvCell for
 * the CSV.
 */
#include "report/result_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bank/russian_number.h"
#include "bank/utf8.h"

namespace zachet {

namespace {

constexpr std::size_t kMaxCellChars = 40;

std::string TwoDigits(std::int64_t n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// A record's text fit for one cell of the terminal: one line, no control characters (C1
// ones included: some terminals obey U+009B as an escape), at most a column wide.
std::string TerminalCell(std::string_view text) {
    const std::string excerpt = VisibleExcerpt(text, kMaxCellChars);
    std::string out;
    std::size_t i = 0;
    while (i < excerpt.size()) {
        const char32_t c = NextCodePoint(excerpt, i);
        // A C1 character is replaced, not dropped, so the reader sees that something stood there.
        AppendUtf8(out, c >= 0x80 && c <= 0x9F ? U'\uFFFD' : c);
    }
    return out;
}

// Gives «17 / 20», or «— / 20» without an end record, when the drawn questions are counted
// instead.
std::string AskedText(const Attempt& a) {
    const AttemptRecord& r = a.Known();
    const int asked = a.end ? r.Asked : static_cast<int>(r.Questions.size());
    return (a.end ? std::to_string(r.CorrectCount) : std::string("—")) + " / " +
           std::to_string(asked);
}

std::string FullName(const AttemptRecord& r) {
    if (r.FirstName.empty()) {
        return r.LastName;
    }
    return r.LastName + " " + r.FirstName;
}

void AppendPadded(std::string& line, const std::string& cell, std::size_t width) {
    line += cell;
    // The width is in characters, not bytes, since a Cyrillic letter takes two bytes in UTF-8. The
    // min keeps the unsigned subtraction from wrapping round when the cell is wider than the
    // column.
    line.append(width - std::min(width, CountValidUtf8Chars(cell)), ' ');
}

}  // namespace

std::string EndText(const Attempt& attempt) {
    if (!attempt.end || !attempt.end->End) {
        return "не завершён";
    }
    switch (*attempt.end->End) {
        case AttemptEnd::Button:
            return "кнопка";
        case AttemptEnd::Time:
            return "время вышло";
        // Leaves the switch for the return below it. An AttemptEnd value added without a case of
        // its own would also read «окно закрыто».
        case AttemptEnd::WindowClosed:
            break;
    }
    return "окно закрыто";
}

// Hours appear only when there are some: 125 seconds is 2:05, 3725 is 1:02:05.
std::string DurationText(std::optional<std::int64_t> seconds) {
    if (!seconds) {
        return "—";
    }
    const std::int64_t h = *seconds / 3600;
    const std::int64_t m = *seconds / 60 % 60;
    const std::int64_t s = *seconds % 60;
    if (h > 0) {
        return std::to_string(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
    }
    return std::to_string(m) + ":" + TwoDigits(s);
}

// Keeps the hours even at zero, 125 seconds being 0:02:05, since a spreadsheet may take 2:05 for
// hours and minutes. A missing duration is an empty cell, not a dash.
std::string DurationForSpreadsheet(std::optional<std::int64_t> seconds) {
    if (!seconds) {
        return "";
    }
    return std::to_string(*seconds / 3600) + ":" + TwoDigits(*seconds / 60 % 60) + ":" +
           TwoDigits(*seconds % 60);
}

std::string StartText(std::string_view timestamp) {
    // The fixed positions below hold only for a timestamp that parses, so other text is returned
    // as it is. 2026-12-21T09:40:05+03:00 becomes 21.12.2026 09:40, the local time with seconds
    // and offset left off.
    if (!ParseTimestamp(timestamp)) {
        return std::string(timestamp);
    }
    return std::string(timestamp.substr(8, 2)) + "." + std::string(timestamp.substr(5, 2)) + "." +
           std::string(timestamp.substr(0, 4)) + " " + std::string(timestamp.substr(11, 5));
}

// Two decimals, a decimal comma and a true minus sign in place of the hyphen: -0.256 gives
// «−0,26», and -0.004 gives «0,00».
std::string FigureText(double value) {
    char buffer[32];
    // No "−0,00" for a value that rounds to zero.
    const double rounded = std::round(value * 100) / 100;
    std::snprintf(buffer, sizeof buffer, "%.2f", rounded == 0 ? 0.0 : rounded);
    std::string text = WithDecimalComma(buffer);
    if (!text.empty() && text.front() == '-') {
        text.replace(0, 1, "−");
    }
    return text;
}

std::string AttemptTable(const std::vector<Attempt>& attempts) {
    const std::vector<std::string> head = {"Фамилия и имя", "Группа", "Тест",  "Начало",
                                           "Оценка",        "Верно",  "Время", "Окончание"};
    std::vector<std::vector<std::string>> rows;
    rows.reserve(attempts.size());
    int unfinished = 0;
    for (const Attempt& a : attempts) {
        const AttemptRecord& r = a.Known();
        unfinished += a.Finished() ? 0 : 1;
        rows.push_back(
            {TerminalCell(FullName(r)), TerminalCell(r.Group),
             TerminalCell(r.TestName) + " (" + TerminalCell(ShortHash(r.TestSha256)) + ")",
             TerminalCell(StartText(r.Started)), a.end ? std::to_string(a.end->Grade) : "—",
             AskedText(a), DurationText(DurationSeconds(a)), EndText(a)});
    }
    std::vector<std::size_t> widths;
    for (const std::string& h : head) {
        widths.push_back(CountValidUtf8Chars(h));
    }
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Indexed by the row's cells, so a row must not have more cells than head.
            widths[c] = std::max(widths[c], CountValidUtf8Chars(row[c]));
        }
    }
    const auto line = [&](const std::vector<std::string>& cells, bool marked) {
        // Both prefixes are two characters wide, so marked and unmarked rows line up.
        std::string text = marked ? "! " : "  ";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // The last cell is not padded, so lines do not end in filler spaces.
            if (c + 1 == cells.size()) {
                text += cells[c];
            } else {
                AppendPadded(text, cells[c], widths[c] + 2);
            }
        }
        return text + "\n";
    };
    std::string out = line(head, false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += line(rows[i], !attempts[i].Finished());
    }
    out += "\nПопыток: " + MessageNumber(static_cast<long>(attempts.size()));
    if (unfinished > 0) {
        out +=
            ", из них не завершено (отмечены «!»): " + MessageNumber(static_cast<long>(unfinished));
    }
    return out + "\n";
}

std::string CsvCell(std::string_view text) {
    std::string cell;
    // A spreadsheet may take a cell that begins so for a formula; the apostrophe makes it text. It
    // is added before the quoting, so that it ends up inside the quotes: =1;2 becomes "'=1;2".
    if (!text.empty() && (text.front() == '=' || text.front() == '+' || text.front() == '-' ||
                          text.front() == '@' || text.front() == '\t' || text.front() == '\r')) {
        cell = "'";
    }
    cell += text;
    // Only a cell with a separator, a quote or a line break is quoted, and inner quotes are
    // doubled: A;"B" becomes "A;""B""".
    if (cell.find_first_of(";\"\r\n") == std::string::npos) {
        return cell;
    }
    std::string quoted = "\"";
    for (char c : cell) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string AttemptCsv(const std::vector<Attempt>& attempts) {
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding; without it
    // Cyrillic may be read in a legacy code page.
    std::string out = "\xEF\xBB\xBF";
    const auto row = [&](const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            out += (c > 0 ? ";" : "") + CsvCell(cells[c]);
        }
        out += "\r\n";
    };
    row({"Фамилия", "Имя", "Группа", "Тест", "Версия", "Файл теста", "Начало", "Время", "Оценка",
         "Верно", "Задано", "Окончание", "Компьютер"});
    for (const Attempt& a : attempts) {
        const AttemptRecord& r = a.Known();
        const int asked = a.end ? r.Asked : static_cast<int>(r.Questions.size());
        // The 13 cells follow the order of the header row above. Without an end record the grade
        // and the count are left empty, not dashed, so that those columns hold nothing but
        // numbers.
        row({r.LastName, r.FirstName, r.Group, r.TestName, ShortHash(r.TestSha256), r.TestFile,
             StartText(r.Started), DurationForSpreadsheet(DurationSeconds(a)),
             a.end ? std::to_string(r.Grade) : "", a.end ? std::to_string(r.CorrectCount) : "",
             std::to_string(asked), EndText(a), r.Machine});
    }
    return out;
}

}  // namespace zachet
