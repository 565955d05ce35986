#include "ui/text_wrap.h"

#include <QFontMetricsF>
#include <QHash>

namespace zachet {

namespace {

constexpr char16_t kBreak = u'\u200B';

bool IsBreak(QChar c) {
    return c.isSpace() || c == kBreak;
}

}  // namespace

QString WithBreaksInLongWords(const QString& text, const QFont& font, int width) {
    const QFontMetricsF metrics(font);
    // A word no wider than this many of the widest letters fits a line whatever it holds.
    const auto surelyFits =
        static_cast<qsizetype>(std::max(1.0, static_cast<double>(width) / metrics.maxWidth()));
    QHash<char16_t, qreal> advances;
    const auto advance = [&](QChar c) {
        auto it = advances.find(c.unicode());
        if (it == advances.end()) {
            it = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
        }
        return *it;
    };
    QString out;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (IsBreak(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !IsBreak(text[end])) {
            ++end;
        }
        if (end - i > surelyFits) {
            // Letter by letter: a piece ends before the letter that would pass the width.
            qreal used = 0;
            for (qsizetype k = i; k < end; ++k) {
                const qreal a = advance(text[k]);
                if (used > 0 && used + a > width && !text[k].isLowSurrogate()) {
                    out += QStringView(text).mid(copied, k - copied);
                    out += kBreak;
                    copied = k;
                    used = 0;
                }
                used += a;
            }
        }
        i = end;
    }
    if (copied == 0) {
        return text;  // nothing to break: the text shared, not copied
    }
    out += QStringView(text).mid(copied);
    return out;
}

QString WithoutBreaks(QString line) {
    line.remove(kBreak);
    return line;
}

}  // namespace zachet
