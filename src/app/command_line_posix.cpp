// The command line where the shell expands patterns and the terminal reads UTF-8: nothing
// to do but take the arguments.
#include "app/command_line.h"

#include <iostream>

namespace zachet {

void PrepareConsoleOutput() {
    std::ios::sync_with_stdio(false);
}

std::vector<CommandArgument> ProgramArguments(int argc, char** argv) {
    std::vector<CommandArgument> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back({argv[i], false});
    }
    return arguments;
}

std::vector<std::string> ExpandFileArgument(const CommandArgument& argument) {
    return {argument.text};
}

}  // namespace zachet
