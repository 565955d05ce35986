#include "bank/russian_number.h"

namespace zachet {

std::string_view NounFor(long n, const NounForms& forms) {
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

std::string CountedNoun(long n, const NounForms& forms) {
    std::string text = std::to_string(n);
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
