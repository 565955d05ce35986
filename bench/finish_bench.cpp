// The time from the last click («Закончить тестирование», then «Да») to the results on
// screen, with a results folder on the local disk beside none, in alternating rounds:
//   finish_bench ROUNDS BOUND FOLDER
// prints the medians and the median of the ratios, and exits 1 when that passes BOUND
// ("-": no bound). The record is flushed to the disk before the results show, twice (the
// file, then the folder's entry), which is most of the difference on a real disk.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "controller/results_keeper.h"
#include "program_session.h"
#include "scratch_files.h"

using namespace Qt::StringLiterals;
using zachet::testing::Session;

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One attempt of the demo test up to its last click; the seconds until the results painted.
double LastClick(Session& s, const std::string& test) {
    s.OpenAndStart(test);
    s.Click("radAns0");
    s.dialogs.answers = {zachet::MessageAnswer::Yes};
    QCoreApplication::processEvents();
    s.window.repaint();
    const auto start = std::chrono::steady_clock::now();
    s.Click("btnEndTest");
    s.window.repaint();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!s.Visible("frmResults")) {
        std::fprintf(stderr, "the results did not show\n");
        std::exit(2);
    }
    s.clock.Advance(3);
    s.Click("btnCloseTest");
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: finish_bench ROUNDS BOUND FOLDER\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const bool bounded = std::string_view(argv[2]) != "-";
    const double bound = bounded ? std::atof(argv[2]) : 0.0;
    const QString folder = QString::fromLocal8Bit(argv[3]);
    QTemporaryDir kept;
    QDir().mkpath(folder);
    zachet::ResultsKeeper keeper(folder, kept.filePath(u"pending"_s));
    Session plain;
    Session keeping;
    keeping.controller.KeepResultsWith(&keeper);
    const std::string test = zachet::testing::ExamplePath("demo.tst");
    LastClick(plain, test);  // warm-up
    LastClick(keeping, test);
    std::vector<double> without, with, ratios;
    for (int round = 0; round < rounds; ++round) {
        const double a = LastClick(plain, test);
        const double b = LastClick(keeping, test);
        without.push_back(a);
        with.push_back(b);
        ratios.push_back(b / a);
    }
    const double ratio = Median(ratios);
    std::printf(
        "last click to the results, %d rounds: without a folder %.2f ms, with one "
        "%.2f ms (medians); ratio with/without %.2f",
        rounds, Median(without) * 1e3, Median(with) * 1e3, ratio);
    if (bounded) {
        std::printf(" (bound %.2f)", bound);
    }
    std::printf("\n");
    return !bounded || ratio <= bound ? 0 : 1;
}
