#include "program_run.h"

#include <QProcess>

namespace zachet::testing {

ProgramResult RunProgram(const QString& program, const QStringList& args, QStringList through) {
    QProcess p;
    through << program << args;
    p.start(through.takeFirst(), through);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace zachet::testing
