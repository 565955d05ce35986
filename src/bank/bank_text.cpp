#include "bank/bank_text.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <stdexcept>

#include "bank/text_decode.h"

namespace zachet {

// The header of a block; its bytes follow it. Blocks of a load are mapped pages, so that
// they go back to the system as soon as the last text in them is gone.
struct TextBlock {
    std::atomic<std::size_t> refs{1};
    std::size_t capacity = 0;  // bytes after the header
    StoredEncoding encoding = StoredEncoding::Utf8;
    bool mapped = false;
    bool single = false;  // one text's own block, grown while that text is read

    char* Bytes() { return reinterpret_cast<char*>(this + 1); }
};

namespace {

// Texts of a load are packed into blocks of at most this size, no larger than the file
// needs; a text longer than a quarter of one gets a block of its own.
constexpr std::size_t kSharedBlockBytes = 256 * 1024;
constexpr std::size_t kOwnBlockAbove = kSharedBlockBytes / 4;
// A large file's texts go into blocks of huge pages where the system has them: a fault
// for every 4 KiB page of a 20 MB test would cost more than reading it.
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
constexpr std::size_t kHugeBlocksFrom = 8 * 1024 * 1024;

std::size_t PageSize() {
    static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t MappingBytes(std::size_t capacity) {
    const std::size_t page = PageSize();
    return (sizeof(TextBlock) + capacity + page - 1) / page * page;
}

void* MapPages(std::size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return p;
}

// Pages on a huge-page boundary, which the system may back with huge pages.
void* MapHugePages(std::size_t bytes) {
    auto* p = static_cast<char*>(MapPages(bytes + kHugePage));
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    char* aligned = p + ((kHugePage - address % kHugePage) % kHugePage);
    if (aligned > p) {
        munmap(p, static_cast<std::size_t>(aligned - p));
    }
    const std::size_t tail = static_cast<std::size_t>(p + bytes + kHugePage - (aligned + bytes));
    if (tail > 0) {
        munmap(aligned + bytes, tail);
    }
    madvise(aligned, bytes, MADV_HUGEPAGE);
    return aligned;
}

// A small file's texts fit in one block from the heap: mapping pages would cost it more
// than reading it.
TextBlock* HeapBlock(std::size_t capacity, StoredEncoding encoding) {
    auto* block = new (::operator new(sizeof(TextBlock) + capacity)) TextBlock;
    block->capacity = capacity;
    block->encoding = encoding;
    return block;
}

TextBlock* MapBlock(std::size_t capacity, StoredEncoding encoding, bool single, bool huge) {
    std::size_t bytes = MappingBytes(capacity);
    huge = huge && bytes >= kHugePage;
    if (huge) {
        bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    }
    auto* block = new (huge ? MapHugePages(bytes) : MapPages(bytes)) TextBlock;
    block->capacity = bytes - sizeof(TextBlock);
    block->encoding = encoding;
    block->mapped = true;
    block->single = single;
    return block;
}

// A block of one text's pages, resized in place or moved by the system without copying.
TextBlock* RemapBlock(TextBlock* block, std::size_t capacity) {
    const std::size_t bytes = MappingBytes(capacity);
    void* p = mremap(block, sizeof(TextBlock) + block->capacity, bytes, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) {
        throw std::bad_alloc();
    }
    auto* moved = static_cast<TextBlock*>(p);
    moved->capacity = bytes - sizeof(TextBlock);
    return moved;
}

void Retain(TextBlock* block) {
    if (block) {
        block->refs.fetch_add(1, std::memory_order_relaxed);
    }
}

void Release(TextBlock* block) {
    if (!block || block->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    if (block->mapped) {
        const std::size_t bytes = sizeof(TextBlock) + block->capacity;
        block->~TextBlock();
        munmap(block, bytes);
    } else {
        block->~TextBlock();
        ::operator delete(block);
    }
}

}  // namespace

BankText::BankText(std::string_view utf8) {
    if (utf8.empty()) {
        return;
    }
    if (utf8.size() > TextArena::kMaxTextBytes) {
        throw std::length_error("text too long");
    }
    void* p = ::operator new(sizeof(TextBlock) + utf8.size());
    block_ = new (p) TextBlock;
    block_->capacity = utf8.size();
    std::memcpy(block_->Bytes(), utf8.data(), utf8.size());
    size_ = static_cast<std::uint32_t>(utf8.size());
}

BankText::BankText(const BankText& other) noexcept
    : block_(other.block_), offset_(other.offset_), size_(other.size_) {
    Retain(block_);
}

BankText::BankText(BankText&& other) noexcept
    : block_(other.block_), offset_(other.offset_), size_(other.size_) {
    other.block_ = nullptr;
    other.offset_ = other.size_ = 0;
}

BankText& BankText::operator=(const BankText& other) noexcept {
    Retain(other.block_);
    Release(block_);
    block_ = other.block_;
    offset_ = other.offset_;
    size_ = other.size_;
    return *this;
}

BankText& BankText::operator=(BankText&& other) noexcept {
    if (this != &other) {
        Release(block_);
        block_ = other.block_;
        offset_ = other.offset_;
        size_ = other.size_;
        other.block_ = nullptr;
        other.offset_ = other.size_ = 0;
    }
    return *this;
}

BankText::~BankText() {
    Release(block_);
}

std::string_view BankText::Bytes() const {
    if (!block_) {
        return {};
    }
    return {block_->Bytes() + offset_, size_};
}

StoredEncoding BankText::Encoding() const {
    return block_ ? block_->encoding : StoredEncoding::Utf8;
}

void BankText::AppendCp1251(std::string& out, std::string_view cp1251) {
    AppendCp1251AsUtf8(out, cp1251);
}

void BankText::AppendUtf8(std::string& out) const {
    if (Encoding() == StoredEncoding::Cp1251) {
        AppendCp1251AsUtf8(out, Bytes());
    } else {
        out.append(Bytes());
    }
}

std::string BankText::Utf8() const {
    std::string out;
    AppendUtf8(out);
    return out;
}

bool operator==(const BankText& a, const BankText& b) {
    if (a.Encoding() == b.Encoding()) {
        return a.Bytes() == b.Bytes();
    }
    return a.Utf8() == b.Utf8();
}

bool operator==(const BankText& a, std::string_view utf8) {
    if (a.Encoding() == StoredEncoding::Utf8) {
        return a.Bytes() == utf8;
    }
    return a.Utf8() == utf8;
}

TextArena::TextArena(StoredEncoding encoding, std::size_t expectedBytes)
    : encoding_(encoding),
      huge_(expectedBytes >= kHugeBlocksFrom),
      blockBytes_(huge_ ? kHugePage - sizeof(TextBlock)
                        : std::clamp<std::size_t>(expectedBytes + 64, 64, kSharedBlockBytes)) {}

TextArena::~TextArena() {
    Release(block_);
}

void TextArena::Begin() {
    length_ = 0;
    if (block_ && block_->single) {
        // A text's own block never takes the next text.
        Release(block_);
        block_ = nullptr;
    }
}

char* TextArena::Grow(std::size_t needed) {
    if (needed > kMaxTextBytes) {
        throw std::length_error("text too long");
    }
    if (block_ && block_->single) {
        block_ = RemapBlock(block_, std::max(needed, block_->capacity * 2));
        return block_->Bytes();
    }
    const std::size_t shared = std::max(needed, blockBytes_);
    TextBlock* fresh = needed > kOwnBlockAbove ? MapBlock(std::max(needed * 2, kSharedBlockBytes),
                                                          encoding_, true, huge_)
                       : shared < kSharedBlockBytes ? HeapBlock(shared, encoding_)
                                                    : MapBlock(shared, encoding_, false, huge_);
    if (length_ > 0) {
        std::memcpy(fresh->Bytes(), block_->Bytes() + start_, length_);
    }
    Release(block_);
    block_ = fresh;
    start_ = 0;
    return block_->Bytes();
}

void TextArena::Append(const char* bytes, std::size_t length) {
    if (length == 0) {
        return;
    }
    const std::size_t needed = length_ + length;
    char* base = block_ ? block_->Bytes() : nullptr;
    if (!block_ || start_ + needed > block_->capacity) {
        base = Grow(needed);
    }
    std::memcpy(base + start_ + length_, bytes, length);
    length_ = needed;
}

void TextArena::Shorten(std::size_t length) {
    length_ -= std::min(length, length_);
}

void TextArena::Finish(BankText& into) {
    Release(into.block_);
    into.block_ = nullptr;
    into.offset_ = 0;
    into.size_ = static_cast<std::uint32_t>(length_);
    if (length_ == 0) {
        return;
    }
    if (block_->single) {
        // The text keeps its own block, cut to its length; the arena lets go of it.
        into.block_ = RemapBlock(block_, length_);
        block_ = nullptr;
    } else {
        Retain(block_);
        into.block_ = block_;
        into.offset_ = static_cast<std::uint32_t>(start_);
        start_ += length_;
    }
    length_ = 0;
}

}  // namespace zachet
