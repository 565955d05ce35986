// Benchmarks of the loader and the draw, each beside the floor it is measured against.
// The large test comes from make_large_test; its path is in ZACHET_LARGE_TEST.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "attempt/draw.h"
#include "bank/loader.h"
#include "bank/read_file.h"

namespace {

using namespace zachet;

// A file read and loaded as the program opens it.
void LoadFile(TestBank& bank, const std::string& path) {
    LoadTestBytes(bank, std::get<std::string>(ReadWholeFile(PathFromUtf8(path))));
}

std::string LargeTestPath() {
    const char* path = std::getenv("ZACHET_LARGE_TEST");
    return path ? path : "build/large.tst";
}

// Opening the test in a fresh program: into an empty bank.
void BM_LoadLargeTest(benchmark::State& state) {
    const std::string path = LargeTestPath();
    for (auto _ : state) {
        auto bank = std::make_unique<TestBank>();
        LoadFile(*bank, path);
        benchmark::DoNotOptimize(bank->Categories.data());
        state.PauseTiming();
        bank.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLargeTest)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Opening it again over itself: the previous test is released first.
void BM_ReloadLargeTest(benchmark::State& state) {
    const std::string path = LargeTestPath();
    TestBank bank;
    for (auto _ : state) {
        LoadFile(bank, path);
        benchmark::DoNotOptimize(bank.Categories.data());
    }
}
BENCHMARK(BM_ReloadLargeTest)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor the loader is held to: iconv merely converting the same file.
void BM_IconvConvertLargeTest(benchmark::State& state) {
    const std::string command = "iconv -f CP1251 -t UTF-8 '" + LargeTestPath() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("iconv failed");
            break;
        }
    }
}
BENCHMARK(BM_IconvConvertLargeTest)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// One category asking all of its 32767 questions, six answers each.
TestBank FullCategory() {
    Категория c;
    c.InUse = true;
    c.QuestionCount = c.AskCount = 32767;
    for (int i = 0; i < 32767; ++i) {
        Вопрос q;
        q.Text = "Вопрос номер " + std::to_string(i) + ": какое из утверждений верно?";
        for (int k = 0; k < 6; ++k) {
            q.Answers.emplace_back("Вариант ответа " + std::to_string(k) + " к вопросу");
            q.Correct.push_back(k == i % 6);
        }
        q.AnswerCount = 6;
        c.Questions.push_back(std::move(q));
    }
    TestBank bank;
    bank.CategoryCount = 1;
    bank.Categories.push_back(std::move(c));
    return bank;
}

void BM_DrawAllOf32767(benchmark::State& state) {
    const TestBank bank = FullCategory();
    UniformRandom random;
    random.SeedRandom(1234.5);
    AttemptState attempt;
    for (auto _ : state) {
        BuildQuestionList(attempt, bank, random);
        benchmark::DoNotOptimize(attempt.AttemptQuestions.data());
    }
}
BENCHMARK(BM_DrawAllOf32767)->Unit(benchmark::kMillisecond);

// The floors of the draw: copying those questions once, into a new list...
void BM_CopyAll32767IntoNewList(benchmark::State& state) {
    const TestBank bank = FullCategory();
    for (auto _ : state) {
        std::vector<Вопрос> copy = bank.Categories[0].Questions;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyAll32767IntoNewList)->Unit(benchmark::kMillisecond);

// ...and over the list of the previous copy, as a second draw in the same run does.
void BM_CopyAll32767(benchmark::State& state) {
    const TestBank bank = FullCategory();
    std::vector<Вопрос> copy;
    for (auto _ : state) {
        copy = bank.Categories[0].Questions;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyAll32767)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
