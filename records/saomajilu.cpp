/*
 * Keeps the desk's action log as a table model and holds the single lend or return that may still
 * be undone. zhiYou looks for the window's log among its direct children and makes one on the
 * first call, so every later call shares it. tianJia puts each row at the top, and jiZhu and
 * wangJi set or clear the undoable action, emitting keCheXiaoBianLe so the undo button can follow.
 */
#include "saomajilu.h"

#include <QBrush>
#include <QTime>
#include <QWidget>

saoMaJiLu::saoMaJiLu(QObject* parent) : QStandardItemModel(parent)
{
    // zhiYou finds the log again by this object name.
    setObjectName(QStringLiteral("saoMaJiLu"));
    setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("条码"), QStringLiteral("书名"),
                               QStringLiteral("借阅人"), QStringLiteral("办理")});
}

saoMaJiLu* saoMaJiLu::zhiYou(QWidget* chuangKou)
{
    auto* j = chuangKou->findChild<saoMaJiLu*>(QStringLiteral("saoMaJiLu"), Qt::FindDirectChildrenOnly);
    return j ? j : new saoMaJiLu(chuangKou);
}

void saoMaJiLu::tianJia(const QString& ma, const QString& shuMing, const QString& jieYueRen, const QString& banLi,
                        bool hong)
{
    QList<QStandardItem*> hang;
    for (const QString& t :
         {QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), ma, shuMing, jieYueRen, banLi}) {
        auto* x = new QStandardItem(t);
        x->setEditable(false);
        x->setToolTip(t);  // a narrow column still tells the whole reason
        if (hong)
            x->setForeground(QBrush(Qt::red));
        hang << x;
    }
    // Row 0 keeps the newest action on top.
    insertRow(0, hang);
}

void saoMaJiLu::jiZhu(bool jie, store::Id shuId, const QString& ma, const jiehuan::JieHuanJieGuo& jg)
{
    keCheXiao_ = DongZuo{true, jie, shuId, ma, jg};
    emit keCheXiaoBianLe();
}

void saoMaJiLu::wangJi()
{
    keCheXiao_ = DongZuo();
    emit keCheXiaoBianLe();
}
