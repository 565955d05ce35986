#include "controller/program_options.h"

#include <QDir>
#include <QSettings>

#include "attempt/attempt_text.h"
#include "ui/core_bridge.h"

using namespace Qt::StringLiterals;

namespace zachet {

std::variant<ProgramOptions, std::string> ParseProgramArguments(const QStringList& arguments) {
    ProgramOptions options;
    bool optionsEnded = false;
    bool fileGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (!optionsEnded && a.startsWith(u'-') && a.size() > 1) {
            if (a == u"--"_s) {
                optionsEnded = true;
            } else if (a == u"--help"_s || a == u"-h"_s) {
                options.help = true;
            } else if (a == u"--version"_s) {
                options.version = true;
            } else if (a == u"--results"_s || a.startsWith(u"--results="_s)) {
                const bool joined = a.size() > 9;
                if (!joined && i + 1 == arguments.size()) {
                    return std::string(kResultsFolderMissingError);
                }
                options.resultsFolder = joined ? a.mid(10) : arguments[++i];
                if (options.resultsFolder.isEmpty()) {
                    return std::string(kResultsFolderMissingError);
                }
            } else {
                return kUnknownOptionError + ToUtf8(a);
            }
            continue;
        }
        if (fileGiven) {
            return kSecondFileError + ToUtf8(a);
        }
        options.file = a;
        fileGiven = true;
    }
    return options;
}

QString ResultsFolderFor(const ProgramOptions& options) {
    QString folder = options.resultsFolder;
    if (folder.isEmpty()) {
        const QSettings lab(QSettings::SystemScope, u"zachet"_s, u"zachet"_s);
        folder = lab.value(u"results/folder"_s).toString().trimmed();
    }
    return folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

}  // namespace zachet
