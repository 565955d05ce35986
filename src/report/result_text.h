#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/results.h"

namespace zachet {

// The texts and figures of an attempt as every output of the report writes them.

// «кнопка», «время вышло», «окно закрыто», «не завершён».
std::string EndText(const Attempt& attempt);

// "12:05", "1:02:05": minutes and seconds, hours when there are any; "—" when unknown.
std::string DurationText(std::optional<std::int64_t> seconds);

// "0:12:05": always with hours, as a spreadsheet reads a duration ("12:05" would be
// twelve hours); "" when unknown.
std::string DurationForSpreadsheet(std::optional<std::int64_t> seconds);

// "21.12.2026 09:40" from "2026-12-21T09:40:05+03:00": the student's own clock, as
// recorded; the text as it stands when it does not read.
std::string StartText(std::string_view timestamp);

// "0,75", "−0,13": two decimals with a decimal comma and a true minus sign.
std::string FigureText(double value);

// The table on the terminal, sorted as given: one line an attempt, unfinished ones marked
// with «!» at the start, then a line of totals. Texts from the records are cut to a
// column's width and their control characters shown as pictures, so that no record can
// move the cursor or colour the terminal.
std::string AttemptTable(const std::vector<Attempt>& attempts);

// The same rows for a spreadsheet: UTF-8 with a byte-order mark, «;» between cells,
// CR LF between rows, quoted where a cell holds «;», a quote or a line break. A cell
// that a spreadsheet would take for a formula gets a leading apostrophe.
std::string AttemptCsv(const std::vector<Attempt>& attempts);

// One cell as AttemptCsv writes it.
std::string CsvCell(std::string_view text);

}  // namespace zachet
