/*
 * Turns converter diagnostics into plain text, one line each in the order given, for comparison in
 * tests.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "convert/source_text.h"

namespace zachet::testing {

// The converter's notes as "line:column: error|warning: message" lines.
inline QString NotesText(const std::vector<Diagnostic>& notes) {
    using namespace Qt::StringLiterals;
    QStringList lines;
    for (const Diagnostic& n : notes) {
        // The message goes in last, so a "%1" inside it is not taken for a placeholder.
        lines << u"%1:%2: %3: %4"_s.arg(n.pos.line)
                     .arg(n.pos.column)
                     .arg(n.IsError() ? u"error"_s : u"warning"_s)
                     .arg(QString::fromStdString(n.message));
    }
    return lines.join(u'\n');
}

}  // namespace zachet::testing
