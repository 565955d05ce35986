/*
 * Runs a program to its end and returns its exit code and output, or an exit code of -1 if it
 * fails to start, crashes or exceeds 20 seconds.
 */
#include "program_run.h"

#include <QProcess>

namespace zachet::testing {

QString ProgramText(QByteArray bytes) {
#if defined(Q_OS_WIN)
    // A Windows console program ends its lines with CR LF.
    bytes.replace("\r\n", "\n");
#endif
    return QString::fromUtf8(bytes);
}

ProgramResult RunProgram(const QString& program, const QStringList& args, QStringList through) {
    QProcess p;
    // The first entry is what gets started: program itself when through is empty.
    through << program << args;
    p.start(through.takeFirst(), through);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitCode(), ProgramText(p.readAllStandardOutput()),
            ProgramText(p.readAllStandardError())};
}

}  // namespace zachet::testing
