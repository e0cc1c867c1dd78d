#pragma once
// Layout helpers shared by the panels: nothing is ever squeezed so far that its text is
// cut; what cannot fit scrolls as a whole; the keyboard walks a form in visual order.
#include <QSize>
#include <QVector>

class QAbstractScrollArea;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QWidget;

namespace buju {

// Wraps `neiRong` in a frameless scroll area (a child of `fu`) that scrolls it as a whole
// whenever it cannot have its minimum size.
QScrollArea* gunDong(QWidget* neiRong, QWidget* fu);

// After a panel or form was built: lifts the limits that would cut its text (buQieZi),
// keeps the wheel from changing its choices in passing (gunLunKaoJiaoDian) and gives the
// function bar around it the room it needs.
void zhengLi(QWidget* mianBan);
// The function bar's scrolled content gets the room the visible box needs to show its
// title and panel whole, never less than the box's own minimum; nothing while hidden.
void gongNengLanChiCun(QWidget* box);

// Below `gen`, lifts every size limit that would cut a control's text or make it less
// than one line tall: label widths, and the heights of labels, fields and buttons.
void buQieZi(QWidget* gen);

// A line edit at least as wide as its placeholder, so the hint is read whole.
void tiShiKuan(QLineEdit* e);
// A label whose maximum width never cuts its own text.
void biaoQianKuan(QLabel* l);
// A combo box at least as wide as its longest choice, whichever is shown.
void xuanXiangKuan(QComboBox* c);

// The keyboard goes through these widgets in this order.
void anShunXu(const QVector<QWidget*>& shunXu);

// The wheel over this scroll area, once it cannot scroll further that way, scrolls the
// scroll area around it instead.
void gunLunChuanDi(QAbstractScrollArea* a);

// Combo boxes and spin boxes at or below `gen` take the wheel only while they have the focus,
// and a wheel gives them none: the wheel passing over one scrolls what is around it.
void gunLunKaoJiaoDian(QWidget* gen);

// Brings a refused field into view in every scroll area around it and gives it the focus.
void xianShiZiDuan(QWidget* ziDuan);

}  // namespace buju
