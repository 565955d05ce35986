// One figure of `make bench`: a command beside the floor it is held to, each as a whole
// process, in alternating rounds (A B A B …, so that a drift of the machine's speed hits
// both). Prints the medians, the median of the round-by-round ratios with its bound and,
// when asked, the command's peak resident memory with its bound; exits 1 when one is missed.
// A BOUND of "-" prints the ratio without holding it to one.
//   process_ratio NAME BOUND [--rounds N] [--peak MIB] -- COMMAND ... --vs FLOOR ...
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double seconds = 0;
    double peakMib = 0;
    bool ok = false;
};

// Runs a program with its output thrown away: how long until it ended, and its peak.
Run RunProcess(std::vector<std::string> args) {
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
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    run.peakMib = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;  // 1: the file was refused
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

[[noreturn]] void Usage() {
    std::cerr << "usage: process_ratio NAME BOUND [--rounds N] [--peak MIB] -- COMMAND ... "
                 "--vs FLOOR ...\n";
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        Usage();
    }
    const std::string name = argv[1];
    const bool bounded = std::string_view(argv[2]) != "-";
    const double bound = bounded ? std::atof(argv[2]) : 0;
    int rounds = 11;
    double peakBound = 0;
    std::vector<std::string> command;
    std::vector<std::string> floor;
    int i = 3;
    for (; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) {
            Usage();
        }
        if (option == "--rounds") {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (option == "--peak") {
            peakBound = std::atof(argv[++i]);
        } else {
            Usage();
        }
    }
    std::vector<std::string>* into = &command;
    for (++i; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--vs") {
            into = &floor;
        } else {
            into->push_back(argv[i]);
        }
    }
    if (command.empty() || floor.empty()) {
        Usage();
    }
    RunProcess(command);  // warm the page cache for both
    RunProcess(floor);
    std::vector<double> a, b, ratios, peaks;
    for (int round = 0; round < rounds; ++round) {
        const Run ra = RunProcess(command);
        const Run rb = RunProcess(floor);
        if (!ra.ok || !rb.ok) {
            std::cerr << name << ": a command failed\n";
            return 2;
        }
        a.push_back(ra.seconds);
        b.push_back(rb.seconds);
        ratios.push_back(ra.seconds / rb.seconds);
        peaks.push_back(ra.peakMib);
    }
    const double ratio = Median(ratios);
    const bool timeHolds = !bounded || ratio <= bound;
    std::cout << std::fixed << std::setprecision(1) << name << ": " << Median(a) * 1000
              << " ms beside " << Median(b) * 1000 << " ms (medians of " << rounds
              << " alternating rounds), ratio " << std::setprecision(2) << ratio;
    if (bounded) {
        std::cout << ", bound " << bound << (timeHolds ? " — holds" : " — MISSED");
    }
    std::cout << '\n';
    bool peakHolds = true;
    if (peakBound > 0) {
        const double peak = *std::max_element(peaks.begin(), peaks.end());
        peakHolds = peak <= peakBound;
        std::cout << std::setprecision(1) << name << ": peak resident " << peak << " MiB, bound "
                  << peakBound << " MiB" << (peakHolds ? " — holds" : " — MISSED") << '\n';
    }
    return timeHolds && peakHolds ? 0 : 1;
}
