// The command line on Windows: cmd.exe leaves patterns to the program, and a console shows
// narrow text in its own code page (866 on a Russian system), not in UTF-8.
#include "app/command_line.h"

#include <windows.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <streambuf>

#include "bank/utf8.h"

namespace zachet {

namespace {

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// Upper case as Windows compares file names, as code points.
std::u32string Folded(std::wstring_view name) {
    std::wstring upper(name);
    if (!upper.empty()) {
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.data(),
                      static_cast<int>(name.size()), upper.data(), static_cast<int>(upper.size()),
                      nullptr, nullptr, 0);
    }
    const std::string utf8 = Narrow(upper);
    std::u32string folded;
    for (std::size_t i = 0; i < utf8.size();) {
        folded.push_back(NextCodePoint(utf8, i));
    }
    return folded;
}

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// A stream buffer that writes to a console in UTF-16, a line at a time as a terminal shows
// it; UTF-8 never has a newline byte inside a character, so a line always ends whole.
class ConsoleBuffer final : public std::streambuf {
  public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}
    ~ConsoleBuffer() override { Write(pending_.size()); }

  protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const char ch = traits_type::to_char_type(c);
            xsputn(&ch, 1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending_.append(s, static_cast<std::size_t>(n));
        const std::size_t lineEnd = pending_.rfind('\n');
        if (lineEnd != std::string::npos) {
            Write(lineEnd + 1);
        }
        return n;
    }

    // All but a character cut short at the end, which the next write completes.
    int sync() override {
        std::size_t lead = pending_.size();
        while (lead > 0 && pending_.size() - lead < 3 && IsContinuation(pending_[lead - 1])) {
            --lead;
        }
        std::size_t whole = pending_.size();
        if (lead > 0) {
            const auto byte = static_cast<unsigned char>(pending_[lead - 1]);
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            if (length > pending_.size() - (lead - 1)) {
                whole = lead - 1;
            }
        }
        Write(whole);
        return 0;
    }

  private:
    void Write(std::size_t bytes) {
        if (bytes == 0) {
            return;
        }
        const std::wstring wide = Wide(std::string_view(pending_).substr(0, bytes));
        DWORD written = 0;
        WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        pending_.erase(0, bytes);
    }

    HANDLE console_;
    std::string pending_;
};

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Puts a console buffer under a stream for the rest of the run; at exit the rest is written
// and the stream gets its own buffer back before the library's last flush.
class ConsoleStream {
  public:
    ConsoleStream(std::ostream& stream, HANDLE console)
        : stream_(stream), buffer_(console), own_(stream.rdbuf(&buffer_)) {}
    ~ConsoleStream() {
        stream_.flush();
        stream_.rdbuf(own_);
    }
    ConsoleStream(const ConsoleStream&) = delete;
    ConsoleStream& operator=(const ConsoleStream&) = delete;

  private:
    std::ostream& stream_;
    ConsoleBuffer buffer_;
    std::streambuf* own_;
};

}  // namespace

void PrepareConsoleOutput() {
    // Replacing the buffers first, as turning the sharing off later would put new ones in.
    std::ios::sync_with_stdio(false);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    static std::optional<ConsoleStream> consoleOut;
    static std::optional<ConsoleStream> consoleErr;
    if (IsConsole(out) && !consoleOut) {
        consoleOut.emplace(std::cout, out);
    }
    if (IsConsole(err) && !consoleErr) {
        consoleErr.emplace(std::cerr, err);
    }
}

std::vector<CommandArgument> ProgramArguments(int /*argc*/, char** /*argv*/) {
    const wchar_t* line = GetCommandLineW();
    return SplitWindowsCommandLine(std::u16string_view(reinterpret_cast<const char16_t*>(line)));
}

std::vector<std::string> ExpandFileArgument(const CommandArgument& argument) {
    const std::string& text = argument.text;
    if (argument.quoted || !HasWildcard(text)) {
        return {text};
    }
    // Only the last part is a pattern, as in cmd.exe's own commands.
    const std::size_t cut = text.find_last_of("\\/:");
    const std::string folder = cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
    if (HasWildcard(folder)) {
        return {text};
    }
    const std::u32string pattern = Folded(Wide(std::string_view(text).substr(folder.size())));

    // Every name in the folder, matched here rather than by FindFirstFile, which would also
    // match the short 8.3 names («*.tst» would find «ПРИМЕР~1.TST» of «пример.tstx»).
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW((Wide(folder) + L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring_view name = found.cFileName;
            if (name != L"." && name != L".." && MatchesWildcard(Folded(name), pattern)) {
                names.push_back(Narrow(name));
            }
        } while (FindNextFileW(search, &found) != 0);
        FindClose(search);
    }
    if (names.empty()) {
        return {text};
    }
    std::sort(names.begin(), names.end());  // UTF-8 bytes sort as their code points
    for (std::string& name : names) {
        name.insert(0, folder);
    }
    return names;
}

}  // namespace zachet
