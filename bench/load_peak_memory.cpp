// Opens one test as the program does and prints its size, the peak resident memory, the
// ratio between them, and the bound every input up to the size cap is held to: 3 × its
// size + 32 MiB. A file above the cap is refused by its size, and holds the bound of none.
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <variant>

#include "bank/open_test.h"
#include "bank/read_file.h"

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
    const double boundMb = 3 * std::min(fileMb, double(zachet::kMaxFileBytes >> 20)) + 32;
    const auto* failure = std::get_if<zachet::Diagnostic>(&opened);
    std::cout << std::filesystem::path(argv[1]).filename().string() << ": file " << fileMb
              << " MiB, peak resident " << peakMb << " MiB, ratio " << peakMb / fileMb << ", bound "
              << boundMb << " MiB" << (peakMb < boundMb ? "" : " EXCEEDED") << "; "
              << (failure ? "refused: " + failure->message : std::string("opens")) << '\n';
    return peakMb < boundMb ? 0 : 1;
}
