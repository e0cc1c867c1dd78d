// The shelf and borrower-side searches, and the listings into the central table.
#include "jiehuangongnenglan.h"

#include "biaoge.h"
#include "cihui.h"
#include "circulation.h"
#include "jiechutishi.h"
#include "quanju.h"
#include "tishi.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>

// Fills one side from its search field: the shelf side asks for WEI_JIE books and the borrower
// side for YI_JIE ones with their loan details. An empty field or an empty result prompts, empties
// the side and forgets its choice. A failed read prompts and leaves the side as it was.
void JieHuanGongNengLan::souSuo(const CeBian& ce, const QString& zhuangTai)
{
    const QString t = ce.chaXun->text();
    QString juJue;
    store::HangJieGuo jg;
    if (t.isEmpty()) {
        juJue = QStringLiteral("要查询的内容不能为空。");
    } else {
        // The borrower side reads who has each book and until when as well.
        jg = zhuangTai == YI_JIE ? jiehuan::souSuoJieChu(t) : jiehuan::souSuo(t, zhuangTai);
        if (!jg.wan()) {
            tishi::duShiBai(this, jg.cuoWu);  // the side table and the choice stay
            return;
        }
        if (jg.hang.isEmpty())
            juJue = QStringLiteral("没有符合查询条件的记录。");
    }
    if (!juJue.isEmpty()) {
        tishi::xinXi(this, tishi::TI_SHI, juJue);
        // An emptied model has no columns: chongXinSouSuo then leaves the side alone, and jieHuan
        // puts the header back before it adds a row.
        ce.moXing->clear();
        *ce.id = 0;
        *ce.hang = 0;
        return;
    }
    liebiao::tianChong(ce.moXing, {QStringLiteral("ID"), QStringLiteral("书名"), QStringLiteral("ISBN")},
                       jiechu::xianShiLie(jg.hang), false);
    // jg.hang[r] is the record behind row r, so each borrower-side row is marked with the record
    // it was filled from.
    if (zhuangTai == YI_JIE)
        for (int r = 0; r < jg.hang.size(); ++r)
            jiechu::biaoHang(ce.moXing, r, jg.hang[r]);
    ce.shiTu->setModel(ce.moXing);
    ce.shiTu->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ce.shiTu->setAlternatingRowColors(true);
    ce.shiTu->setStyleSheet(QStringLiteral("alternate-background-color:white;alternate-background-color:lightGray"));
    ce.shiTu->clearSelection();
}

void JieHuanGongNengLan::chongXinSouSuo(const CeBian& ce, const QString& zhuangTai)
{
    const QString t = ce.chaXun->text();
    // A blank field or a side with no listing is skipped, so a refresh caused by another desk
    // never fills a side nobody searched.
    if (t.isEmpty() || ce.moXing->columnCount() == 0)
        return;
    const store::HangJieGuo jg = zhuangTai == YI_JIE ? jiehuan::souSuoJieChu(t) : jiehuan::souSuo(t, zhuangTai);
    if (!jg.wan())
        return;
    liebiao::tianChong(ce.moXing, {QStringLiteral("ID"), QStringLiteral("书名"), QStringLiteral("ISBN")},
                       jiechu::xianShiLie(jg.hang), false);
    if (zhuangTai == YI_JIE)
        for (int r = 0; r < jg.hang.size(); ++r)
            jiechu::biaoHang(ce.moXing, r, jg.hang[r]);
    *ce.id = 0;
    *ce.hang = 0;
    // The choice is dropped because the refill may move or drop the recorded row, leaving
    // tuShuGuanHang or jieShuRengHang pointing at another book.
    ce.shiTu->clearSelection();
}

void JieHuanGongNengLan::qpb_JieHuan_TuShuGuan_ChaXun_Onclick()
{
    // Only books not lent out can be lent from the shelf side.
    souSuo(tuShuGuan(), WEI_JIE);
}

void JieHuanGongNengLan::qpb_JieHuan_JieShuReng_ChaXun_Onclick()
{
    souSuo(jieShuReng(), YI_JIE);
}

void JieHuanGongNengLan::qpb_JieHuan_LieChuSuoYouShuJi_Onclick()
{
    liebiao::lieChuSuoYouShuJi(this);
}

void JieHuanGongNengLan::qpb_JieHuan_ChaXun_Onclick()
{
    liebiao::moHuChaXunShuJi(this, qte_JieHuan_ChaXun->toPlainText());
}
