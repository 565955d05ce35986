// Writes a large synthetic test in cp1251: make_large_test FILE [MEGABYTES]
// 32767 questions (the most the window can count) with six answers each, in 16 categories.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "bank/text_decode.h"

namespace {

using zachet::EncodeCp1251;

const std::vector<std::string> kWords = [] {
    std::vector<std::string> words;
    for (const char* w :
         {"система",   "значение", "алгоритм", "вопрос",     "переменная", "функция",   "массив",
          "число",     "строка",   "условие",  "цикл",       "память",     "процессор", "файл",
          "сеть",      "адрес",    "ответ",    "правильный", "ёмкость",    "данные",    "программа",
          "результат", "таблица",  "поиск",    "сортировка"}) {
        words.push_back(EncodeCp1251(w));
    }
    return words;
}();

std::string Phrase(std::mt19937& rng, std::size_t targetLength) {
    std::string s;
    while (s.size() < targetLength) {
        if (!s.empty()) {
            s += rng() % 7 == 0 ? ", " : " ";
        }
        s += kWords[rng() % kWords.size()];
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: make_large_test FILE [MEGABYTES]\n";
        return 2;
    }
    const double megabytes = argc > 2 ? std::atof(argv[2]) : 20.0;
    constexpr int kCategories = 16;
    constexpr int kQuestions = 32767;
    constexpr int kAnswers = 6;
    // Share the size out over the answers and wordings; "",#FALSE# and CR LF take 12 bytes.
    const double perQuestion = megabytes * 1024 * 1024 / kQuestions;
    const auto answerLength = static_cast<std::size_t>((perQuestion - 40) / (kAnswers + 2) - 12);
    const std::size_t questionLength = answerLength * 2;

    std::mt19937 rng(20261221);
    std::ofstream out(argv[1], std::ios::binary);
    out << '"' << EncodeCp1251("Большой тест")
        << "\"\r\n30\r\n#FALSE#\r\n5,10,15,20,25\r\n#FALSE#\r\n"
        << "\"\"\r\n"
        << kCategories << "\r\n";
    int left = kQuestions;
    for (int c = 0; c < kCategories; ++c) {
        const int count = c == kCategories - 1 ? left : kQuestions / kCategories;
        left -= count;
        out << '"' << EncodeCp1251("Категория ") << c + 1 << "\",#TRUE#,5," << count << "\r\n";
        for (int q = 0; q < count; ++q) {
            out << '"' << Phrase(rng, questionLength) << "?\"," << kAnswers << "\r\n";
            const int correct = static_cast<int>(rng() % kAnswers);
            for (int a = 0; a < kAnswers; ++a) {
                out << '"' << Phrase(rng, answerLength) << "\","
                    << (a == correct ? "#TRUE#" : "#FALSE#") << "\r\n";
            }
        }
    }
    return out ? 0 : 1;
}
