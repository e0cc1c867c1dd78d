/*
 * Gives each book row of a table view a tool tip with its holdings and, where the callback allows,
 * a context menu that sets or clears its stock state. A filter object on the view's viewport
 * catches tool-tip and context-menu events, turns the point into a book id through the listing's
 * id column, and reads that book's holdings to build the tip or the menu. Menu actions are queued
 * to the window, so each state change runs after the menu has closed.
 */
#include "guancangcaidan.h"

#include "biaoge.h"
#include "guancang.h"
#include "kucunzhuangtai.h"
#include "quanju.h"
#include "tishi.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QTableView>
#include <QToolTip>

namespace guancangcaidan {

namespace {

// The id of the book listed in the row at `pos` of the viewport; 0 when the table lists no
// stored books there.
qlonglong shuAt(QTableView* v, const QPoint& pos)
{
    const QModelIndex i = v->indexAt(pos);
    const int idLie = liebiao::jiLu().lieHao(QStringLiteral("id"));
    // The id comes from the listing's id column in the row pointed at, not from the cell itself;
    // any other listing, or one without an id column, yields 0.
    if (!i.isValid() || liebiao::zhongLei() != liebiao::ZhongLei::ShuJi || idLie < 0)
        return 0;
    return v->model()->index(i.row(), idLie).data().toLongLong();
}

class CaiDan final : public QObject
{
public:
    CaiDan(QTableView* v, std::function<bool()> keGai) : QObject(v), v_(v), keGai_(std::move(keGai))
    {
        // The cells lie in the viewport, so their tool-tip and context-menu events reach it rather
        // than the view.
        v->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != v_->viewport())
            return false;
        if (e->type() == QEvent::ToolTip)
            return tip(static_cast<QHelpEvent*>(e));
        if (e->type() == QEvent::ContextMenu)
            return caiDan(static_cast<QContextMenuEvent*>(e));
        return false;
    }

private:
    // Books with holdings get them in the tip, below the cell's text; the rest keep the tip
    // of a clipped cell.
    bool tip(QHelpEvent* he)
    {
        const qlonglong id = shuAt(v_, he->pos());
        // Returning false leaves the event to the view, which then shows its own tip, such as a
        // clipped cell's text.
        if (id == 0)
            return false;
        const QString t = tiShi(id);
        if (t.isEmpty())
            return false;
        const QModelIndex i = v_->indexAt(he->pos());
        const QString wen = i.data().toString();
        const QRect r = v_->visualRect(i);
        // A 100 px text in a 105 px cell gives 108 > 105, so the text is repeated above the
        // holdings.
        const bool jieDuan = v_->fontMetrics().horizontalAdvance(wen) + 8 > r.width();
        QToolTip::showText(he->globalPos(), (jieDuan && !wen.isEmpty() ? wen + QLatin1Char('\n') : QString()) + t,
                           v_->viewport(), r);
        return true;
    }

    bool caiDan(QContextMenuEvent* ce)
    {
        const qlonglong id = shuAt(v_, ce->pos());
        // keGai_ is asked on every event, so the menu follows the current permission.
        if (id == 0 || !keGai_ || !keGai_())
            return false;
        const QModelIndex i = v_->indexAt(ce->pos());
        const int mingLie = liebiao::jiLu().lieHao(QStringLiteral("shuMing"));
        const QString shuMing = mingLie >= 0 ? v_->model()->index(i.row(), mingLie).data().toString() : QString();
        const guancang::DuJieGuo du = guancang::duQu(id);
        if (!du.wan()) {
            tishi::duShiBai(v_, du.cuoWu);
            // A failed read still consumes the event, so the view shows no menu of its own.
            return true;
        }
        auto* m = new QMenu(v_);
        // The menu frees itself when closed; popup returns at once.
        m->setAttribute(Qt::WA_DeleteOnClose);
        QWidget* fu = v_->window();
        for (const QString& z : guancang::zhuangTaiMing()) {
            QAction* a = m->addAction(QStringLiteral("登记为%1…").arg(z));
            // The state the book already has is offered but disabled.
            a->setEnabled(du.g.kuCunZhuangTai != z);
            // Queued: the menu is closed before the confirmation opens.
            connect(a, &QAction::triggered, fu, [fu, id, shuMing, z] { kucunzhuangtai::sheZhi(fu, id, shuMing, z); }, Qt::QueuedConnection);
        }
        m->addSeparator();
        QAction* qing = m->addAction(QStringLiteral("清除库存状态（已找回）…"));
        qing->setEnabled(!du.g.kuCunZhuangTai.isEmpty());
        connect(qing, &QAction::triggered, fu, [fu, id, shuMing] { kucunzhuangtai::sheZhi(fu, id, shuMing, QString()); },
                Qt::QueuedConnection);
        m->popup(ce->globalPos());
        return true;
    }

    QTableView* v_;
    std::function<bool()> keGai_;
};

}  // namespace

QString tiShi(qlonglong id)
{
    const guancang::DuJieGuo du = guancang::duQu(id);
    // A failed read and a book with no holdings both give an empty tip, which tip() treats as no
    // tip.
    if (!du.wan())
        return QString();
    const guancang::GuanCang& g = du.g;
    QStringList h;
    if (!g.suoShuHao.isEmpty())
        h << QStringLiteral("索书号：") + g.suoShuHao;
    if (!g.weiZhi.isEmpty())
        h << QStringLiteral("位置：") + g.weiZhi;
    if (!g.kuCunZhuangTai.isEmpty())
        h << QStringLiteral("库存状态：") + g.kuCunZhuangTai
                 + (g.kuCunRiQi.isEmpty() ? QString() : QStringLiteral("（%1）").arg(g.kuCunRiQi));
    return h.join(QLatin1Char('\n'));
}

void anZhuang(QTableView* v, const std::function<bool()>& keGai)
{
    // The view is the filter's parent, so the filter lives and dies with it and the pointer need
    // not be kept.
    new CaiDan(v, keGai);
}

}  // namespace guancangcaidan
