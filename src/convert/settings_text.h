#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bank/int16.h"
#include "convert/read_result.h"

namespace zachet {

// The test's settings travel in GIFT comments of the form "// zachet: KEY = VALUE",
// the keys named as zachet-convert's options.
inline constexpr std::string_view kSettingsPrefix = "zachet:";

// "KEY = VALUE" with the blanks around both taken off.
std::optional<std::pair<std::string, std::string>> ParseSettingLine(std::string_view line);

// A text value keeps backslashes and line ends as \\ and \n.
std::string EscapeSettingValue(std::string_view text);
std::string UnescapeSettingValue(std::string_view value);

std::optional<Int16> ParseInt16(std::string_view text);
std::optional<bool> ParseYesNo(std::string_view text);
// Five integers separated by commas.
std::optional<std::array<Int16, 5>> ParseGrades(std::string_view text);
std::string GradesText(const std::array<Int16, 6>& thresholds);

// A number with at most `decimals` digits after a point, trailing zeros dropped; a point
// whatever the locale, as GIFT weights are written.
std::string DecimalText(double value, int decimals);
// "50", "-33.3" or "33,3": a weight as people write it, whatever the locale.
std::optional<double> ParseDecimal(std::string_view text);

template <class T>
bool SetIfParsed(FileSetting<T>& setting, std::optional<T> value, SourcePos at) {
    if (!value) {
        return false;
    }
    setting = {std::move(value), at};
    return true;
}

}  // namespace zachet
