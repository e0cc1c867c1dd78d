#include "listing.h"

#include "books.h"
#include "database.h"
#include "quanju.h"
#include "tishi.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QVariant>
#include <QStandardItemModel>
#include <QTableView>

namespace liebiao {

HangJi duQu(const QString& sql, const QVariantList& bangDing, int lieShu, bool* ok)
{
    HangJi jg;
    QSqlQuery q;
    q.setForwardOnly(true);
    bool hao = q.prepare(sql);
    if (hao) {
        for (const QVariant& v : bangDing)
            q.addBindValue(v);
        hao = q.exec();
    }
    if (hao) {
        while (q.next()) {
            Hang h;
            h.reserve(lieShu);
            for (int c = 0; c < lieShu; ++c)
                h << q.value(c).toString();  // NULL becomes the empty text
            jg << h;
        }
    }
    if (ok)
        *ok = hao;
    return jg;
}

void tianChong(QStandardItemModel* m, const QStringList& biaoTou, const HangJi& hang, bool fangHu)
{
    if (fangHu)
        zhengZaiTianChong = 1;
    // Detached from the central view while filling, so no view reacts to each row.
    const bool zhongYang = (m == qsim_BiaoGe && qtv_BiaoGe && qtv_BiaoGe->model() == m);
    if (zhongYang)
        qtv_BiaoGe->setModel(nullptr);
    m->clear();
    m->setColumnCount(biaoTou.size());
    m->setHorizontalHeaderLabels(biaoTou);
    for (const Hang& h : hang) {
        QList<QStandardItem*> hangXiang;
        hangXiang.reserve(h.size());
        for (const QString& s : h)
            hangXiang << new QStandardItem(s);
        m->appendRow(hangXiang);
    }
    if (zhongYang)
        qtv_BiaoGe->setModel(m);
    if (fangHu)
        zhengZaiTianChong = -1;
}

void zhengLiShiTu()
{
    if (!qtv_BiaoGe)
        return;
    qtv_BiaoGe->setModel(qsim_BiaoGe);
    qtv_BiaoGe->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    qtv_BiaoGe->setAlternatingRowColors(true);
    qtv_BiaoGe->setStyleSheet(QStringLiteral("alternate-background-color:white;alternate-background-color:lightGray"));
    qtv_BiaoGe->setFocus(Qt::OtherFocusReason);
}

void qingKong()
{
    qsim_BiaoGe->clear();
}

const QStringList& shuJiBiaoTou()
{
    static const QStringList t = {
        QStringLiteral("ID"), QStringLiteral("书名"), QStringLiteral("作者"), QStringLiteral("ISBN"),
        QStringLiteral("页数"), QStringLiteral("价格"), QStringLiteral("出版社"), QStringLiteral("出版日期"),
        QStringLiteral("状态"), QStringLiteral("借阅人"), QStringLiteral("备注")};
    return t;
}

bool lieChuSuoYouShuJi(QWidget* zhuRen, bool jianCha)
{
    if (jianCha && !store::jianChaShuJuKu(zhuRen))
        return false;
    tianChong(qsim_BiaoGe, shuJiBiaoTou(), shuji::suoYou(), true);
    zhengLiShiTu();
    return true;
}

void moHuChaXunShuJi(QWidget* zhuRen, const QString& t)
{
    if (t.isEmpty()) {
        tishi::xinXi(zhuRen, tishi::TI_SHI, QStringLiteral("要查询的内容不能为空。"));
        qingKong();
        return;
    }
    const HangJi hang = shuji::moHuChaXun(t);
    if (hang.isEmpty()) {
        tishi::xinXi(zhuRen, tishi::TI_SHI, QStringLiteral("没有符合查询条件的记录。"));
        qingKong();
        return;
    }
    tianChong(qsim_BiaoGe, shuJiBiaoTou(), hang, true);
    zhengLiShiTu();
}

} // namespace liebiao
