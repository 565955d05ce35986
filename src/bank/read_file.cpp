/*
 * Checks a path, opens it and reads it under a size limit, giving a Russian message without a
 * position when any step fails. The kind and size of the file are examined before the stream is
 * opened. Reading then goes either piece by piece, with the failure kept in the reader, or whole
 * into a string. Both ways count the bytes really read, because the size taken earlier may no
 * longer hold, and both ask for one byte beyond the limit to notice an excess.
 */
#include "bank/read_file.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <system_error>

#include "bank/russian_number.h"

namespace zachet {

namespace {

Diagnostic Refusal(std::string message) {
    return {{}, Severity::Error, std::move(message), std::nullopt};
}

// Where a part of the path is a file, Windows says only that the file is not there.
bool PartOfPathIsAFile(const std::filesystem::path& path) {
    std::error_code ignored;
    // Climbs to the nearest ancestor that exists and asks whether it is a folder. For a/b.txt/c/d,
    // where b.txt is a file, a/b.txt/c does not exist, a/b.txt does, and the answer is true. The
    // second condition ends the climb at a root, which is its own parent.
    for (auto p = path.parent_path(); !p.empty() && p != p.parent_path(); p = p.parent_path()) {
        const std::filesystem::file_status status = std::filesystem::status(p, ignored);
        if (std::filesystem::exists(status)) {
            return !std::filesystem::is_directory(status);
        }
    }
    return false;
}

std::string NotFoundMessage(const std::filesystem::path& path) {
    return PartOfPathIsAFile(path) ? "файл не найден: часть пути к нему — не папка"
                                   : "файл не найден";
}

// Why a path cannot be opened, for the teacher: never the system's English text.
std::string OpenErrorMessage(const std::error_code& error, const std::filesystem::path& path) {
    if (error == std::errc::no_such_file_or_directory) {
        std::error_code ignored;
        // status follows links, so a link to a missing target looks like a missing file;
        // symlink_status looks at the link itself and tells the two apart.
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ignored))) {
            return "символическая ссылка ведёт к файлу, которого нет";
        }
        return NotFoundMessage(path);
    }
    if (error == std::errc::not_a_directory) {
        return "файл не найден: часть пути к нему — не папка";
    }
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return "нет доступа к файлу или к папке, в которой он лежит";
    }
    if (error == std::errc::too_many_symbolic_link_levels) {
        return "символические ссылки на пути к файлу образуют петлю";
    }
    if (error == std::errc::filename_too_long) {
        return "слишком длинное имя файла";
    }
    if (error == std::errc::too_many_files_open ||
        error == std::errc::too_many_files_open_in_system) {
        return "открыто слишком много файлов";
    }
    if (error == std::errc::not_enough_memory) {
        return "недостаточно памяти, чтобы открыть файл";
    }
    // A cause without a text of its own is still told apart by its number.
    return "файл не открывается (ошибка системы " + std::to_string(error.value()) + ")";
}

// "файл слишком большой (70000000 байт): «Зачёт» читает файлы не больше 64 МиБ"; a file
// that grew while it was read has no size to give.
std::string TooLargeMessage(std::optional<std::uintmax_t> size) {
    std::string text = "файл слишком большой";
    if (size) {
        text += " (" + CountedNoun(static_cast<long>(*size), kByteNoun) + ")";
    }
    // The shift turns 67108864 bytes back into 64, so the message follows the constant.
    return text + ": «Зачёт» читает файлы не больше " + std::to_string(kMaxFileBytes >> 20) +
           std::string(kNoBreakSpace) + "МиБ";
}

}  // namespace

std::filesystem::path PathFromUtf8(const std::string& utf8) {
#if defined(_WIN32)
    // A path built from char8_t is taken as UTF-8; one built from plain char would be read in the
    // system's code page here.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);  // names are bytes here, whatever they encode
#endif
}

