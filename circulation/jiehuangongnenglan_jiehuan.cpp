// Lending a shelf book to a borrower and taking a lent book back.
#include "jiehuangongnenglan.h"

#include "biaoge.h"
#include "buju.h"
#include "circulation.h"
#include "guancang.h"
#include "jiechutishi.h"
#include "quanju.h"
#include "shizhong.h"
#include "shujiziduan.h"
#include "tishi.h"
#include "tongzhi.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// The row whose column `lie` holds this id, -1 when none does.
int hangYouId(const QStandardItemModel* m, int id, int lie = 0)
{
    const QString z = QString::number(id);
    for (int r = 0; r < m->rowCount(); ++r) {
        const QStandardItem* x = m->item(r, lie);
        if (x && x->text() == z)
            return r;
    }
    return -1;
}

}  // namespace

void JieHuanGongNengLan::qpb_JieHuan_TuShuGuan_Jie_Onclick()
{
    if (tuShuGuanId == 0) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("没有选择图书馆书籍。"));
        return;
    }
    const QString b = qle_JieHuan_JieYueReng->text();
    if (b.isEmpty()) {
        buju::xianShiZiDuan(qle_JieHuan_JieYueReng);
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("借阅人栏不能为空。"));
        return;
    }
    jieHuan(true, tuShuGuan(), jieShuReng(), b);
}

void JieHuanGongNengLan::qpb_JieHuan_JieShuReng_Huan_Onclick()
{
    if (jieShuRengId == 0) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("没有选择要还的书籍。"));
        return;
    }
    jieHuan(false, jieShuReng(), tuShuGuan(), QString());
}

void JieHuanGongNengLan::jieHuan(bool jie, const CeBian& yuan, const CeBian& mu, const QString& jieYueRen)
{
    const int id = *yuan.id;
    const jiehuan::DuShuJieGuo shu = jiehuan::duShu(id);
    if (!shu.wan()) {
        tishi::duShiBai(this, shu.cuoWu);
        return;
    }
    if (!shu.youHang) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("所选书籍记录已不存在。"));
        return;
    }
    // A lost, damaged or withdrawn book is refused before anything is asked.
    const QString kuCun = jie ? guancang::buKeJieShuoMing(id) : QString();
    if (!kuCun.isEmpty()) {
        tishi::xinXi(this, tishi::TI_SHI, kuCun);
        return;
    }
    const QString idWenBen = QString::number(id);
    QString wen = QStringLiteral("确定要把ID:【") + idWenBen + QStringLiteral("】   书名:【") + shu.shuMing
                  + QStringLiteral("】   ISBN:【") + shu.ISBN;
    wen += jie ? QStringLiteral("】\n借给\n") + jieYueRen + QStringLiteral("   吗？")
               : QStringLiteral("】\n还给图书馆吗？");
    if (!tishi::queRen(this, tishi::TI_SHI, wen))
        return;

    const jiehuan::JieHuanJieGuo jg =
        jie ? jiehuan::jieChu(id, jieYueRen, shizhong::jinTian()) : jiehuan::huanHui(id, shizhong::jinTian());
    switch (jg.jieJu) {
    case store::JieJu::Wan:
        break;
    case store::JieJu::BeiZhan: {
        // Another desk lent, returned or deleted the book since this one listed it.
        chongXinSouSuo(tuShuGuan(), WEI_JIE);
        chongXinSouSuo(jieShuReng(), YI_JIE);
        liebiao::gengXinShuJi(this, id);
        tishi::xinXi(this, tishi::TI_SHI, !jg.shuoMing.isEmpty() ? jg.shuoMing : jie ? JIE_CHU_CHONG_TU : HUAN_HUI_CHONG_TU);
        return;
    }
    case store::JieJu::HangMeiLe:
    case store::JieJu::ShiBai:
        tishi::cuoWu(this, (jie ? QStringLiteral("借出书籍失败。error：") : QStringLiteral("还回书籍失败。error："))
                               + jg.cuoWu);
        return;
    }

    // The row that holds the book now, not the row it was clicked in: a search since
    // the click may have reordered the table or dropped the book from it.
    const int hang = hangYouId(yuan.moXing, id);
    if (hang >= 0)
        yuan.moXing->removeRow(hang);
    if (mu.moXing->columnCount() == 0)  // emptied by a refused search
        mu.moXing->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("书名"), QStringLiteral("ISBN")});
    mu.moXing->appendRow({new QStandardItem(idWenBen), new QStandardItem(shu.shuMing), new QStandardItem(shu.ISBN)});
    if (jie) {
        const store::HangJieGuo xiangQing = jiehuan::jieChuXiangQing(id);
        if (!xiangQing.hang.isEmpty())
            jiechu::biaoHang(mu.moXing, mu.moXing->rowCount() - 1, xiangQing.hang.first());
    }

    // The central listing of the books shows the book's new state and borrower.
    liebiao::gengXinShuJi(this, id);
    tongzhi::shuJiBianLe();

    tishi::xinXi(this, tishi::TI_SHI, jie ? QStringLiteral("借出书籍成功。") : QStringLiteral("还回书籍成功。"));

    if (jie)
        qle_JieHuan_JieYueReng->clear();
    *yuan.id = 0;
    *yuan.hang = 0;
    yuan.shiTu->clearSelection();
    yuan.shiTu->clearFocus();
    if (jie)
        shuaXinJieYueRen();
}
