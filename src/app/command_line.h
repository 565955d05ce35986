#pragma once

#include <string>
#include <string_view>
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

// The portable parts of the above, kept apart to be tested on every system.

// Splits a Windows command line as the C runtime does (backslashes before a quote, `""`
// inside quotes), after skipping the program's name.
std::vector<CommandArgument> SplitWindowsCommandLine(std::u16string_view line);

bool HasWildcard(std::string_view text);

// Whether a name matches a pattern of `*` (any run) and `?` (one character), code point by
// code point; a caller that ignores case folds both first.
bool MatchesWildcard(std::u32string_view name, std::u32string_view pattern);

}  // namespace zachet
