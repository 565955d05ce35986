#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zachet {

class TextArena;
struct TextBlock;

// How the bytes of a stored text are to be read.
enum class StoredEncoding : std::uint8_t { Utf8, Cp1251 };

// A text of the test: an immutable string that reads as UTF-8. Texts a load reads share
// blocks of the file's bytes and are decoded only when asked for, so that a large test
// costs about its file's size; copies share the characters, and every copy stays valid
// on its own, whatever happens to the bank it came from.
class BankText {
  public:
    BankText() noexcept = default;
    BankText(std::string_view utf8);
    BankText(const std::string& utf8) : BankText(std::string_view(utf8)) {}
    BankText(const char* utf8) : BankText(std::string_view(utf8)) {}
    BankText(const BankText& other) noexcept;
    BankText(BankText&& other) noexcept;
    BankText& operator=(const BankText& other) noexcept;
    BankText& operator=(BankText&& other) noexcept;
    ~BankText();

    bool empty() const { return size_ == 0; }
    // The text as UTF-8.
    std::string Utf8() const;
    void AppendUtf8(std::string& out) const;
    // Hands the text to write(std::string_view) as UTF-8, piece by piece, so that a long
    // text is never held twice.
    template <typename Write>
    void ForEachUtf8Piece(Write write) const;

    friend bool operator==(const BankText& a, const BankText& b);
    friend bool operator==(const BankText& a, std::string_view utf8);
    friend bool operator==(const BankText& a, const std::string& utf8) {
        return a == std::string_view(utf8);
    }
    friend bool operator==(const BankText& a, const char* utf8) {
        return a == std::string_view(utf8);
    }

  private:
    friend class TextArena;
    std::string_view Bytes() const;
    StoredEncoding Encoding() const;
    static void AppendCp1251(std::string& out, std::string_view cp1251);

    TextBlock* block_ = nullptr;  // shared, counted
    std::uint32_t offset_ = 0;
    std::uint32_t size_ = 0;
};

template <typename Write>
void BankText::ForEachUtf8Piece(Write write) const {
    const std::string_view bytes = Bytes();
    if (Encoding() == StoredEncoding::Utf8) {
        write(bytes);
        return;
    }
    constexpr std::size_t kPiece = 16 * 1024;
    std::string piece;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        piece.clear();
        AppendCp1251(piece, bytes.substr(at, kPiece));
        write(std::string_view(piece));
    }
}

// Where a load writes its texts, one after another, in blocks that the texts then share.
// A text too large for a block gets a block of its own, which grows without copying.
class TextArena {
  public:
    // The longest text a bank holds, in stored bytes.
    static constexpr std::size_t kMaxTextBytes = UINT32_MAX;

    // expectedBytes: about how much the texts will take, to choose the blocks.
    TextArena(StoredEncoding encoding, std::size_t expectedBytes);
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;
    ~TextArena();

    // Starts a new text; the previous one must have been finished or dropped.
    void Begin();
    // Adds bytes to the text begun last. Throws std::length_error beyond kMaxTextBytes.
    void Append(const char* bytes, std::size_t length);
    void Append(char byte) { Append(&byte, 1); }
    // Bytes of the current text so far.
    std::size_t Length() const { return length_; }
    // Drops the last bytes of the current text.
    void Shorten(std::size_t length);
    // Makes `into` the text written since Begin().
    void Finish(BankText& into);

  private:
    char* Grow(std::size_t needed);

    StoredEncoding encoding_;
    bool huge_;
    std::size_t blockBytes_;
    TextBlock* block_ = nullptr;  // where the current text is written; the arena holds a count
    std::size_t start_ = 0;       // of the current text in block_
    std::size_t length_ = 0;
};

}  // namespace zachet
