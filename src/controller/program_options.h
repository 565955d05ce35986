#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <variant>

namespace zachet {

// What the command line of the window program asks: zachet [--results DIR] [FILE.tst].
struct ProgramOptions {
    bool help = false;
    bool version = false;
    QString resultsFolder;  // empty: not given
    QString file;           // empty: none; opened at start
};

// The arguments after the program's name. A second file, an unknown option or --results
// without a folder is an error, told in Russian ("неизвестный ключ: -x").
std::variant<ProgramOptions, std::string> ParseProgramArguments(const QStringList& arguments);

// Where results go: the folder given on the command line, else the lab's setting
// (results/folder of the system-wide "zachet" settings: /etc/xdg/zachet/zachet.conf on
// Linux, the machine's registry on Windows), else nowhere (empty). Made absolute.
QString ResultsFolderFor(const ProgramOptions& options);

}  // namespace zachet
