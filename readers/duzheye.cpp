/*
 * Shows one reader's page in a dialog that deletes itself when closed. The constructor lays out
 * the labels and both tables, then calls shuaXin, which reads the reader for today through
 * duzhe::ye and refills everything. Each renew button calls xuJie, which reports the outcome,
 * announces the change through tongzhi and calls shuaXin again.
 */
#include "duzheye.h"

#include "circulation.h"
#include "shizhong.h"
#include "tishi.h"
#include "tongzhi.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget* xinBiao(QWidget* fu, const QStringList& biaoTou)
{
    auto* t = new QTableWidget(fu);
    t->setColumnCount(biaoTou.size());
    t->setHorizontalHeaderLabels(biaoTou);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Puts one item per value in row r, with column c taking zhi[c]; hong paints the whole row red.
// The row must already exist, so callers set the row count first.
void tian(QTableWidget* t, int r, const QStringList& zhi, bool hong)
{
    for (int c = 0; c < zhi.size(); ++c) {
        auto* it = new QTableWidgetItem(zhi[c]);
        if (hong)
            it->setForeground(QBrush(Qt::red));
        t->setItem(r, c, it);
    }
}

}  // namespace

duZheYe::duZheYe(QWidget* parent, store::Id duZheId, bool keXuJie)
    : QDialog(parent), duZheId_(duZheId), keXuJie_(keXuJie)
{
    setWindowTitle(QStringLiteral("读者页面"));
    // The close button below only calls close(); with this attribute that also frees the dialog,
    // so no caller has to delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* l = new QVBoxLayout(this);
    qlb_DuZheYe_XinXi = new QLabel(this);
    QFont f = qlb_DuZheYe_XinXi->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    qlb_DuZheYe_XinXi->setFont(f);
    qlb_DuZheYe_KeJie = new QLabel(this);
    qlb_DuZheYe_JieGuo = new QLabel(this);
    l->addWidget(qlb_DuZheYe_XinXi);
    l->addWidget(qlb_DuZheYe_KeJie);
    l->addWidget(new QLabel(QStringLiteral("当前借阅："), this));
    // The seventh, untitled column holds the renew button that shuaXin puts in column 6 of each
    // row.
    qtw_DuZheYe_DangQian = xinBiao(this, {QStringLiteral("书名"), QStringLiteral("ISBN"), QStringLiteral("借出日期"),
                                          QStringLiteral("应还日期"), QStringLiteral("续借次数"),
                                          QStringLiteral("逾期天数"), QString()});
    l->addWidget(qtw_DuZheYe_DangQian, 1);
    l->addWidget(qlb_DuZheYe_JieGuo);
    l->addWidget(new QLabel(QStringLiteral("借阅历史："), this));
    qtw_DuZheYe_LiShi = xinBiao(this, {QStringLiteral("书名"), QStringLiteral("ISBN"), QStringLiteral("借出日期"),
                                       QStringLiteral("应还日期"), QStringLiteral("归还日期"),
                                       QStringLiteral("续借次数")});
    l->addWidget(qtw_DuZheYe_LiShi, 1);
    auto* di = new QHBoxLayout;
    di->addStretch(1);
    auto* guan = new QPushButton(QStringLiteral("关闭"), this);
    connect(guan, &QPushButton::clicked, this, &QDialog::close);
    di->addWidget(guan);
    l->addLayout(di);
    resize(820, 560);
    shuaXin();
}

