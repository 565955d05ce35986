// Loads one test and prints its size, the peak resident memory and their ratio.
#include <sys/resource.h>

#include <filesystem>
#include <iostream>

#include "bank/loader.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: load_peak_memory FILE\n";
        return 2;
    }
    zachet::TestBank bank;
    zachet::LoadTestFile(bank, argv[1]);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double fileMb = static_cast<double>(std::filesystem::file_size(argv[1])) / 1048576.0;
    const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::cout << "file " << fileMb << " MiB, peak resident " << peakMb << " MiB, ratio "
              << peakMb / fileMb << '\n';
    return 0;
}
