// Opens one test as the program does and prints its size, the peak resident memory, the
// ratio between them, and the bound every input is held to: 4 × its size + 64 MiB.
#include <sys/resource.h>

#include <filesystem>
#include <iostream>
#include <variant>

#include "bank/open_test.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: load_peak_memory FILE\n";
        return 2;
    }
    const auto opened = zachet::OpenTestFile(argv[1]);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double fileMb = static_cast<double>(std::filesystem::file_size(argv[1])) / 1048576.0;
    const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const double boundMb = 4 * fileMb + 64;
    const auto* failure = std::get_if<zachet::OpenFailure>(&opened);
    std::cout << std::filesystem::path(argv[1]).filename().string() << ": file " << fileMb
              << " MiB, peak resident " << peakMb << " MiB, ratio " << peakMb / fileMb << ", bound "
              << boundMb << " MiB" << (peakMb < boundMb ? "" : " EXCEEDED") << "; "
              << (failure ? "refused: " + failure->message : std::string("opens")) << '\n';
    return peakMb < boundMb ? 0 : 1;
}
