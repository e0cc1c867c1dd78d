// The stocktaking desk. Every code ends with Enter and is handled in the order it was scanned,
// as at the scanner desk: nothing on this path asks or waits for an answer, so the keys of the
// next scan always land in the scan field. Each scan is stored before its answer shows; a flag
// (lent, another location, unknown, again, a holdings state) is in red in place. A book recorded
// as lent can be returned with one key that no scanner sends (F2), through the ordinary return.
#include "pandiangongnenglan.h"

#include "circulation.h"
#include "quanju.h"
#include "shizhong.h"
#include "tongzhi.h"

#include <QApplication>
#include <QBrush>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStandardItemModel>

bool panDianGongNengLan::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && o == qle_PanDian_SaoMa
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        // Behind the scans already given: it returns the book the last of them named.
        if (dangQianLeiXing == LEI_XING_ADMIN)
            banLiDuiLie({ShuRu::HuanHui, QString()});
        return true;
    }
    return QGroupBox::eventFilter(o, e);
}

void panDianGongNengLan::xianShi(const QString& wenBen, bool hong)
{
    QPalette p = qlb_PanDian_ZhuangTai->palette();
    p.setColor(QPalette::WindowText, hong ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    qlb_PanDian_ZhuangTai->setPalette(p);
    qlb_PanDian_ZhuangTai->setText(wenBen);
    if (hong)
        QApplication::beep();
}

void panDianGongNengLan::tianJiaZuiJin(const store::Hang& hang)
{
    QList<QStandardItem*> h;
    const bool hong = !hang.value(5).isEmpty();
    for (const QString& t : hang) {
        auto* x = new QStandardItem(t);
        x->setToolTip(t);
        if (hong)
            x->setForeground(QBrush(Qt::red));
        h << x;
    }
    qsim_ZuiJin->insertRow(0, h);
    if (qsim_ZuiJin->rowCount() > ZUI_JIN_SHU)
        qsim_ZuiJin->removeRows(ZUI_JIN_SHU, qsim_ZuiJin->rowCount() - ZUI_JIN_SHU);
}

void panDianGongNengLan::saoMa()
{
    const QString ma = qle_PanDian_SaoMa->text().trimmed();
    qle_PanDian_SaoMa->clear();
    if (!ma.isEmpty())
        banLiDuiLie({ShuRu::Ma, ma});
}

void panDianGongNengLan::banLiDuiLie(const ShuRu& shuRu)
{
    daiBan_.enqueue(shuRu);
    // Whatever comes while one is handled (a server call lets the loop run) waits its turn.
    if (banLiZhong_)
        return;
    banLiZhong_ = true;
    while (!daiBan_.isEmpty()) {
        const ShuRu x = daiBan_.dequeue();
        if (x.lei == ShuRu::Ma)
            banLi(x.ma);
        else
            huanHui();
    }
    banLiZhong_ = false;
}

void panDianGongNengLan::banLi(const QString& ma)
{
    if (panDian_.id == 0 || !panDian_.jieShuShiJian.isEmpty())
        return;
    huanHuiShuId_ = 0;
    const QDateTime shiJian = QDateTime::currentDateTime();
    const pandian::SaoMaJieGuo jg = pandian::saoMa(panDian_.id, ma, dangQianYongHuMing, shiJian);
    switch (jg.jieJu) {
    case store::JieJu::Wan:
        break;
    case store::JieJu::BeiZhan:
    case store::JieJu::HangMeiLe:
        // Another desk finished it: this desk stops scanning too.
        xianShi(QStringLiteral("这次盘点已在其他终端结束，条码【%1】没有记录。").arg(ma), true);
        jieGuan(panDian_.id);
        return;
    case store::JieJu::ShiBai:
        xianShi(QStringLiteral("条码【%1】没有记录。error：").arg(ma) + jg.cuoWu, true);
        return;
    }
    tianJiaZuiJin({shiJian.toString(QStringLiteral("HH:mm:ss")), ma, jg.shuMing, jg.suoShuHao, jg.weiZhi, jg.biaoJi,
                   dangQianYongHuMing});
    if (jg.xinShu) {
        ++yiSao_;
        xianShiJinDu();
    }
    const QString shu = QStringLiteral("《%1》").arg(jg.shuMing);
    // A book recorded as lent can be returned whatever else its scan is flagged with.
    QString jieChu;
    if (jg.zhuangTai == YI_JIE) {
        jieChu = QStringLiteral("%1已借给%2").arg(shu, jg.jieYueRen);
        if (dangQianLeiXing == LEI_XING_ADMIN) {
            huanHuiShuId_ = jg.shuJiId;
            huanHuiRen_ = jg.jieYueRen;
            jieChu += QStringLiteral(" — 还回？（按F2）");
        } else {
            jieChu += QStringLiteral("。");
        }
    }
    if (jg.biaoJi == pandian::WEI_ZHI_MA)
        xianShi(jg.duoBen ? QStringLiteral("条码【%1】对应多本书籍，请扫描书籍ID条码。").arg(ma)
                          : QStringLiteral("没有与条码【%1】对应的书籍。").arg(ma),
                true);
    else if (jg.biaoJi == pandian::CHONG_FU)
        xianShi(QStringLiteral("重复扫描：%1").arg(jieChu.isEmpty() ? shu : jieChu), true);
    else if (jg.biaoJi == pandian::YI_JIE)
        xianShi(jieChu, true);
    else if (jg.biaoJi == pandian::WEI_ZHI_BU_FU)
        xianShi(QStringLiteral("%1不在本次盘点范围：位置【%2】，索书号【%3】。").arg(shu, jg.weiZhi, jg.suoShuHao), true);
    else if (!jg.biaoJi.isEmpty())
        xianShi(QStringLiteral("%1记录为%2，请在馆藏中处理。").arg(shu, jg.biaoJi), true);
    else
        xianShi(QStringLiteral("%1　%2　%3").arg(shu, jg.suoShuHao, jg.weiZhi).trimmed());
}

void panDianGongNengLan::huanHui()
{
    if (huanHuiShuId_ == 0) {
        xianShi(QStringLiteral("没有可以还回的书：F2还回刚扫描的已借书籍。"), true);
        return;
    }
    const store::Id id = huanHuiShuId_;
    huanHuiShuId_ = 0;
    const jiehuan::JieHuanJieGuo jg = jiehuan::huanHui(id, shizhong::jinTian());
    switch (jg.jieJu) {
    case store::JieJu::Wan:
        break;
    case store::JieJu::BeiZhan:
        xianShi(QStringLiteral("还回书籍失败：这本书刚被其他终端还回或删除。"), true);
        return;
    case store::JieJu::HangMeiLe:
    case store::JieJu::ShiBai:
        xianShi(QStringLiteral("还回书籍失败。error：") + jg.cuoWu, true);
        return;
    }
    xianShi(QStringLiteral("已还回：《%1》（借阅人：%2）").arg(jg.shuMing, huanHuiRen_));
    tongzhi::shuJiBianLe();
}
