// Opens one test as the program does and prints its size, the peak resident memory, the
// ratio between them, and the bound every input up to the size cap is held to: 3 × its
// size + 32 MiB. A file above the cap is refused by its size, and holds the bound of none.
// A GIFT (.gift) or Aiken (.txt) file is converted as zachet-convert does, within 4 × its
// size + 64 MiB.
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <variant>

#include "bank/open_test.h"
#include "bank/read_file.h"
#include "convert/converter.h"

namespace {

// Why the file was not converted, or empty when it was.
std::string Convert(const std::filesystem::path& path, zachet::FileFormat from) {
    auto bytes = zachet::ReadWholeFile(path);
    if (const auto* failure = std::get_if<zachet::Diagnostic>(&bytes)) {
        return failure->message;
    }
    const zachet::Conversion c =
        zachet::Convert(std::get<std::string>(bytes), from, zachet::FileFormat::Tst, "T", {});
    return c.Failed() ? "nothing written" : "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: load_peak_memory FILE\n";
        return 2;
    }
    const std::filesystem::path path(argv[1]);
    const bool converted = path.extension() == ".gift" || path.extension() == ".txt";
    std::string refused;
    if (converted) {
        refused = Convert(path, path.extension() == ".gift" ? zachet::FileFormat::Gift
                                                            : zachet::FileFormat::Aiken);
    } else if (const auto opened = zachet::OpenTestFile(argv[1]);
               const auto* failure = std::get_if<zachet::Diagnostic>(&opened)) {
        refused = failure->message;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double fileMb = static_cast<double>(std::filesystem::file_size(argv[1])) / 1048576.0;
    const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const double capped = std::min(fileMb, double(zachet::kMaxFileBytes >> 20));
    const double boundMb = converted ? 4 * capped + 64 : 3 * capped + 32;
    std::cout << std::filesystem::path(argv[1]).filename().string() << ": file " << fileMb
              << " MiB, peak resident " << peakMb << " MiB, ratio " << peakMb / fileMb << ", bound "
              << boundMb << " MiB" << (peakMb < boundMb ? "" : " EXCEEDED") << "; "
              << (refused.empty() ? std::string(converted ? "converted" : "opens")
                                  : "refused: " + refused)
              << '\n';
    return peakMb < boundMb ? 0 : 1;
}
