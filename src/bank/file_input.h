#pragma once

#include <cstddef>
#include <istream>
#include <string>

#include "bank/text_decode.h"

namespace zachet {

// How much a load reads at a time: the encoding check and the field reader. Small sizes
// cost nothing but speed; tests and the fuzzer use them to put the chunk edges anywhere.
struct ReadSizes {
    std::size_t sniffChunk = 64 * 1024;
    std::size_t readChunk = 64 * 1024;
};

// Where a test's bytes come from: read once to decide the encoding, then again to load.
class ByteInput {
  public:
    virtual ~ByteInput() = default;
    // Up to room bytes into dst; 0 at the end. Throws LoadError when reading fails.
    virtual std::size_t Read(char* dst, std::size_t room) = 0;
    // Back to the first byte.
    virtual void Rewind() = 0;
    // The number of bytes, or npos when it cannot be known beforehand.
    virtual std::size_t Size() const = 0;
};

// A test file opened by path. Every reason it cannot be read has its own message.
class FileInput final : public ByteInput {
  public:
    // Throws LoadError, without a position, when the file cannot be opened.
    explicit FileInput(const std::string& path);
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;
    ~FileInput() override;

    std::size_t Read(char* dst, std::size_t room) override;
    void Rewind() override;
    std::size_t Size() const override { return size_; }

  private:
    int fd_ = -1;
    std::size_t size_ = 0;
};

class StreamInput final : public ByteInput {
  public:
    // The stream must be able to seek back to its start.
    explicit StreamInput(std::istream& in);
    std::size_t Read(char* dst, std::size_t room) override;
    void Rewind() override;
    std::size_t Size() const override { return size_; }

  private:
    std::istream& in_;
    std::size_t size_;
};

// Decides the encoding from as many leading bytes as it takes, then rewinds.
EncodingGuess SniffEncoding(ByteInput& in, std::size_t chunk);

// The file's bytes as the field reader takes them: cp1251 as they are, any other
// encoding as valid UTF-8, its mark left out.
class DecodedInput {
  public:
    DecodedInput(ByteInput& in, const EncodingGuess& guess, std::size_t chunk);
    // Up to room bytes into dst; 0 at the end.
    std::size_t Fill(char* dst, std::size_t room);
    // Offset in everything filled of the first U+FFFD that stands for bytes that were
    // not text, or npos.
    std::size_t FirstReplacement() const { return decoder_.FirstReplacement(); }
    bool Utf8() const { return encoding_ != TextEncoding::Cp1251; }
    TextEncoding Encoding() const { return encoding_; }

  private:
    ByteInput& in_;
    TextEncoding encoding_;
    std::size_t chunk_;
    Utf8Decoder decoder_;
    std::string raw_;
    std::string decoded_;  // decoded, not yet handed out
    std::size_t handed_ = 0;
    bool ended_ = false;
};

}  // namespace zachet
