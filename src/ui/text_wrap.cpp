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
    QHash<char32_t, qreal> advances;
    // The advance of the character at k, a surrogate pair as one; `units` its length.
    const auto advance = [&](qsizetype k, qsizetype& units) {
        units = text[k].isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate()
                    ? 2
                    : 1;
        const char32_t c =
            units == 2 ? QChar::surrogateToUcs4(text[k], text[k + 1]) : char32_t{text[k].unicode()};
        auto it = advances.find(c);
        if (it == advances.end()) {
            it = advances.insert(c, metrics.horizontalAdvance(text.mid(k, units)));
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
            for (qsizetype k = i, units = 1; k < end; k += units) {
                const qreal a = advance(k, units);
                if (used > 0 && used + a > width) {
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
