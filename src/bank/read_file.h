#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

#include "bank/diagnostic.h"

namespace zachet {

// The largest file the programs read: a real test of 32767 questions is about 20 MB.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;

// A path given as UTF-8 (or, where the system's names are bytes, as those bytes).
std::filesystem::path PathFromUtf8(const std::string& utf8);

// The whole of a file, or why it cannot be read, in Russian and without a position: each
// reason its own message. A file larger than kMaxFileBytes is refused by its size before
// any of it is read, and no more than kMaxFileBytes + 1 bytes are ever read. Only regular files are
// read: a pipe or a device is refused before it is opened, so that none can block.
std::variant<std::string, Diagnostic> ReadWholeFile(const std::filesystem::path& path);

// A file opened for reading, after the checks ReadWholeFile makes before it reads.
struct OpenedFile {
    std::ifstream in;
    std::uintmax_t size = 0;
};
std::variant<OpenedFile, Diagnostic> OpenFileForReading(const std::filesystem::path& path);

// An opened file read piece by piece, as ReadOpenedFile reads it whole: after a failure,
// or once it has passed maxBytes, it gives no more bytes, and Failure says why.
class FileBytes {
  public:
    explicit FileBytes(std::istream& in, std::uintmax_t maxBytes = kMaxFileBytes)
        : in_(in), maxBytes_(maxBytes) {}
    // Up to n bytes at `into`; 0 at the end.
    std::size_t Read(char* into, std::size_t n);
    const std::optional<Diagnostic>& Failure() const { return failure_; }

  private:
    std::istream& in_;
    std::uintmax_t maxBytes_;
    std::uintmax_t read_ = 0;
    std::optional<Diagnostic> failure_;
};

// ReadWholeFile's reading of a file it has opened, whose size was said to be `sizeSaid`:
// read on to its end, however far that is from the size said, but refused once it passes
// maxBytes (a file that grows while it is read). Apart so that such a file can be tried.
std::variant<std::string, Diagnostic> ReadOpenedFile(std::istream& in, std::uintmax_t sizeSaid,
                                                     std::uintmax_t maxBytes = kMaxFileBytes);

}  // namespace zachet
