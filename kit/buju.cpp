#include "buju.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QWheelEvent>

namespace buju {
namespace {

// The nearest scroll area that holds `w` somewhere inside its widget.
QScrollArea* waiCeng(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* sa = qobject_cast<QScrollArea*>(p); sa && sa->widget() && sa->widget()->isAncestorOf(w))
            return sa;
    return nullptr;
}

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
        const bool daoTou = dy > 0 ? b->value() <= b->minimum() : b->value() >= b->maximum();
        QScrollArea* wai = waiCeng(a_);
        if (!daoTou || !wai)
            return false;
        QCoreApplication::sendEvent(wai->verticalScrollBar(), e);
        return true;
    }

private:
    QAbstractScrollArea* a_;
};

// Left without the focus, the wheel is not taken: the event goes on to the widgets around.
class KaoJiaoDian : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Wheel || !o->isWidgetType() || static_cast<QWidget*>(o)->hasFocus())
            return false;
        e->ignore();
        return true;
    }
};

QObject* kaoJiaoDian()
{
    static QPointer<QObject> g;
    if (!g)
        g = new KaoJiaoDian(qApp);
    return g;
}

}  // namespace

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

void buQieZi(QWidget* gen)
{
    for (QWidget* w : gen->findChildren<QWidget*>()) {
        auto* l = qobject_cast<QLabel*>(w);
        if (l && (l->text().isEmpty() || l->wordWrap()))
            continue;
        if (!l && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QPushButton*>(w))
            continue;
        if (l)
            biaoQianKuan(l);
        if (auto* c = qobject_cast<QComboBox*>(w))
            xuanXiangKuan(c);
        const int gao = w->minimumSizeHint().height();
        if (w->maximumHeight() < gao)
            w->setMaximumHeight(gao);
        if (w->minimumHeight() > 0 && w->minimumHeight() < gao)
            w->setMinimumHeight(gao);
    }
}

void zhengLi(QWidget* mianBan)
{
    buQieZi(mianBan);
    gunLunKaoJiaoDian(mianBan);
    if (QWidget* box = mianBan->parentWidget())
        gongNengLanChiCun(box);
}

void gongNengLanChiCun(QWidget* box)
{
    QScrollArea* sa = waiCeng(box);
    if (!sa || sa->widget() != box->parentWidget())
        return;
    QWidget* rongQi = sa->widget();
    if (box->isHidden() || box->maximumHeight() == 0) {
        rongQi->setMinimumSize(0, 0);
        return;
    }
    QSize xu = box->minimumSize();
    auto* l = qobject_cast<QBoxLayout*>(box->layout());
    if (l && l->count() >= 2) {
        l->invalidate();
        QLayoutItem* biaoTi = l->itemAt(0);
        QLayoutItem* neiRong = l->itemAt(1);
        // The panel keeps its own small minimum; what its controls need is its layout's.
        QSize m = neiRong->minimumSize();
        if (QWidget* w = neiRong->widget(); w && w->layout()) {
            w->layout()->invalidate();
            m = m.expandedTo(w->layout()->totalMinimumSize());
        }
        const QSize t = biaoTi->minimumSize();
        const int sT = qMax(0, l->stretch(0));
        const int sM = qMax(1, l->stretch(1));
        // Room for both minimums, and enough that the panel's share by stretch is whole.
        int gao = qMax(t.height() + m.height(), (m.height() * (sT + sM) + sM - 1) / sM);
        const QMargins bian = box->contentsMargins() + l->contentsMargins();
        gao += qMax(0, l->spacing()) + bian.top() + bian.bottom();
        const int kuan = qMax(t.width(), m.width()) + bian.left() + bian.right();
        xu = xu.expandedTo(QSize(kuan, gao));
    }
    rongQi->setMinimumSize(xu);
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
    e->setMinimumWidth(qMax(e->minimumWidth(), kuan));
}

void biaoQianKuan(QLabel* l)
{
    const int m = l->contentsMargins().left() + l->contentsMargins().right() + 2 * l->margin();
    const int kuan = l->fontMetrics().size(Qt::TextShowMnemonic, l->text()).width() + m;
    if (l->maximumWidth() < kuan)
        l->setMaximumWidth(kuan);
    if (l->minimumWidth() > 0 && l->minimumWidth() < kuan)
        l->setMinimumWidth(kuan);
}

void xuanXiangKuan(QComboBox* c)
{
    int zuiKuan = 0;
    for (int i = 0; i < c->count(); ++i)
        zuiKuan = qMax(zuiKuan, c->fontMetrics().size(Qt::TextShowMnemonic, c->itemText(i)).width());
    // Frame, margins and arrow: what the style keeps around the text at the smallest size.
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.rect = QRect(QPoint(), c->minimumSizeHint());
    const QRect ziDuan = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
    const int kuan = zuiKuan + o.rect.width() - ziDuan.width();
    if (c->minimumWidth() < kuan)
        c->setMinimumWidth(kuan);
}

void anShunXu(const QVector<QWidget*>& shunXu)
{
    QWidget* qian = nullptr;
    for (QWidget* w : shunXu) {
        if (!w)
            continue;
        if (qian)
            QWidget::setTabOrder(qian, w);
        qian = w;
    }
}

void gunLunChuanDi(QAbstractScrollArea* a)
{
    new ChuanDi(a);
}

void gunLunKaoJiaoDian(QWidget* gen)
{
    if (!gen)
        return;
    QList<QWidget*> kongJian = gen->findChildren<QWidget*>();
    kongJian.prepend(gen);
    for (QWidget* w : kongJian) {
        if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w))
            continue;
        // Clicks and Tab still give the focus; only the wheel no longer does.
        if (w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        w->installEventFilter(kaoJiaoDian());  // installing twice keeps one
    }
}

void xianShiZiDuan(QWidget* ziDuan)
{
    if (!ziDuan)
        return;
    // Inner scroll areas first, so the outer ones see the field where it ends up.
    for (QWidget* w = ziDuan; QScrollArea* sa = waiCeng(w); w = sa)
        sa->ensureWidgetVisible(ziDuan, 10, 10);
    ziDuan->setFocus(Qt::OtherFocusReason);
}

}  // namespace buju
