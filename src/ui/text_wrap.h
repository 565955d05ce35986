#pragma once

#include <QFont>
#include <QString>
#include <utility>
#include <vector>

namespace zachet {

// The text with a break opportunity (U+200B) wherever a word wider than `width` in that
// face must be broken, so that a layout breaks such a word in one pass: the toolkit's own
// search for a place inside a long word costs time that grows with the square of its
// length (seconds for 65,536 letters).
QString WithBreaksInLongWords(const QString& text, const QFont& font, int width);
// A line of such a text as it is shown: without those break opportunities.
QString WithoutBreaks(QString line);

// The few wrappings of one text that a widget's size queries, its face search and its
// painting ask for, each worked out once: by face and width. Laying out a question of
// 65,000 characters takes long enough to feel, and a page turn asks for the same
// wrapping a dozen times.
template <typename Wrapped>
class WrapCache {
  public:
    // The text's wrapping in that face at that width: made by `wrap` on the first ask.
    template <typename Wrap>
    const Wrapped& Get(const QString& text, const QFont& font, int width, Wrap&& wrap) {
        if (text != text_) {
            text_ = text;
            entries_.clear();
        }
        for (const Entry& e : entries_) {
            if (e.width == width && e.font == font) {
                return e.wrapped;
            }
        }
        if (entries_.size() == kKept) {
            entries_.erase(entries_.begin());  // the oldest
        }
        entries_.push_back({font, width, wrap()});
        return entries_.back().wrapped;
    }

    // The wrapping in that face made last, at whatever width, or none.
    const Wrapped* Latest(const QString& text, const QFont& font) const {
        if (text != text_) {
            return nullptr;
        }
        for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
            if (e->font == font) {
                return &e->wrapped;
            }
        }
        return nullptr;
    }

  private:
    // The faces a search tries and the widths a scroll area asks, with and without its bar.
    static constexpr std::size_t kKept = 8;
    struct Entry {
        QFont font;
        int width = 0;
        Wrapped wrapped;
    };
    QString text_;
    std::vector<Entry> entries_;
};

}  // namespace zachet
