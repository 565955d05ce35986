#pragma once

#include <string>
#include <string_view>

namespace zachet {

// How the messages put numbers into Russian: a noun in the form its number asks for,
// and a decimal comma.

// The three forms a noun takes after a number.
struct NounForms {
    std::string_view one;   // 1 ответ, 21 ответ, 101 ответ
    std::string_view few;   // 2 ответа, 3, 4, 22 ответа
    std::string_view many;  // 0 ответов, 5–20, 11–14, 111 ответов
};

inline constexpr NounForms kAnswerNoun{"ответ", "ответа", "ответов"};
inline constexpr NounForms kQuestionNoun{"вопрос", "вопроса", "вопросов"};
inline constexpr NounForms kCategoryNoun{"категория", "категории", "категорий"};
inline constexpr NounForms kMinuteNoun{"минута", "минуты", "минут"};
inline constexpr NounForms kCharacterNoun{"символ", "символа", "символов"};
inline constexpr NounForms kByteNoun{"байт", "байта", "байт"};

// A number as the tools' messages write it: digit groups of three from 10 000 on, held
// together by no-break spaces, and a minus sign (−) before a negative one: «65 536»,
// «−32 768», «5». The lines that repeat the window's texts write numbers as it does.
std::string MessageNumber(long n);

// The form of the noun that agrees with n; a negative number takes the form of its
// magnitude.
std::string_view NounFor(long n, const NounForms& forms);

// "22 ответа", "65 536 символов": the number as MessageNumber writes it and its noun, held together
// by a no-break space so that a wrapped line never leaves the number alone at its end.
std::string CountedNoun(long n, const NounForms& forms);

// "66,67" for "66.67": the decimal point of a number written for a program, as a
// Russian reader writes it.
std::string WithDecimalComma(std::string_view number);

// The no-break space between a number and its unit: "100 %", "4 ГиБ".
inline constexpr std::string_view kNoBreakSpace = "\u00A0";

}  // namespace zachet
