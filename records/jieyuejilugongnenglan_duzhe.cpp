// The reader at the scanner desk. A scanned card selects the reader; every shelf book scanned
// next is lent to them under the library's rules, checked by the store inside the lend. A
// refusal (limit, overdue loans, a reader set aside) is a red line like any other, so the desk
// never waits; only lending past the overdue block asks, and only when an administrator chooses
// to from its own button.
#include "jieyuejilugongnenglan.h"

#include "circulation.h"
#include "duzhe.h"
#include "quanju.h"
#include "saomajilu.h"
#include "shizhong.h"
#include "tishi.h"
#include "tongzhi.h"

#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace {

const QString JIE_CHU = QStringLiteral("借出");

}  // namespace

// The log's label for a plain lend; a lend confirmed past the overdue block is logged under its
// own label instead.
void jieYueJiLuGongNengLan::xuanDuZhe(store::Id id, const QString& ma)
{
    // huan is true only when a different reader was already at the desk, so scanning the same card
    // again logs it as 读者, not 换读者.
    const bool huan = duZheId != 0 && duZheId != id;
    duZheId = id;
    // A book refused for the earlier reader's overdue loans must not be offered to the new one.
    chaoXianShuId = 0;
    shuaXinDuZhe();
    // When shuaXinDuZhe finds the row gone, it ends the reader and duZheId is 0, so nothing is
    // logged.
    if (duZheId == 0)
        return;
    jiLu->tianJia(ma, QString(), duZheMing, huan ? QStringLiteral("换读者") : QStringLiteral("读者"));
    xianShi(QStringLiteral("读者：%1。扫描书籍条码借出或还回，Esc结束。").arg(duZheMing));
}

// Does nothing when no reader is at the desk; otherwise clears every piece of reader state, stops
// the idle timer and hides the reader's widgets, and the reason goes to the status line in the
// normal colour.
void jieYueJiLuGongNengLan::jieShuDuZhe(const QString& yuanYin)
{
    if (duZheId == 0)
        return;
    duZheId = 0;
    duZheMing.clear();
    chaoXianShuId = 0;
    qt_JiLu_KongXian->stop();
    qsim_DuZheJieYue->removeRows(0, qsim_DuZheJieYue->rowCount());
    for (QWidget* w : {static_cast<QWidget*>(qlb_JiLu_DuZhe), static_cast<QWidget*>(qtv_JiLu_DuZheJieYue),
                       static_cast<QWidget*>(qpb_JiLu_XuJie), static_cast<QWidget*>(qpb_JiLu_ChaoXian)})
        w->hide();
    xianShi(yuanYin);
}

