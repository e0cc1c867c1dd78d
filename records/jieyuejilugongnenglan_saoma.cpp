// The scanner desk. Every code ends with Enter and is handled in the order it was scanned: a
// lent book's code takes it back at once, a shelf book's code waits for its borrower, whose
// Enter lends it. Nothing on this path asks or waits for an answer, so the keys of the next
// scan always land in the desk: each outcome, a refusal in red, goes to the status line and
// to the list of the desk's actions, where the last return or lend can be undone.
//
// While a borrower is awaited, a code that names a book (scanned into either field) ends the
// lend unfinished, in red, and is handled as a new scan: a name is typed, a code is scanned,
// and a librarian who scans on has moved on to the next book.
//
// A reader's card selects that reader instead (jieyuejilugongnenglan_duzhe.cpp): shelf books
// scanned next are lent to them at once, without the borrower step.
#include "jieyuejilugongnenglan.h"

#include "cihui.h"
#include "circulation.h"
#include "duzhe.h"
#include "quanju.h"
#include "saomajilu.h"
#include "shizhong.h"
#include "tongzhi.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int JIE_YUE_REN_CHANG = 10;  // as in the lending panel and the book form

const QString HUAN_HUI = QStringLiteral("还回");
const QString JIE_CHU = QStringLiteral("借出");

}  // namespace

bool jieYueJiLuGongNengLan::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && (o == qle_JiLu_SaoMa || o == qle_JiLu_JieYueRen)) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The desk's undo, not the field's: the field's own history holds only scans already handled.
        if (k->matches(QKeySequence::Undo)) {
            cheXiao();
            return true;
        }
        if (o == qle_JiLu_JieYueRen && k->key() == Qt::Key_Escape && saoMaShuId != 0) {
            quXiaoJieChu(QStringLiteral("已取消借出《%1》。").arg(saoMaShuMing), false);
            return true;
        }
        if (o == qle_JiLu_SaoMa && k->key() == Qt::Key_Escape && duZheId != 0) {
            jieShuDuZhe(QStringLiteral("已结束读者%1。").arg(duZheMing));
            return true;
        }
        if (o == qle_JiLu_SaoMa && k->key() == Qt::Key_F8 && duZheId != 0) {
            xuJie();
            return true;
        }
    }
    return QGroupBox::eventFilter(o, e);
}

