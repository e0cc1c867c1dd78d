#pragma once
// A form worked from the keyboard: it opens with the focus in its first field, Enter in its
// last field presses its button, and after an add the focus is back where the next one
// starts.
#include <functional>

class QAbstractButton;
class QWidget;

namespace biaodan {

// Gives `diYi` the focus once the slot that built the form has finished (a listing run by
// that slot takes the focus for the table first); nothing if the form is gone by then.
void kaiShi(QWidget* diYi);

// Enter in `zuiHou` presses `anNiu` while it can be pressed. A text box keeps Enter for its
// line breaks: there Ctrl+Enter presses the button.
void enterAn(QWidget* zuiHou, QAbstractButton* anNiu);
// The same where the button depends on the moment: the one `anNiu` answers (none: nothing).
void enterAn(QWidget* zuiHou, std::function<QAbstractButton*()> anNiu);

// After a successful add: `diYi` scrolled into view, with the focus.
void huiDao(QWidget* diYi);

}  // namespace biaodan
