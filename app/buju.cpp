/*
 * Layout helpers for the panels: a frameless scroll wrapper, minimum and maximum size guards
 * worked out from layouts and font metrics, tab-order chaining, and handing the wheel on between
 * nested scroll areas. waiCeng climbs from a widget to the scroll area whose scrolled widget
 * contains it. Both the wheel filter and xianShiZiDuan use it. To hand the wheel on, a ChuanDi
 * object is attached to a scroll area's viewport as an event filter. It is the area's child, so it
 * goes with the area.
 */
#include "buju.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWheelEvent>

namespace buju {
namespace {

// The nearest scroll area that holds `w` somewhere inside its widget.
QScrollArea* waiCeng(QWidget* w)
{
    // The climb starts at the parent, so a scroll area passed in finds the one around it. The
    // isAncestorOf check skips an area that owns `w` only as chrome, such as a scroll bar, and not
    // inside its scrolled widget.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* sa = qobject_cast<QScrollArea*>(p); sa && sa->widget() && sa->widget()->isAncestorOf(w))
            return sa;
    return nullptr;
}

// Wheel filter on one scroll area's viewport. The area scrolls normally until its vertical bar is
// at the end in the wheel's direction. After that, the same event goes to the enclosing
// QScrollArea's vertical bar.
class ChuanDi : public QObject
{
public:
    ChuanDi(QAbstractScrollArea* a) : QObject(a), a_(a) { a->viewport()->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::Wheel)
            return false;
        auto* we = static_cast<QWheelEvent*>(e);
        const int dy = we->angleDelta().y();
        if (dy == 0)
            return false;
        const QScrollBar* b = a_->verticalScrollBar();
        // A positive y is the wheel turned up, which hands on at the top; a negative y hands on at
        // the bottom. Example: minimum 0, maximum 120, value 120 and dy -120 make daoTou true.
        const bool daoTou = dy > 0 ? b->value() <= b->minimum() : b->value() >= b->maximum();
        QScrollArea* wai = waiCeng(a_);
        if (!daoTou || !wai)
            return false;
        // Returning true consumes the event, so the inner area does not also act on it. Every
        // other path returns false and leaves normal scrolling alone.
        QCoreApplication::sendEvent(wai->verticalScrollBar(), e);
        return true;
    }

private:
    QAbstractScrollArea* a_;
};

} // namespace

QScrollArea* gunDong(QWidget* neiRong, QWidget* fu)
{
    auto* sa = new QScrollArea(fu);
    sa->setFrameShape(QFrame::NoFrame);
    sa->setWidgetResizable(true);
    // Not a field: Tab goes straight to the controls inside.
    sa->setFocusPolicy(Qt::NoFocus);
    sa->setWidget(neiRong);
    // The panels draw their own borders on the box's background.
    sa->viewport()->setAutoFillBackground(false);
    neiRong->setAutoFillBackground(false);
    return sa;
}

// Invalidating first makes totalMinimumSize reflect the current children. Example: zhiShao 780x200
// with a layout minimum of 820x150 gives 820x200.
void zuiXiao(QWidget* w, QSize zhiShao)
{
    if (QLayout* l = w->layout()) {
        l->invalidate();
        zhiShao = zhiShao.expandedTo(l->totalMinimumSize());
    }
    w->setMinimumSize(zhiShao);
}

void tiShiKuan(QLineEdit* e)
{
    const QString t = e->placeholderText();
    if (t.isEmpty())
        return;
    QStyleOptionFrame o;
    o.initFrom(e);
    o.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e);
    const QMargins m = e->textMargins();
    // 2 px either side is the line edit's own inner margin.
    const int kuan = e->fontMetrics().horizontalAdvance(t) + 2 * o.lineWidth + 4 + m.left() + m.right() + 2;
    // This only grows the minimum and never lowers one set earlier.
    e->setMinimumWidth(qMax(e->minimumWidth(), kuan));
}

void biaoQianKuan(QLabel* l)
{
    const int m = l->contentsMargins().left() + l->contentsMargins().right() + 2 * l->margin();
    // TextShowMnemonic measures the text as shown, with '&' markers not counted. The maximum is
    // only ever raised.
    const int kuan = l->fontMetrics().size(Qt::TextShowMnemonic, l->text()).width() + m;
    if (l->maximumWidth() < kuan)
        l->setMaximumWidth(kuan);
}

void anShunXu(std::initializer_list<QWidget*> shunXu)
{
    QWidget* qian = nullptr;
    for (QWidget* w : shunXu) {
        // Null entries are skipped and the chain continues from the last non-null widget, so
        // optional controls may be passed as null.
        if (!w)
            continue;
        if (qian)
            QWidget::setTabOrder(qian, w);
        qian = w;
    }
}

void gunLunChuanDi(QAbstractScrollArea* a)
{
    // The filter is parented to `a` and is deleted with it.
    new ChuanDi(a);
}

void xianShiZiDuan(QWidget* ziDuan)
{
    if (!ziDuan)
        return;
    // Inner scroll areas first, so the outer ones see the field where it ends up.
    for (QWidget* w = ziDuan; QScrollArea* sa = waiCeng(w); w = sa)
        sa->ensureWidgetVisible(ziDuan, 10, 10);
    // Focus is given after every enclosing area has scrolled.
    ziDuan->setFocus(Qt::OtherFocusReason);
}

} // namespace buju