bool duZheYe::shuaXin()
{
    const duzhe::YeJieGuo ye = duzhe::ye(duZheId_, shizhong::jinTian());
    // On a failed read both tables keep what they showed before, and only a prompt appears.
    if (!ye.wan()) {
        tishi::duShiBai(this, ye.cuoWu);
        return false;
    }
    // A reader deleted while the page was open still counts as a successful read: the title says
    // so and both tables are emptied.
    if (!ye.youHang) {
        qlb_DuZheYe_XinXi->setText(QStringLiteral("这位读者已被删除。"));
        qtw_DuZheYe_DangQian->setRowCount(0);
        qtw_DuZheYe_LiShi->setRowCount(0);
        return true;
    }
    const duzhe::DuZhe& d = ye.duZhe;
    qlb_DuZheYe_XinXi->setText(d.xingMing + QStringLiteral("   卡号：") + d.kaHao + QStringLiteral("   班级：")
                               + (d.banJi.isEmpty() ? QStringLiteral("（无）") : d.banJi) + QStringLiteral("   ")
                               + d.leiBie + QStringLiteral("   ") + d.zhuangTai);
    qlb_DuZheYe_KeJie->setText(QStringLiteral("还可借 %1 本（限额 %2 本，已借 %3 本，逾期 %4 本；每本可续借 %5 次）")
                                   .arg(ye.haiKeJie)
                                   .arg(ye.xianE)
                                   .arg(ye.dangQian.size())
                                   .arg(ye.yuQiShu)
                                   .arg(ye.keXuJie));
    qtw_DuZheYe_DangQian->setRowCount(ye.dangQian.size());
    for (int r = 0; r < ye.dangQian.size(); ++r) {
        const duzhe::JieYue& j = ye.dangQian[r];
        // The overdue cell stays empty unless yuQiTian is above zero, and only then is the row
        // red: 3 days late shows 3 in red, while 0 shows nothing and stays black.
        tian(qtw_DuZheYe_DangQian, r,
             {j.shuMing, j.ISBN, j.jieChuRiQi, j.yingHuanRiQi, QString::number(j.xuJieCiShu),
              j.yuQiTian > 0 ? QString::number(j.yuQiTian) : QString()},
             j.yuQiTian > 0);
        auto* xu = new QPushButton(QStringLiteral("续借"), qtw_DuZheYe_DangQian);
        xu->setEnabled(keXuJie_);
        // The id and title are copied into the lambda because ye and j go out of scope when
        // shuaXin returns.
        connect(xu, &QPushButton::clicked, this, [this, id = j.jiLuId, ming = j.shuMing] { xuJie(id, ming); });
        qtw_DuZheYe_DangQian->setCellWidget(r, 6, xu);
    }
    qtw_DuZheYe_LiShi->setRowCount(ye.liShi.size());
    for (int r = 0; r < ye.liShi.size(); ++r) {
        const duzhe::JieYue& j = ye.liShi[r];
        tian(qtw_DuZheYe_LiShi, r,
             {j.shuMing, j.ISBN, j.jieChuRiQi, j.yingHuanRiQi, j.guiHuanRiQi + j.guanBi, QString::number(j.xuJieCiShu)},
             false);
    }
    qtw_DuZheYe_DangQian->resizeColumnsToContents();
    qtw_DuZheYe_LiShi->resizeColumnsToContents();
    return true;
}

void duZheYe::xuJie(store::Id jiLuId, const QString& shuMing)
{
    const jiehuan::XuJieJieGuo jg = jiehuan::xuJie(jiLuId, shizhong::jinTian());
    // A BeiZhan outcome is checked before wan(), so it shows as a plain notice with the store's
    // explanation rather than as an error.
    if (jg.jieJu == store::JieJu::BeiZhan) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("无法续借。") + jg.shuoMing);
    } else if (!jg.wan()) {
        tishi::cuoWu(this, QStringLiteral("续借失败。error：") + jg.cuoWu);
    } else {
        qlb_DuZheYe_JieGuo->setStyleSheet(QStringLiteral("color:green"));
        qlb_DuZheYe_JieGuo->setText(QStringLiteral("续借成功：《") + shuMing + QStringLiteral("》应还日期改为 ")
                                    + jg.yingHuanRiQi + QStringLiteral("。"));
        tongzhi::shuJiBianLe();
    }
    // The page is read again whatever the outcome, so the due dates and counts match the store
    // after each try.
    shuaXin();
}