void jieYueJiLuGongNengLan::shuaXinDuZhe()
{
    if (duZheId == 0)
        return;
    const duzhe::YeJieGuo y = duzhe::ye(duZheId, shizhong::jinTian(), 1);
    if (!y.wan()) {
        // A failed read keeps the reader and the rows already shown.
        xianShi(QStringLiteral("读取读者失败。error：") + y.cuoWu, true);
        return;
    }
    if (!y.youHang) {
        jieShuDuZhe(QStringLiteral("读者已被删除。"));
        return;
    }
    const duzhe::DuZhe& d = y.duZhe;
    duZheMing = d.xingMing;
    // The class is shown in brackets, or the category when the class is empty.
    QString t = QStringLiteral("读者：%1（%2）  卡号：%3").arg(d.xingMing, d.banJi.isEmpty() ? d.leiBie : d.banJi, d.kaHao);
    if (d.zhuangTai != duzhe::ZAI_YONG)
        t += QStringLiteral("  【%1】").arg(d.zhuangTai);
    t += QStringLiteral("\n已借%1本，逾期%2本，还可借%3本").arg(y.dangQian.size()).arg(y.yuQiShu).arg(y.haiKeJie);
    qlb_JiLu_DuZhe->setText(t);

    // The chosen loan stays chosen across the refresh that every scan brings.
    const store::Id xuan = xuanDeJieYue();
    // xuan is read before the rows are removed, since the selection goes with them.
    qsim_DuZheJieYue->removeRows(0, qsim_DuZheJieYue->rowCount());
    int xuanHang = -1;
    for (const duzhe::JieYue& j : y.dangQian) {
        // The overdue column stays empty unless the loan is at least one day late.
        const QString yuQi = j.yuQiTian > 0 ? QStringLiteral("逾期%1天").arg(j.yuQiTian) : QString();
        QList<QStandardItem*> hang;
        for (const QString& s : {j.shuMing, j.yingHuanRiQi.isEmpty() ? QStringLiteral("未知") : j.yingHuanRiQi, yuQi,
                                 QString::number(j.xuJieCiShu)}) {
            auto* x = new QStandardItem(s);
            x->setEditable(false);
            x->setToolTip(s);
            if (j.yuQiTian > 0)
                x->setForeground(QBrush(Qt::red));
            hang << x;
        }
        // The loan record id rides on column 0 under Qt::UserRole; xuanDeJieYue and xuJieJiLu read
        // it back from there.
        hang.first()->setData(j.jiLuId, Qt::UserRole);
        if (j.jiLuId == xuan)
            xuanHang = qsim_DuZheJieYue->rowCount();
        qsim_DuZheJieYue->appendRow(hang);
    }
    if (xuanHang >= 0)
        qtv_JiLu_DuZheJieYue->selectRow(xuanHang);
    const bool guanLiYuan = dangQianLeiXing == LEI_XING_ADMIN;
    // Renewing needs an administrator, at least one open loan and keXuJie above zero.
    qpb_JiLu_XuJie->setEnabled(guanLiYuan && !y.dangQian.isEmpty() && y.keXuJie > 0);
    qpb_JiLu_ChaoXian->setVisible(guanLiYuan && chaoXianShuId != 0);
    // The overdue button is not in this list: its visibility was set just above.
    for (QWidget* w : {static_cast<QWidget*>(qlb_JiLu_DuZhe), static_cast<QWidget*>(qtv_JiLu_DuZheJieYue),
                       static_cast<QWidget*>(qpb_JiLu_XuJie)})
        w->show();
}

store::Id jieYueJiLuGongNengLan::xuanDeJieYue() const
{
    // The QPointer members may already be null, so this guard comes first.
    if (!qsim_DuZheJieYue || !qtv_JiLu_DuZheJieYue)
        return 0;
    const QModelIndexList xuan = qtv_JiLu_DuZheJieYue->selectionModel()->selectedRows();
    if (!xuan.isEmpty())
        return qsim_DuZheJieYue->item(xuan.first().row(), 0)->data(Qt::UserRole).toLongLong();
    // With exactly one open loan, that loan counts as chosen, so F8 renews it without a click;
    // with two or more and none selected, the result is 0.
    if (qsim_DuZheJieYue->rowCount() == 1)
        return qsim_DuZheJieYue->item(0, 0)->data(Qt::UserRole).toLongLong();
    return 0;
}

void jieYueJiLuGongNengLan::jieGeiDuZhe(store::Id shuId, const QString& ma, const QString& shuMing,
                                         const QString& queRen)
{
    // Cleared before the lend, so the overdue button only ever offers the book refused by this
    // attempt.
    chaoXianShuId = 0;
    const jiehuan::DuZheJieChuJieGuo jie = jiehuan::jieGeiDuZhe(shuId, duZheId, shizhong::jinTian(), queRen);
    switch (jie.jieJu) {
    case store::JieJu::Wan:
        break;
    case store::JieJu::BeiZhan:
        if (jie.juJue == jiehuan::JuJue::YuQi) {
            // Only a refusal for overdue loans is kept for the administrator's override; the
            // refresh after handling shows the button for it.
            chaoXianShuId = shuId;
            chaoXianMa = ma;
            chaoXianShuMing = shuMing;
        }
        // An empty shuoMing means the store gave no rule, so the row changed under another
        // terminal.
        return juJue(ma, shuMing, duZheMing,
                     jie.shuoMing.isEmpty() ? QStringLiteral("借出书籍失败：这本书刚被其他终端借出或删除。")
                                            : jie.shuoMing);
    case store::JieJu::HangMeiLe:
    case store::JieJu::ShiBai:
        return juJue(ma, shuMing, duZheMing, QStringLiteral("借出书籍失败。error：") + jie.cuoWu);
    }
    jiLu->tianJia(ma, jie.shuMing, jie.jieYueRen,
                  queRen.isEmpty() ? JIE_CHU : QStringLiteral("借出（逾期仍借，已确认）"));
    // This lend becomes the one action an undo can take back.
    jiLu->jiZhu(true, shuId, ma, jie);
    xianShi(QStringLiteral("已借出：《%1》给 %2").arg(jie.shuMing, jie.jieYueRen));
    tongzhi::shuJiBianLe();
}

