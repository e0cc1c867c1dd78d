/*
 * Keyboard helpers for forms. `kaiShi` gives the first field the focus on a zero timer and retries
 * while the form is not yet shown. `enterAn` attaches a filter object to the last field that
 * clicks the form's button on Enter. `huiDao` scrolls a field into view and focuses it through
 * buju.
 */
#include "biaodan.h"

#include "buju.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

namespace biaodan {
namespace {

class EnterAn : public QObject
{
public:
    // The filter's parent is the field, so it is deleted together with the field.
    EnterAn(QWidget* ziDuan, std::function<QAbstractButton*()> anNiu) : QObject(ziDuan), anNiu_(std::move(anNiu))
    {
        wenBen_ = qobject_cast<QTextEdit*>(ziDuan) || qobject_cast<QPlainTextEdit*>(ziDuan);
        ziDuan->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        // The keypad flag is masked out, so keypad Enter counts the same as Return.
        const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
        if (m != (wenBen_ ? Qt::ControlModifier : Qt::NoModifier))
            return false;
        QAbstractButton* b = anNiu_();
        if (!b || !b->isEnabled() || !b->isVisible())
            return false;
        // Returning true consumes the key, so the field never also handles this Enter.
        b->click();
        return true;
    }

private:
    std::function<QAbstractButton*()> anNiu_;
    bool wenBen_ = false;
};

}  // namespace

namespace {

// A form put into a shown window is itself shown a turn of the event loop later.
void jiaoDian(QWidget* diYi, int ciShu)
{
    // With `diYi` as the timer's context, the lambda never runs if the field is destroyed before
    // the timer fires.
    QTimer::singleShot(0, diYi, [diYi, ciShu] {
        // Never taken from a question that is open meanwhile, nor from a field of the same
        // form the user is already typing in.
        QWidget* xian = QApplication::focusWidget();
        if (QApplication::activeModalWidget()
            || (xian && xian != diYi && diYi->parentWidget() && diYi->parentWidget()->isAncestorOf(xian)))
            return;
        if (diYi->isVisible()) {
            if (diYi->isEnabled())
                buju::xianShiZiDuan(diYi);
        } else if (ciShu > 0 && !diYi->isHidden() && diYi->window()->isVisible()) {
            jiaoDian(diYi, ciShu - 1);
        }
    });
}

}  // namespace

void kaiShi(QWidget* diYi)
{
    if (diYi)
        jiaoDian(diYi, 3);
}

void enterAn(QWidget* zuiHou, QAbstractButton* anNiu)
{
    if (zuiHou && anNiu)
        new EnterAn(zuiHou, [b = QPointer<QAbstractButton>(anNiu)]() -> QAbstractButton* { return b; });
}

void enterAn(QWidget* zuiHou, std::function<QAbstractButton*()> anNiu)
{
    if (zuiHou && anNiu)
        new EnterAn(zuiHou, std::move(anNiu));
}

void huiDao(QWidget* diYi)
{
    buju::xianShiZiDuan(diYi);
}

}  // namespace biaodan
