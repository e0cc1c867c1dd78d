// The scanner desk: a code and Enter takes a lent book back, or picks a shelf book whose
// borrower is typed next; each step ends back in the scan field.
#include "jieyuejilugongnenglan.h"

#include "cihui.h"
#include "circulation.h"
#include "jiehuangongnenglan.h"
#include "quanju.h"
#include "shizhong.h"
#include "tishi.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Builds the head shared by both confirmations, left open after the ISBN so the caller adds the
// closing bracket and the lend or return question.
QString queRenWen(store::Id id, const QString& shuMing, const QString& isbn)
{
    return QStringLiteral("确定要把ID:【") + QString::number(id) + QStringLiteral("】   书名:【") + shuMing
           + QStringLiteral("】   ISBN:【") + isbn;
}

}  // namespace

// Drops any pending shelf book and disables the borrower field, so nothing can be lent until a new
// shelf book is scanned. An empty jieGuo blanks the status line.
void jieYueJiLuGongNengLan::huiDaoSaoMa(const QString& jieGuo)
{
    saoMaShuId = 0;
    qle_JiLu_JieYueRen->clear();
    qle_JiLu_JieYueRen->setEnabled(false);
    qle_JiLu_SaoMa->clear();
    // A closed prompt leaves the activation to the window system; the next scan must not wait for it.
    window()->activateWindow();
    qle_JiLu_SaoMa->setFocus(Qt::OtherFocusReason);
    qlb_JiLu_ZhuangTai->setText(jieGuo);
}

void jieYueJiLuGongNengLan::saoMa()
{
    // Other users get no answer at all, and the code stays in the field.
    if (dangQianLeiXing != LEI_XING_ADMIN)
        return;
    const QString ma = qle_JiLu_SaoMa->text().trimmed();
    if (ma.isEmpty())
        return;
    const store::HangJieGuo jg = jiehuan::anMa(ma);
    if (!jg.chengGong) {
        tishi::cuoWu(this, QStringLiteral("读取数据库失败。error：") + jg.cuoWu);
        return huiDaoSaoMa(QString());
    }
    // Only a code matching exactly one book is handled here; none or several end back at the scan
    // field.
    if (jg.hang.size() != 1) {
        tishi::xinXi(this, tishi::TI_SHI,
                     jg.hang.isEmpty() ? QStringLiteral("没有与条码【%1】对应的书籍。").arg(ma)
                                       : QStringLiteral("条码【%1】对应多本书籍，请在借还功能中办理。").arg(ma));
        return huiDaoSaoMa(QString());
    }
    const store::Hang& shu = jg.hang.first();
    // The row is read as 0 id, 1 title, 2 ISBN, 3 state.
    const store::Id id = shu.at(0).toLongLong();
    // Nothing is written yet: the book waits in saoMaShuId, and saoMaJieChu lends it once a
    // borrower is typed.
    if (shu.at(3) == WEI_JIE) {
        saoMaShuId = id;
        qle_JiLu_SaoMa->clear();
        qle_JiLu_JieYueRen->setEnabled(true);
        qle_JiLu_JieYueRen->setFocus(Qt::OtherFocusReason);
        qlb_JiLu_ZhuangTai->setText(QStringLiteral("《%1》在馆：输入借阅人后按回车借出。").arg(shu.at(1)));
        return;
    }
    // Any state other than WEI_JIE or YI_JIE is refused.
    if (shu.at(3) != YI_JIE) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("这本书的状态不是未借或已借，无法办理。"));
        return huiDaoSaoMa(QString());
    }
    if (!tishi::queRen(this, tishi::TI_SHI, queRenWen(id, shu.at(1), shu.at(2)) + QStringLiteral("】\n还给图书馆吗？")))
        return huiDaoSaoMa(QStringLiteral("已取消。"));
    const store::JieGuo huan = jiehuan::huanHui(id, shizhong::jinTian());
    // A conflict is tested before success, so a book another desk already returned or deleted gets
    // its own prompt, not the error message.
    if (huan.chongTu) {
        tishi::xinXi(this, tishi::TI_SHI, HUAN_HUI_CHONG_TU);
        return huiDaoSaoMa(QString());
    }
    if (!huan.chengGong) {
        tishi::cuoWu(this, QStringLiteral("还回书籍失败。error：") + huan.cuoWu);
        return huiDaoSaoMa(QString());
    }
    huiDaoSaoMa(QStringLiteral("已还回：《%1》").arg(shu.at(1)));
}

void jieYueJiLuGongNengLan::saoMaJieChu()
{
    // With no pending book, for example after huiDaoSaoMa, the call does nothing.
    if (dangQianLeiXing != LEI_XING_ADMIN || saoMaShuId == 0)
        return;
    const QString ren = qle_JiLu_JieYueRen->text();
    // The pending book and the focus stay, so the name can be typed and Enter pressed again.
    if (ren.isEmpty()) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("借阅人栏不能为空。"));
        qle_JiLu_JieYueRen->setFocus(Qt::OtherFocusReason);
        return;
    }
    const store::Id id = saoMaShuId;
    // The book is read again because it may have been deleted since it was scanned.
    const jiehuan::DuShuJieGuo shu = jiehuan::duShu(id);
    if (!shu.chengGong) {
        tishi::cuoWu(this, QStringLiteral("读取数据库失败。error：") + shu.cuoWu);
        return huiDaoSaoMa(QString());
    }
    if (!shu.youHang) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("所选书籍记录已不存在。"));
        return huiDaoSaoMa(QString());
    }
    if (!tishi::queRen(this, tishi::TI_SHI,
                       queRenWen(id, shu.shuMing, shu.ISBN) + QStringLiteral("】\n借给\n") + ren
                           + QStringLiteral("   吗？")))
        return huiDaoSaoMa(QStringLiteral("已取消。"));
    const store::JieGuo jie = jiehuan::jieChu(id, ren, shizhong::jinTian());
    if (jie.chongTu) {
        tishi::xinXi(this, tishi::TI_SHI, JIE_CHU_CHONG_TU);
        return huiDaoSaoMa(QString());
    }
    if (!jie.chengGong) {
        tishi::cuoWu(this, QStringLiteral("借出书籍失败。error：") + jie.cuoWu);
        return huiDaoSaoMa(QString());
    }
    // The borrower list is refreshed only after a successful lend.
    shuaXinJieYueRen();
    huiDaoSaoMa(QStringLiteral("已借出：《%1》给 %2").arg(shu.shuMing, ren));
}
