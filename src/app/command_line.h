#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zachet {

// The command-line tools' arguments and output, alike on Linux and Windows. On Linux the
// shell has already expanded patterns and the terminal shows UTF-8; on Windows the program
// does both itself (command_line_windows.cpp).

// One argument as UTF-8, and whether any of it stood in quotes on the command line (only
// known on Windows: elsewhere the shell has taken the quotes away).
struct CommandArgument {
    std::string text;
    bool quoted = false;

    bool operator==(const CommandArgument&) const = default;
};

// Makes standard output and error show Russian text in a Windows console whatever its code
// page; a pipe or a file still gets UTF-8 bytes. Called first in main(): it turns off the
// standard streams' sharing of C stdio buffers, as the tools all want anyway.
void PrepareConsoleOutput();

// The arguments after the program's name. On Windows they are read from the raw command
// line, which alone says which were quoted.
std::vector<CommandArgument> ProgramArguments(int argc, char** argv);

// The files and folders that an argument stands for. On Windows an unquoted argument with
// `*` or `?` in its last part is matched against the names in its folder without regard to
// case, as Windows matches names, and gives them sorted by code point; a pattern that
// matches nothing stays as it was, to be reported like any missing file. Elsewhere the
// argument itself.
std::vector<std::string> ExpandFileArgument(const CommandArgument& argument);

// A wrong command line, with the reason to print before the usage.
class UsageError {
  public:
    explicit UsageError(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const { return message_; }

  private:
    std::string message_;
};

// A tool's arguments read one at a time: an operand (a file or a folder) is a word that
// does not start with `-`, a lone `-`, or anything after `--`; an option may carry its
// value as `--name=value` or in the word after it.
class OptionReader {
  public:
    explicit OptionReader(std::vector<CommandArgument> arguments)
        : arguments_(std::move(arguments)) {}

    // Steps to the next argument, past a `--`; false at the end.
    bool Next();
    bool AtOperand() const { return onlyOperands_ || !IsOption(arguments_[at_].text); }
    const CommandArgument& Operand() const { return arguments_[at_]; }
    // The option's name, without a value written after `=`.
    const std::string& Option() const { return option_; }
    // The option's value; UsageError when there is none.
    std::string Value();
    // UsageError when the option was written with `=value`.
    void RefuseValue() const;

  private:
    static bool IsOption(const std::string& word) { return word.size() >= 2 && word[0] == '-'; }

    std::vector<CommandArgument> arguments_;
    std::size_t at_ = 0;
    bool started_ = false;
    bool onlyOperands_ = false;
    std::string option_;
    std::optional<std::string> inlineValue_;
};

// The portable parts of the above, kept apart to be tested on every system.

// Splits a Windows command line as the C runtime does (backslashes before a quote, `""`
// inside quotes), after skipping the program's name.
std::vector<CommandArgument> SplitWindowsCommandLine(std::u16string_view line);

bool HasWildcard(std::string_view text);

// Whether a name matches a pattern of `*` (any run) and `?` (one character), code point by
// code point; a caller that ignores case folds both first.
bool MatchesWildcard(std::u32string_view name, std::u32string_view pattern);

}  // namespace zachet