std::variant<OpenedFile, Diagnostic> OpenFileForReading(const std::filesystem::path& path) {
    constexpr std::uintmax_t maxBytes = kMaxFileBytes;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) {
        return Refusal(OpenErrorMessage(error, path));
    }
    // A missing file may also be told by the type alone, with no error set.
    if (status.type() == std::filesystem::file_type::not_found) {
        return Refusal(NotFoundMessage(path));
    }
    if (std::filesystem::is_directory(status)) {
        return Refusal("это папка, а не файл");
    }
    if (!std::filesystem::is_regular_file(status)) {
        return Refusal("это не обычный файл");
    }
    OpenedFile file;
    file.size = std::filesystem::file_size(path, error);
    if (error) {
        return Refusal(OpenErrorMessage(error, path));
    }
    // A file of exactly the limit passes; one byte more is refused.
    if (file.size > maxBytes) {
        return Refusal(TooLargeMessage(file.size));
    }
    // The stream itself reports only that opening failed. Clearing errno first keeps a value left
    // by an earlier call from being taken for the cause; if opening sets none, the failure is
    // reported as denied access.
    errno = 0;
    file.in.open(path, std::ios::binary);
    if (!file.in) {
        const int code = errno != 0 ? errno : EACCES;
        return Refusal(OpenErrorMessage(std::error_code(code, std::generic_category()), path));
    }
    return file;
}

std::variant<std::string, Diagnostic> ReadWholeFile(const std::filesystem::path& path) {
    std::variant<OpenedFile, Diagnostic> opened = OpenFileForReading(path);
    if (auto* refused = std::get_if<Diagnostic>(&opened)) {
        return *std::move(refused);
    }
    OpenedFile& file = std::get<OpenedFile>(opened);
    return ReadOpenedFile(file.in, file.size, kMaxFileBytes);
}

std::size_t FileBytes::Read(char* into, std::size_t n) {
    // A failure is final: later calls return 0 without touching the stream.
    if (failure_) {
        return 0;
    }
    // One byte past the limit tells a file that grew beyond it.
    const std::uintmax_t left = maxBytes_ + 1 - read_;
    // Without a failure read_ is at most maxBytes_, so `left` is at least 1. With a limit of 10
    // and 8 bytes read, a request for 4 is cut to 3; if all 3 arrive, the count is 11 and the
    // whole piece is withheld.
    const auto want = static_cast<std::size_t>(std::min<std::uintmax_t>(n, left));
    in_.read(into, static_cast<std::streamsize>(want));
    const auto got = static_cast<std::size_t>(in_.gcount());
    // Only bad() counts as an error, since a short read at the end of the file also sets the fail
    // bit.
    if (in_.bad()) {
        failure_ = Refusal("ошибка чтения файла");
        return 0;
    }
    read_ += got;
    if (read_ > maxBytes_) {
        failure_ = Refusal(TooLargeMessage(std::nullopt));
        return 0;
    }
    return got;
}

std::variant<std::string, Diagnostic> ReadOpenedFile(std::istream& in, std::uintmax_t sizeSaid,
                                                     std::uintmax_t maxBytes) {
    // The size said is where reading starts; a file that grows meanwhile is read on, but
    // never past the limit.
    const std::size_t limit = static_cast<std::size_t>(maxBytes) + 1;
    // The extra byte lets a file of the size said finish in one pass: for 100 bytes it asks for
    // 101, gets 100, and the short read marks the end.
    std::size_t want = static_cast<std::size_t>(std::min(sizeSaid, maxBytes)) + 1;
    std::string bytes;
    for (;;) {
        const std::size_t have = bytes.size();
        bytes.resize(want);
        in.read(bytes.data() + have, static_cast<std::streamsize>(want - have));
        const auto got = static_cast<std::size_t>(in.gcount());
        // Cuts the string back to what arrived, so no filler bytes stay after a short read.
        bytes.resize(have + got);
        if (in.bad()) {
            return Refusal("ошибка чтения файла");
        }
        if (have + got < want || bytes.size() >= limit) {
            break;
        }
        // A full read means there may be more. The target doubles, but goes to at least 1 MiB and
        // never beyond the limit: after 101 bytes it becomes 1048576.
        want = std::min(limit, std::max<std::size_t>(2 * want, std::size_t{1} << 20));
    }
    if (bytes.size() > maxBytes) {
        return Refusal(TooLargeMessage(std::nullopt));
    }
    return bytes;
}

}  // namespace zachet
