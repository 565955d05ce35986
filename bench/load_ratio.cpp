// The loader beside iconv merely converting the same file, in alternating rounds: loaded
// in this process, and as a whole zachet-check process. Prints the medians and the ratios.
//   load_ratio ZACHET_CHECK FILE [ROUNDS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bank/loader.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs a program with its output thrown away; the seconds until it has ended.
double RunProcess(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::cerr << "cannot start " << args[0] << '\n';
        std::exit(2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double>(end - start).count();
}

// Opening the test in a fresh program: into an empty bank, released afterwards.
double LoadInProcess(const std::string& path) {
    auto bank = std::make_unique<zachet::TestBank>();
    const auto start = Clock::now();
    zachet::LoadTestFile(*bank, path);
    const auto end = Clock::now();
    return std::chrono::duration<double>(end - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: load_ratio ZACHET_CHECK FILE [ROUNDS]\n";
        return 2;
    }
    const std::string checker = argv[1];
    const std::string file = argv[2];
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 21;
    std::vector<double> iconv, process, inProcess;
    for (int i = 0; i < rounds; ++i) {
        iconv.push_back(RunProcess({"iconv", "-f", "CP1251", "-t", "UTF-8", file}));
        process.push_back(RunProcess({checker, file}));
        inProcess.push_back(LoadInProcess(file));
    }
    const double floor = Median(iconv);
    std::cout << std::fixed << std::setprecision(1) << "median of " << rounds
              << " alternating rounds: iconv " << floor * 1000 << " ms, load in process "
              << Median(inProcess) * 1000 << " ms, zachet-check process " << Median(process) * 1000
              << " ms\n"
              << std::setprecision(2) << "load in process / iconv: " << Median(inProcess) / floor
              << "\nzachet-check process / iconv: " << Median(process) / floor << '\n';
    return 0;
}
