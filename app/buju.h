#pragma once
// Layout helpers shared by the panels: nothing is ever squeezed so far that its text is
// cut; what cannot fit scrolls as a whole; the keyboard walks a form in visual order.
#include <QSize>
#include <initializer_list>

class QAbstractScrollArea;
class QLabel;
class QLineEdit;
class QScrollArea;
class QWidget;

namespace buju {

// Wraps `neiRong` in a frameless scroll area (a child of `fu`) that scrolls it as a whole
// whenever it cannot have its minimum size.
QScrollArea* gunDong(QWidget* neiRong, QWidget* fu);

// The minimum size is `zhiShao`, or more where the widget's own layout needs more; an
// explicit minimum would otherwise let the layout squeeze the controls inside.
void zuiXiao(QWidget* w, QSize zhiShao);

// A line edit at least as wide as its placeholder, so the hint is read whole.
void tiShiKuan(QLineEdit* e);
// A label whose maximum width never cuts its own text.
void biaoQianKuan(QLabel* l);

// The keyboard goes through these widgets in this order.
void anShunXu(std::initializer_list<QWidget*> shunXu);

// The wheel over this scroll area, once it cannot scroll further that way, scrolls the
// scroll area around it instead.
void gunLunChuanDi(QAbstractScrollArea* a);

// Brings a refused field into view in every scroll area around it and gives it the focus.
void xianShiZiDuan(QWidget* ziDuan);

} // namespace buju