void jieYueJiLuGongNengLan::xianShi(const QString& jieGuo, bool hong)
{
    QPalette p = qlb_JiLu_ZhuangTai->palette();
    p.setColor(QPalette::WindowText, hong ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    qlb_JiLu_ZhuangTai->setPalette(p);
    qlb_JiLu_ZhuangTai->setText(jieGuo);
    if (hong)
        QApplication::beep();
}

void jieYueJiLuGongNengLan::juJue(const QString& ma, const QString& shuMing, const QString& jieYueRen,
                                  const QString& yuanYin)
{
    jiLu->tianJia(ma, shuMing, jieYueRen, yuanYin, true);
    xianShi(yuanYin, true);
}

void jieYueJiLuGongNengLan::huiDaoSaoMa()
{
    saoMaShuId = 0;
    saoMaMa.clear();
    saoMaShuMing.clear();
    qle_JiLu_JieYueRen->clear();
    qle_JiLu_JieYueRen->setEnabled(false);
    qle_JiLu_SaoMa->setFocus(Qt::OtherFocusReason);
}

void jieYueJiLuGongNengLan::quXiaoJieChu(const QString& yuanYin, bool hong)
{
    if (hong)
        juJue(saoMaMa, saoMaShuMing, QString(), yuanYin);
    else
        xianShi(yuanYin);
    huiDaoSaoMa();
}

void jieYueJiLuGongNengLan::saoMa()
{
    if (dangQianLeiXing != LEI_XING_ADMIN)
        return;
    const QString ma = qle_JiLu_SaoMa->text().trimmed();
    qle_JiLu_SaoMa->clear();
    if (ma.isEmpty())
        return;
    banLiDuiLie({ShuRu::Ma, ma});
}

void jieYueJiLuGongNengLan::saoMaJieChu()
{
    if (dangQianLeiXing != LEI_XING_ADMIN || saoMaShuId == 0)
        return;
    banLiDuiLie({ShuRu::JieYueRen, qle_JiLu_JieYueRen->text()});
}

void jieYueJiLuGongNengLan::cheXiao()
{
    if (dangQianLeiXing != LEI_XING_ADMIN)
        return;
    banLiDuiLie({ShuRu::CheXiao, QString()});
}

void jieYueJiLuGongNengLan::banLiDuiLie(const ShuRu& shuRu)
{
    daiBan.enqueue(shuRu);
    // Whatever comes while one is handled (should handling ever let events in) waits its
    // turn behind it: the loop below takes it.
    if (banLiZhong)
        return;
    banLiZhong = true;
    while (!daiBan.isEmpty()) {
        const ShuRu x = daiBan.dequeue();
        switch (x.lei) {
        case ShuRu::Ma:
            if (saoMaShuId != 0)
                quXiaoJieChu(QStringLiteral("《%1》未借出：等借阅人时扫描了条码【%2】。").arg(saoMaShuMing, x.wenBen),
                             true);
            banLi(x.wenBen);
            break;
        case ShuRu::JieYueRen:
            jieChu(x.wenBen);
            break;
        case ShuRu::CheXiao:
            cheXiaoShangYiBi();
            break;
        case ShuRu::XuJie:
            xuJieJiLu(x.id);
            break;
        case ShuRu::ChaoXian:
            if (duZheId != 0)
                jieGeiDuZhe(x.id, chaoXianMa, chaoXianShuMing,
                            jiehuan::queRenWenBen(dangQianYongHuMing, QDateTime::currentDateTime()));
            break;
        }
        // Whatever was done, the reader's loans on screen follow it, and the idle time starts again.
        if (duZheId != 0) {
            shuaXinDuZhe();
            if (duZheId != 0)
                qt_JiLu_KongXian->start(duzhe::guiZe().kongXianMiao * 1000);
        }
    }
    banLiZhong = false;
}

void jieYueJiLuGongNengLan::banLi(const QString& ma)
{
    // A card selects its reader; a code that is a card and a book alike is refused, so that
    // neither is taken for the other.
    const duzhe::DuZheJieGuo ka = duzhe::anKaHao(ma);
    if (!ka.wan())
        return juJue(ma, QString(), QString(), QStringLiteral("读取数据库失败。error：") + ka.cuoWu);
    const store::HangJieGuo jg = jiehuan::anMa(ma);
    if (!jg.wan())
        return juJue(ma, QString(), QString(), QStringLiteral("读取数据库失败。error：") + jg.cuoWu);
    if (ka.youHang) {
        if (!jg.hang.isEmpty())
            return juJue(ma, QString(), QString(),
                         QStringLiteral("条码【%1】既是读者卡号又是书籍条码，无法办理。").arg(ma));
        return xuanDuZhe(ka.duZhe.id, ma);
    }
    if (jg.hang.size() != 1)
        return juJue(ma, QString(), QString(),
                     jg.hang.isEmpty() ? QStringLiteral("没有与条码【%1】对应的书籍。").arg(ma)
                                       : QStringLiteral("条码【%1】对应多本书籍，请在借还功能中办理。").arg(ma));
    const store::Hang& shu = jg.hang.first();
    const store::Id id = shu.at(0).toLongLong();
    if (shu.at(3) == WEI_JIE && duZheId != 0)
        return jieGeiDuZhe(id, ma, shu.at(1), QString());
    if (shu.at(3) == WEI_JIE) {
        saoMaShuId = id;
        saoMaMa = ma;
        saoMaShuMing = shu.at(1);
        qle_JiLu_JieYueRen->setEnabled(true);
        qle_JiLu_JieYueRen->setFocus(Qt::OtherFocusReason);
        xianShi(QStringLiteral("《%1》在馆：输入借阅人后按回车借出。").arg(shu.at(1)));
        return;
    }
    if (shu.at(3) != YI_JIE)
        return juJue(ma, shu.at(1), QString(), QStringLiteral("这本书的状态不是未借或已借，无法办理。"));
    const jiehuan::JieHuanJieGuo huan = jiehuan::huanHui(id, shizhong::jinTian());
    switch (huan.jieJu) {
    case store::JieJu::Wan:
        break;
    case store::JieJu::BeiZhan:
        return juJue(ma, shu.at(1), QString(), QStringLiteral("还回书籍失败：这本书刚被其他终端还回或删除。"));
    case store::JieJu::HangMeiLe:
    case store::JieJu::ShiBai:
        return juJue(ma, shu.at(1), QString(), QStringLiteral("还回书籍失败。error：") + huan.cuoWu);
    }
    jiLu->tianJia(ma, huan.shuMing, huan.jieYueRen, HUAN_HUI);
    jiLu->jiZhu(false, id, ma, huan);
    xianShi(QStringLiteral("已还回：《%1》").arg(huan.shuMing));
    tongzhi::shuJiBianLe();
}

void jieYueJiLuGongNengLan::jieChu(const QString& ren)
{
    if (saoMaShuId == 0) {
        juJue(QString(), QString(), ren, QStringLiteral("没有等待借出的书籍，借阅人【%1】未用。").arg(ren));
        return huiDaoSaoMa();
    }
    const QString ma = ren.trimmed();
    // Blanks alone are no name, though the lending panel takes them. A refused name stays
    // selected, so the next one typed replaces it.
    if (ma.isEmpty()) {
        juJue(saoMaMa, saoMaShuMing, ren, QStringLiteral("借阅人栏不能为空。"));
        qle_JiLu_JieYueRen->selectAll();
        return;
    }
    const store::HangJieGuo shu = jiehuan::anMa(ma);
    if (!shu.wan()) {
        juJue(saoMaMa, saoMaShuMing, ren, QStringLiteral("读取数据库失败。error：") + shu.cuoWu);
        return;
    }
    if (!shu.hang.isEmpty()) {
        qle_JiLu_JieYueRen->clear();
        daiBan.prepend({ShuRu::Ma, ma});  // next, before anything given after it
        return;
    }
    // A card where the borrower belongs: the waiting book goes to that reader, under the
    // reader's rules, and the reader stays at the desk for the books that follow.
    const duzhe::DuZheJieGuo ka = duzhe::anKaHao(ma);
    if (!ka.wan()) {
        juJue(saoMaMa, saoMaShuMing, ren, QStringLiteral("读取数据库失败。error：") + ka.cuoWu);
        return;
    }
    if (ka.youHang) {
        const store::Id id = saoMaShuId;
        const QString saoMaDeMa = saoMaMa;
        const QString shuMing = saoMaShuMing;
        huiDaoSaoMa();
        xuanDuZhe(ka.duZhe.id, ma);
        return jieGeiDuZhe(id, saoMaDeMa, shuMing, QString());
    }
    if (ren.size() > JIE_YUE_REN_CHANG) {
        juJue(saoMaMa, saoMaShuMing, ren, QStringLiteral("借阅人不能超过%1个字。").arg(JIE_YUE_REN_CHANG));
        qle_JiLu_JieYueRen->selectAll();
        return;
    }
    const store::Id id = saoMaShuId;
    const QString saoMaDeMa = saoMaMa;
    const QString shuMing = saoMaShuMing;
    huiDaoSaoMa();
    const jiehuan::JieHuanJieGuo jie = jiehuan::jieChu(id, ren, shizhong::jinTian());
    switch (jie.jieJu) {
    case store::JieJu::Wan:
        break;
    case store::JieJu::BeiZhan:
        return juJue(saoMaDeMa, shuMing, ren, QStringLiteral("借出书籍失败：这本书刚被其他终端借出或删除。"));
    case store::JieJu::HangMeiLe:
    case store::JieJu::ShiBai:
        return juJue(saoMaDeMa, shuMing, ren, QStringLiteral("借出书籍失败。error：") + jie.cuoWu);
    }
    jiLu->tianJia(saoMaDeMa, jie.shuMing, ren, JIE_CHU);
    jiLu->jiZhu(true, id, saoMaDeMa, jie);
    shuaXinJieYueRen();
    xianShi(QStringLiteral("已借出：《%1》给 %2").arg(jie.shuMing, ren));
    tongzhi::shuJiBianLe();
}

void jieYueJiLuGongNengLan::cheXiaoShangYiBi()
{
    if (saoMaShuId != 0)
        quXiaoJieChu(QStringLiteral("已取消借出《%1》。").arg(saoMaShuMing), false);
    else
        huiDaoSaoMa();
    const saoMaJiLu::DongZuo d = jiLu->keCheXiao();
    if (!d.you) {
        xianShi(QStringLiteral("没有可以撤销的还回或借出。"), true);
        return;
    }
    const QString& shuMing = d.jg.shuMing;
    const store::JieGuo jg = d.jie ? jiehuan::cheXiaoJieChu(d.shuId, d.jg) : jiehuan::cheXiaoHuanHui(d.shuId, d.jg);
    const QString zuo = (d.jie ? QStringLiteral("撤销") + JIE_CHU : QStringLiteral("撤销") + HUAN_HUI);
    switch (jg.jieJu) {
    case store::JieJu::Wan:
        break;
    case store::JieJu::BeiZhan:
        // Another desk or panel has changed the book since: its write stands.
        jiLu->wangJi();
        return juJue(d.ma, shuMing, d.jg.jieYueRen,
                     QStringLiteral("无法%1：《%2》此后已被借出、还回、修改或删除。").arg(zuo, shuMing));
    case store::JieJu::HangMeiLe:
    case store::JieJu::ShiBai:
        return juJue(d.ma, shuMing, d.jg.jieYueRen, QStringLiteral("%1失败。error：").arg(zuo) + jg.cuoWu);
    }
    jiLu->tianJia(d.ma, shuMing, d.jg.jieYueRen, zuo);
    jiLu->wangJi();
    xianShi(d.jie ? QStringLiteral("已撤销借出：《%1》回到书架。").arg(shuMing)
                  : QStringLiteral("已撤销还回：《%1》仍借给 %2").arg(shuMing, d.jg.jieYueRen));
    tongzhi::shuJiBianLe();
}

void jieYueJiLuGongNengLan::keCheXiaoBianLe()
{
    qpb_JiLu_CheXiao->setEnabled(dangQianLeiXing == LEI_XING_ADMIN && jiLu->keCheXiao().you);
}
