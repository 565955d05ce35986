#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zachet::testing {

// What a command-line program left when it ended.
struct ProgramResult {
    int exitCode = -1;  // -1: it did not end normally within the time
    QString out;
    QString err;
};

// A program's output as text: UTF-8, lines ended by LF whatever the system ends them by.
QString ProgramText(QByteArray bytes);

// Runs program with args to its end, its output read as UTF-8. `through` runs it under
// another program first (a shell that limits its memory, a switch to another user).
ProgramResult RunProgram(const QString& program, const QStringList& args, QStringList through = {});

}  // namespace zachet::testing
