// Writes a large synthetic test: make_large_test FILE [MEGABYTES] [KIND]
// The test: questions of about 640 bytes with six answers each (a long wording, answers of
// a line), as many as the size takes up to 32767 (the most the window can count), in up to
// 16 categories; 10 KB makes 16 questions, 1 MB about 1600, 20 MB 32767. In cp1251, or as
// a platform's GIFT export of the same shape (kind gift, UTF-8). The other kinds are files
// no teacher writes, for the memory bound:
//   empty-questions  categories of 32767 empty questions, refused at the second one
//   quoted-name      a test whose name is the whole file, refused at its length
//   one-byte         the letter x over and over, no separator
//   marked-cp1251    a UTF-8 mark, then a cp1251 name: every byte of it would be U+FFFD
//   long-questions   questions of the longest text, in cp1251 Cyrillic: twice as much as UTF-8
//   marked-questions a UTF-8 mark, then such questions: every byte of them becomes U+FFFD
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bank/text_decode.h"

namespace {

using zachet::EncodeCp1251;

constexpr const char* kUtf8Words[] = {
    "система",   "значение", "алгоритм", "вопрос",     "переменная", "функция",   "массив",
    "число",     "строка",   "условие",  "цикл",       "память",     "процессор", "файл",
    "сеть",      "адрес",    "ответ",    "правильный", "ёмкость",    "данные",    "программа",
    "результат", "таблица",  "поиск",    "сортировка"};

std::vector<std::string> Words(bool utf8) {
    std::vector<std::string> words;
    for (const char* w : kUtf8Words) {
        words.push_back(utf8 ? std::string(w) : EncodeCp1251(w));
    }
    return words;
}

// Words to about targetLength bytes of the encoding (a cp1251 letter is one byte, so a
// UTF-8 phrase of the same length holds half the letters).
std::string Phrase(std::mt19937& rng, const std::vector<std::string>& words,
                   std::size_t targetLength) {
    std::string s;
    while (s.size() < targetLength) {
        if (!s.empty()) {
            s += rng() % 7 == 0 ? ", " : " ";
        }
        s += words[rng() % words.size()];
    }
    return s;
}

// How a test of the size asked for is made up.
struct Shape {
    int categories = 1;
    int questions = 1;
    std::size_t questionLength = 0;
    std::size_t answerLength = 0;
};

constexpr int kAnswers = 6;

Shape ShapeFor(double megabytes) {
    // About 640 bytes a question until the count reaches 32767, then longer texts.
    constexpr double kQuestionBytes = 640;
    const double bytes = std::max(megabytes * 1024 * 1024, kQuestionBytes);
    Shape shape;
    shape.questions = static_cast<int>(std::min(32767.0, std::floor(bytes / kQuestionBytes)));
    shape.categories = std::clamp(shape.questions / 20, 1, 16);
    // Share the size out over the answers and wordings; "",#FALSE# and CR LF take 12 bytes.
    const double perQuestion = bytes / shape.questions;
    const double answer = (perQuestion - 40) / (kAnswers + 2) - 12;
    shape.answerLength = static_cast<std::size_t>(std::max(answer, 8.0));
    shape.questionLength = shape.answerLength * 2;
    return shape;
}

// The questions of each category in turn, as `write` puts them in the file.
template <typename Category, typename Question>
void ForEachQuestion(const Shape& shape, Category category, Question question) {
    int left = shape.questions;
    for (int c = 0; c < shape.categories; ++c) {
        const int count = c == shape.categories - 1 ? left : shape.questions / shape.categories;
        left -= count;
        category(c, count);
        for (int q = 0; q < count; ++q) {
            question();
        }
    }
}

void WriteTst(std::ofstream& out, double megabytes) {
    const Shape shape = ShapeFor(megabytes);
    const std::vector<std::string> words = Words(false);
    std::mt19937 rng(20261221);
    out << '"' << EncodeCp1251("Большой тест")
        << "\"\r\n30\r\n#FALSE#\r\n5,10,15,20,25\r\n#FALSE#\r\n"
        << "\"\"\r\n"
        << shape.categories << "\r\n";
    ForEachQuestion(
        shape,
        [&](int c, int count) {
            out << '"' << EncodeCp1251("Категория ") << c + 1 << "\",#TRUE#,5," << count << "\r\n";
        },
        [&] {
            out << '"' << Phrase(rng, words, shape.questionLength) << "?\"," << kAnswers << "\r\n";
            const int correct = static_cast<int>(rng() % kAnswers);
            for (int a = 0; a < kAnswers; ++a) {
                out << '"' << Phrase(rng, words, shape.answerLength) << "\","
                    << (a == correct ? "#TRUE#" : "#FALSE#") << "\r\n";
            }
        });
}

// The same test as a learning platform exports it, in UTF-8 and of about the size asked.
void WriteGift(std::ofstream& out, double megabytes) {
    // The same bytes to a text: a letter takes two here, so a text holds half as many.
    const Shape shape = ShapeFor(megabytes);
    const std::vector<std::string> words = Words(true);
    std::mt19937 rng(20261221);
    ForEachQuestion(
        shape, [&](int c, int) { out << "$CATEGORY: $course$/top/Категория " << c + 1 << "\n\n"; },
        [&] {
            out << Phrase(rng, words, shape.questionLength) << "? {\n";
            const int correct = static_cast<int>(rng() % kAnswers);
            for (int a = 0; a < kAnswers; ++a) {
                out << '\t' << (a == correct ? '=' : '~') << Phrase(rng, words, shape.answerLength)
                    << '\n';
            }
            out << "}\n\n";
        });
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
    if (argc > 3 && std::string_view(argv[3]) == "gift") {
        std::ofstream out(argv[1], std::ios::binary);
        WriteGift(out, megabytes);
        return out ? 0 : 1;
    }
    if (argc > 3) {
        std::ofstream out(argv[1], std::ios::binary);
        const auto bytes = static_cast<std::size_t>(megabytes * 1024 * 1024);
        if (!WriteHostile(out, argv[3], bytes)) {
            std::cerr << "make_large_test: unknown kind " << argv[3] << '\n';
            return 2;
        }
        return out ? 0 : 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    WriteTst(out, megabytes);
    return out ? 0 : 1;
}
