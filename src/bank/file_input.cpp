/*
 * Turns the bytes of a test, from an opened path or from a stream, into what the field reader
 * takes. The encoding is decided first, from the leading bytes, and the input is rewound; a
 * DecodedInput then skips the mark and hands out the rest piece by piece, cp1251 as it stands and
 * other encodings through the decoder. Both passes share one input and its position, so the rewind
 * has to come between them. A failure to open, read or rewind becomes a LoadError without a
 * position.
 */
#include "bank/file_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bank/load_error.h"

namespace zachet {

namespace {

// Why a path cannot be opened, for the teacher: never the system's English text.
std::string OpenErrorMessage(int error, const std::string& path) {
    switch (error) {
        case ENOENT: {
            struct stat link {};
            // open follows links and lstat does not, so a link found here after ENOENT is one
            // whose target is missing.
            if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
                return "символическая ссылка ведёт к файлу, которого нет";
            }
            return "файл не найден";
        }
        case ENOTDIR:
            return "файл не найден: часть пути к нему — не папка";
        case EACCES:
        case EPERM:
            return "нет доступа к файлу или к папке, в которой он лежит";
        case ELOOP:
            return "символические ссылки на пути к файлу образуют петлю";
        case ENAMETOOLONG:
            return "слишком длинное имя файла";
        case EMFILE:
        case ENFILE:
            return "открыто слишком много файлов";
        case ENOMEM:
            return "недостаточно памяти, чтобы открыть файл";
        default:
            return "файл не открывается (ошибка системы " + std::to_string(error) + ")";
    }
}

// The chunk a read of this input needs: no more than the input itself.
std::size_t ChunkFor(const ByteInput& in, std::size_t chunk) {
    const std::size_t size = in.Size();
    // An input of 10 bytes gets a chunk of 10, one of unknown size the whole chunk. An empty one
    // still gets 1, since a read into no room returns 0 whether or not the end is reached.
    return std::max<std::size_t>(1, size == std::string::npos ? chunk : std::min(chunk, size));
}

}  // namespace

FileInput::FileInput(const std::string& path) {
    // Not blocking, so that a pipe given by mistake does not wait for a writer.
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
        throw LoadError(OpenErrorMessage(errno, path), {});
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        // close may change errno, so it is saved first. The destructor does not run when a
        // constructor throws, hence the close by hand here and below.
        const int error = errno;
        close(fd_);
        throw LoadError(OpenErrorMessage(error, path), {});
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd_);
        throw LoadError(S_ISDIR(st.st_mode) ? "это папка, а не файл" : "это не обычный файл", {});
    }
    // Only the opening had to be non-blocking; reads go back to the ordinary mode.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    size_ = static_cast<std::size_t>(st.st_size);
}

FileInput::~FileInput() {
    close(fd_);
}

std::size_t FileInput::Read(char* dst, std::size_t room) {
    for (;;) {
        const ssize_t got = read(fd_, dst, room);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        // A read interrupted by a signal is simply tried again.
        if (errno != EINTR) {
            throw LoadError("ошибка чтения файла", {});
        }
    }
}

void FileInput::Rewind() {
    if (lseek(fd_, 0, SEEK_SET) != 0) {
        throw LoadError("ошибка чтения файла", {});
    }
}

StreamInput::StreamInput(std::istream& in) : in_(in), size_(std::string::npos) {
    const auto start = in_.tellg();
    // The size is measured only for a stream standing at its start; otherwise, or if seeking
    // fails, it stays npos.
    if (start == 0 && in_.seekg(0, std::ios::end)) {
        const auto end = in_.tellg();
        if (end >= 0) {
            size_ = static_cast<std::size_t>(end);
        }
    }
    in_.clear();
    in_.seekg(0);
}

std::size_t StreamInput::Read(char* dst, std::size_t room) {
    in_.read(dst, static_cast<std::streamsize>(room));
    // A short read at the end sets the fail and eof bits too, so only the bad bit counts as an
    // error.
    if (in_.bad()) {
        throw LoadError("ошибка чтения файла", {});
    }
    return static_cast<std::size_t>(in_.gcount());
}

void StreamInput::Rewind() {
    in_.clear();
    if (!in_.seekg(0)) {
        throw LoadError("файл не читается", {});
    }
}

EncodingGuess SniffEncoding(ByteInput& in, std::size_t chunk) {
    EncodingSniffer sniffer;
    std::string bytes(ChunkFor(in, chunk), '\0');
    for (;;) {
        const std::size_t got = in.Read(bytes.data(), bytes.size());
        if (got == 0 || !sniffer.Feed({bytes.data(), got})) {
            break;
        }
    }
    in.Rewind();
    return sniffer.Result();
}

DecodedInput::DecodedInput(ByteInput& in, const EncodingGuess& guess, std::size_t chunk)
    : in_(in),
      encoding_(guess.encoding),
      chunk_(ChunkFor(in, chunk)),
      decoder_(encoding_ == TextEncoding::Cp1251 ? TextEncoding::Utf8 : encoding_) {
    char mark[3];
    std::size_t skipped = 0;
    while (skipped < guess.markLength) {
        // A read may give fewer bytes than asked, so the mark can take several; its bytes are
        // dropped.
        const std::size_t got = in_.Read(mark, guess.markLength - skipped);
        if (got == 0) {
            break;
        }
        skipped += got;
    }
}

std::size_t DecodedInput::Fill(char* dst, std::size_t room) {
    if (encoding_ == TextEncoding::Cp1251) {
        return in_.Read(dst, room);
    }
    // A chunk may end inside a character and decode to nothing; returning 0 then would look like
    // the end, so reading goes on.
    while (handed_ == decoded_.size()) {
        if (ended_) {
            return 0;
        }
        decoded_.clear();
        handed_ = 0;
        raw_.resize(chunk_);
        const std::size_t got = in_.Read(raw_.data(), raw_.size());
        if (got == 0) {
            // Finish may still add text for a character cut off by the end, so the loop condition
            // is checked again before 0 is returned.
            decoder_.Finish(decoded_);
            ended_ = true;
        } else {
            decoder_.Decode({raw_.data(), got}, decoded_);
        }
    }
    const std::size_t n = std::min(room, decoded_.size() - handed_);
    std::memcpy(dst, decoded_.data() + handed_, n);
    handed_ += n;
    return n;
}

}  // namespace zachet
