/*
 * Marks the lent books in the borrower-side table. biaoHang reads the borrower and the due date
 * from a full search row, puts both in the tool tip of every cell of that row, and turns the row
 * red when the book is overdue. xianShiLie cuts those rows down to the three columns that the
 * table shows.
 */
#include "jiechutishi.h"

#include "shizhong.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QColor>
#include <QDate>

namespace jiechu {

void biaoHang(QAbstractItemModel* m, int hang, const store::Hang& shu)
{
    if (!m || hang < 0 || hang >= m->rowCount())
        return;
    const QString jieYueRen = shu.value(3);
    const QString yingHuan = shu.value(4);
    const QDate ri = QDate::fromString(yingHuan, Qt::ISODate);
    // This is the number of days from the due date to shizhong::jinTian(), so a due date three
    // days earlier gives 3 and the text "已逾期3天". An unparsable or empty date gives 0, which is
    // never overdue.
    const qint64 yuQi = ri.isValid() ? ri.daysTo(shizhong::jinTian()) : 0;
    QString tiShi = QStringLiteral("借阅人：") + jieYueRen + QStringLiteral("\n应还日期：")
                    + (yingHuan.isEmpty() ? QStringLiteral("未记录") : yingHuan);
    if (yuQi > 0)
        tiShi += QStringLiteral("（已逾期%1天）").arg(yuQi);
    for (int c = 0; c < m->columnCount(); ++c) {
        const QModelIndex i = m->index(hang, c);
        m->setData(i, tiShi, Qt::ToolTipRole);
        // An empty QVariant clears any earlier colour, so a row that is no longer overdue loses
        // its red.
        m->setData(i, yuQi > 0 ? QVariant(QBrush(Qt::red)) : QVariant(), Qt::ForegroundRole);
    }
}

store::HangJi xianShiLie(const store::HangJi& hang)
{
    store::HangJi san;
    san.reserve(hang.size());
    for (const store::Hang& h : hang)
        san << h.mid(0, 3);
    return san;
}

}  // namespace jiechu
