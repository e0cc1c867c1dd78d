#include "jieduantishi.h"

#include <QAbstractItemDelegate>
#include <QHelpEvent>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolTip>

namespace jieduantishi {

namespace {

// Longer texts are wrapped in the tip instead of running off the screen.
constexpr int ZHE_HANG = 80;

class JieDuanTiShi final : public QObject
{
public:
    explicit JieDuanTiShi(QTableView* v) : QObject(v), v_(v) { v->viewport()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::ToolTip || o != v_->viewport())
            return false;
        auto* he = static_cast<QHelpEvent*>(e);
        const QModelIndex i = v_->indexAt(he->pos());
        if (!i.isValid() || i.data(Qt::ToolTipRole).isValid())
            return false;
        const QString t = i.data(Qt::DisplayRole).toString();
        const QRect r = v_->visualRect(i);
        if (t.isEmpty() || !beiJieDuan(i, r)) {
            QToolTip::hideText();
            return true;
        }
        const QString xian = t.size() > ZHE_HANG
                                 ? QStringLiteral("<p style='white-space:pre-wrap'>") + t.toHtmlEscaped()
                                       + QStringLiteral("</p>")
                                 : t;
        QToolTip::showText(he->globalPos(), xian, v_->viewport(), r);
        return true;
    }

private:
    // Measured as the view measures a column to fit its content: the delegate's size of the
    // text laid out on one line, against the cell.
    bool beiJieDuan(const QModelIndex& i, const QRect& r) const
    {
        QStyleOptionViewItem opt;
        opt.initFrom(v_->viewport());
        opt.font = v_->font();
        opt.fontMetrics = v_->fontMetrics();
        opt.rect = QRect();  // no width to wrap into: the text's own size
        opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        opt.textElideMode = v_->textElideMode();
        const QSize ziRan = v_->itemDelegate(i)->sizeHint(opt, i);
        return ziRan.width() > r.width() || ziRan.height() > r.height();
    }

    QTableView* v_;
};

}  // namespace

void anZhuang(QTableView* v)
{
    new JieDuanTiShi(v);
}

}  // namespace jieduantishi
