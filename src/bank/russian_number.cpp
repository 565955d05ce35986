/*
 * Builds the number phrases of Russian messages: digits with their grouping, the noun form chosen
 * by the last two digits, and a no-break space joining them.
 */
#include "bank/russian_number.h"

namespace zachet {

std::string_view NounFor(long n, const NounForms& forms) {
    // The remainder is taken before the sign changes, so the lowest long cannot overflow. Testing
    // 11 to 14 first gives 111 the `many` form although it ends in 1.
    const long last = (n < 0 ? -(n % 100) : n % 100);
    if (last >= 11 && last <= 14) {
        return forms.many;
    }
    switch (last % 10) {
        case 1:
            return forms.one;
        case 2:
        case 3:
        case 4:
            return forms.few;
        default:
            return forms.many;
    }
}

std::string MessageNumber(long n) {
    // Negating as unsigned is defined even for the lowest long.
    const unsigned long magnitude =
        n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    const std::string digits = std::to_string(magnitude);
    std::string text = n < 0 ? "\u2212" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // In 65536 the space goes before index 2, where three digits remain.
        if (digits.size() >= 5 && i > 0 && (digits.size() - i) % 3 == 0) {
            text += kNoBreakSpace;
        }
        text += digits[i];
    }
    return text;
}

std::string CountedNoun(long n, const NounForms& forms) {
    std::string text = MessageNumber(n);
    text += kNoBreakSpace;
    text += NounFor(n, forms);
    return text;
}

std::string WithDecimalComma(std::string_view number) {
    std::string text(number);
    for (char& c : text) {
        if (c == '.') {
            c = ',';
        }
    }
    return text;
}

}  // namespace zachet
