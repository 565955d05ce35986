#pragma once

namespace zachet {

// The exit codes the command-line tools share, so that a script reads them all alike.
constexpr int kExitOk = 0;      // every file did what was asked
constexpr int kExitFailed = 1;  // a file was refused, or not converted whole
constexpr int kExitUsage = 2;   // wrong arguments, or the work could not be done at all
}  // namespace zachet
