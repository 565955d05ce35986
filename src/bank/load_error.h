#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zachet {

// A place in a test file, both counted from 1. Line 0 means no position. 64 bits, so that
// no file, however many lines it has, can make them wrap.
struct SourcePos {
    std::int64_t line = 0;
    std::int64_t column = 0;

    friend bool operator==(const SourcePos&, const SourcePos&) = default;
};

// Why a load stopped, in Russian, with where it stopped.
class LoadError : public std::runtime_error {
  public:
    LoadError(std::string message, SourcePos pos)
        : std::runtime_error("load error"), message_(std::move(message)), pos_(pos) {}
    // The whole message: what() would stop at a zero byte.
    const std::string& Message() const { return message_; }
    SourcePos Position() const { return pos_; }

  private:
    std::string message_;
    SourcePos pos_;
};

}  // namespace zachet
