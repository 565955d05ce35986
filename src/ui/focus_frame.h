#pragma once

#include <QColor>

class QPainter;
class QRect;
class QWidget;

namespace zachet {

// Colours drawn on the white panels, each at least 3:1 against white so that the
// answers' indicators and the focus can be told apart from the background.
inline const QColor kFocusFrameColour{0x1a, 0x5f, 0xb4};  // 6.3:1
inline const QColor kFocusFillColour{0xe8, 0xf0, 0xfb};   // behind focused text only
inline const QColor kIndicatorColour{0x6e, 0x6e, 0x6e};   // 5.1:1

// Tinted behind an answer's text; untinted where the frame is drawn over what it surrounds.
enum class FocusFill { Tinted, None };

// The focus as the window's controls show it: a dark frame, around a tinted box where the
// frame is drawn before the text.
void DrawFocusFrame(QPainter& painter, const QRect& rect, FocusFill fill = FocusFill::Tinted);

// Whether a widget is to show that it has the focus: it has it, and the keyboard has been
// used in its window (mouse users see no frames, as elsewhere in the toolkit).
bool ShowsFocus(const QWidget& widget);

// From the first key press in the window on, whatever the key, its controls show the
// focus; the toolkit on its own waits for Tab or an arrow key.
void ShowFocusFromFirstKey(QWidget& window);

}  // namespace zachet
