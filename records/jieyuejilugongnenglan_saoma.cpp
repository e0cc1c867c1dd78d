// The scanner desk. Every code ends with Enter and is handled in the order it was scanned: a
// lent book's code takes it back at once, whoever had it; a reader's card selects that reader
// (jieyuejilugongnenglan_duzhe.cpp), and shelf books scanned next are lent to them. Nothing on
// this path asks or waits for an answer, so the keys of the next scan always land in the desk:
// each outcome, a refusal in red, goes to the status line and to the list of the desk's
// actions, where the last return or lend can be undone.
//
// The desk lends only to a registered reader: a shelf book scanned with no reader at the desk
// is refused, since a typed name there took book labels and half names for borrowers. Free
// names stay with the lending panel and the cell edits.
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

const QString HUAN_HUI = QStringLiteral("还回");
const QString JIE_CHU = QStringLiteral("借出");

}  // namespace

bool jieYueJiLuGongNengLan::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && o == qle_JiLu_SaoMa) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The desk's undo, not the field's: the field's own history holds only scans already handled.
        if (k->matches(QKeySequence::Undo)) {
            cheXiao();
            return true;
        }
        if (k->key() == Qt::Key_Escape && duZheId != 0) {
            jieShuDuZhe(QStringLiteral("已结束读者%1。").arg(duZheMing));
            return true;
        }
        if (k->key() == Qt::Key_F8 && duZheId != 0) {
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
    qle_JiLu_SaoMa->setFocus(Qt::OtherFocusReason);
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
            banLi(x.wenBen);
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
    if (shu.at(3) == WEI_JIE)
        return juJue(ma, shu.at(1), QString(), QStringLiteral("《%1》未借出：请先扫描借书证。").arg(shu.at(1)));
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

void jieYueJiLuGongNengLan::cheXiaoShangYiBi()
{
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