void jieYueJiLuGongNengLan::xuJie()
{
    if (dangQianLeiXing != LEI_XING_ADMIN || duZheId == 0)
        return;
    const store::Id id = xuanDeJieYue();
    if (id == 0) {
        xianShi(QStringLiteral("请先在读者的借阅中选择要续借的书。"), true);
        // Focus goes back to the scan field, so the next scan still lands in the desk.
        qle_JiLu_SaoMa->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The renewal is queued rather than run here, so it is handled in order behind scans already
    // waiting.
    banLiDuiLie({ShuRu::XuJie, QString(), id});
}

void jieYueJiLuGongNengLan::xuJieJiLu(store::Id jiLuId)
{
    if (duZheId == 0)
        return;
    QString shuMing;
    // The title comes from the rows on screen; it stays empty if the record is not listed.
    for (int r = 0; r < qsim_DuZheJieYue->rowCount(); ++r)
        if (qsim_DuZheJieYue->item(r, 0)->data(Qt::UserRole).toLongLong() == jiLuId)
            shuMing = qsim_DuZheJieYue->item(r, 0)->text();
    const jiehuan::XuJieJieGuo jg = jiehuan::xuJie(jiLuId, shizhong::jinTian());
    switch (jg.jieJu) {
    case store::JieJu::Wan:
        break;
    case store::JieJu::BeiZhan:
        return juJue(QString(), shuMing, duZheMing, QStringLiteral("续借失败：") + jg.shuoMing);
    case store::JieJu::HangMeiLe:
    case store::JieJu::ShiBai:
        return juJue(QString(), shuMing, duZheMing, QStringLiteral("续借失败。error：") + jg.cuoWu);
    }
    // A renewal is not passed to jiZhu, so the undo still targets the last return or lend.
    jiLu->tianJia(QString(), shuMing, duZheMing, QStringLiteral("续借至%1").arg(jg.yingHuanRiQi));
    xianShi(QStringLiteral("已续借：《%1》应还日期改为%2").arg(shuMing, jg.yingHuanRiQi));
    tongzhi::shuJiBianLe();
}

void jieYueJiLuGongNengLan::chaoXianJieChu()
{
    if (dangQianLeiXing != LEI_XING_ADMIN || duZheId == 0 || chaoXianShuId == 0)
        return;
    const bool hao = tishi::queRen(
        this, tishi::JING_GAO,
        QStringLiteral("读者【%1】有逾期未还的书籍。确定仍将《%2》借给该读者吗？\n此确认将记入借阅记录。")
            .arg(duZheMing, chaoXianShuMing),
        QStringLiteral("仍借出"), true);
    // Focus returns to the scan field whatever the answer.
    qle_JiLu_SaoMa->setFocus(Qt::OtherFocusReason);
    if (!hao)
        return;
    // Only the id is queued; when the entry is handled, the code and title come from chaoXianMa
    // and chaoXianShuMing, with a confirmation text naming the current user and time.
    banLiDuiLie({ShuRu::ChaoXian, QString(), chaoXianShuId});
}
