// Writes a large synthetic test in cp1251: make_large_test FILE [MEGABYTES] [KIND]
// The test: 32767 questions (the most the window can count) with six answers each, in 16
// categories. The other kinds are files no teacher writes, for the memory bound:
//   empty-questions  categories of 32767 empty questions, refused at the second one
//   quoted-name      a test whose name is the whole file, refused at its length
//   one-byte         the letter x over and over, no separator
//   marked-cp1251    a UTF-8 mark, then a cp1251 name: every byte of it would be U+FFFD
//   long-questions   questions of the longest text, in cp1251 Cyrillic: twice as much as UTF-8
//   marked-questions a UTF-8 mark, then such questions: every byte of them becomes U+FFFD
#include <algorithm>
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

// Writes `bytes` copies of one byte.
void WriteRun(std::ofstream& out, std::size_t bytes, char byte) {
    const std::string block(1 << 20, byte);
    for (; bytes >= block.size(); bytes -= block.size()) {
        out << block;
    }
    out << block.substr(0, bytes);
}

// A file that is not a test a teacher would write; false for an unknown kind.
bool WriteHostile(std::ofstream& out, const std::string& kind, std::size_t bytes) {
    const std::string header = "\r\n0\r\n#FALSE#\r\n1,2,3,4,5\r\n#FALSE#\r\n\"\"\r\n0\r\n";
    if (kind == "empty-questions") {
        out << "\"T\",0,#FALSE#,1,2,3,4,5,#FALSE#,\"\",32767\r\n";
        for (std::size_t written = 0; written < bytes;) {
            const std::string category = "\"C\",#TRUE#,1,32767\r\n";
            out << category;
            for (int q = 0; q < 32767; ++q) {
                out << "\"\",0\r\n";
            }
            written += category.size() + 32767 * 6;
        }
    } else if (kind == "quoted-name") {
        out << '"';
        WriteRun(out, bytes, EncodeCp1251("Ж")[0]);
        out << '"' << header;
    } else if (kind == "one-byte") {
        WriteRun(out, bytes, 'x');
    } else if (kind == "long-questions" || kind == "marked-questions") {
        constexpr std::size_t kText = 65536;
        const std::size_t questions = std::min<std::size_t>(bytes / (kText + 5), 32767);
        if (kind == "marked-questions") {
            out << "\xEF\xBB\xBF";
        }
        out << "\"T\"" << header.substr(0, header.size() - 3) << "1\r\n\"C\",#TRUE#,1," << questions
            << "\r\n";
        const std::string text(kText, EncodeCp1251("Ж")[0]);
        for (std::size_t q = 0; q < questions; ++q) {
            out << '"' << text << "\",0\r\n";
        }
    } else if (kind == "gift-long-text" || kind == "aiken-long-text") {
        // One question whose wording, on one line, is nearly the whole file.
        const std::string words = "длинный текст вопроса word ";
        out << "Вопрос ";
        for (std::size_t written = 0; written + words.size() < bytes; written += words.size()) {
            out << words;
        }
        out << (kind == "gift-long-text" ? "{=да ~нет}\n" : "\nA. да\nB. нет\nANSWER: A\n");
    } else if (kind == "gift-picture") {
        // A pasted picture as a platform exports it, nearly the whole file.
        out << "[html]Что на рисунке? <img src\\=\"data\\:image/png;base64,";
        std::mt19937 rng(20261221);
        const std::string_view digits =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string line(bytes, 'A');
        for (char& c : line) {
            c = digits[rng() % digits.size()];
        }
        out << line << "\"> {=кот ~пёс}\n";
    } else if (kind == "marked-cp1251") {
        out << "\xEF\xBB\xBF\"";
        WriteRun(out, bytes, EncodeCp1251("Ж")[0]);
        out << '"' << header;
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: make_large_test FILE [MEGABYTES] [KIND]\n";
        return 2;
    }
    const double megabytes = argc > 2 ? std::atof(argv[2]) : 20.0;
    if (argc > 3) {
        std::ofstream out(argv[1], std::ios::binary);
        const auto bytes = static_cast<std::size_t>(megabytes * 1024 * 1024);
        if (!WriteHostile(out, argv[3], bytes)) {
            std::cerr << "make_large_test: unknown kind " << argv[3] << '\n';
            return 2;
        }
        return out ? 0 : 1;
    }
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
