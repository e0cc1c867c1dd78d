/*
 * Builds a read-only preview of a class list from its parsed rows and the result in jianCha.
 * Problem rows are painted red with their reason, and the clean rows take, in order, the cards and
 * categories from jianCha.xinDuZhe. The dialog itself writes nothing: it only accepts or rejects.
 */
#include "mingdanyulan.h"

#include <QBrush>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

MingDanYuLan::MingDanYuLan(QWidget* parent, const QString& wenJian, const mingdan::MingDan& md,
                           const duzhe::DaoRuJieGuo& jianCha)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("导入班级名单预览"));
    auto* l = new QVBoxLayout(this);
    // The map is keyed by row index, and a second problem for the same row replaces the first, so
    // each row counts once. For example, 30 rows with problems on 2 give hao 28, and the import
    // button is enabled only when hao is above 0.
    QHash<int, QString> wenTi;
    for (const duzhe::WenTi& w : jianCha.wenTi)
        wenTi.insert(w.hang, w.shuoMing);
    const int hao = md.hang.size() - wenTi.size();
    qlb_MingDan_ZongJie = new QLabel(
        QStringLiteral("文件：%1\n共 %2 行，可以导入 %3 行，有问题的 %4 行不导入。")
            .arg(QFileInfo(wenJian).fileName())
            .arg(md.hang.size())
            .arg(hao)
            .arg(wenTi.size()),
        this);
    l->addWidget(qlb_MingDan_ZongJie);

    auto* m = new QStandardItemModel(this);
    m->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("姓名"), QStringLiteral("班级"),
                                  QStringLiteral("卡号"), QStringLiteral("类别"), QStringLiteral("问题")});
    int xin = 0;  // the rows without problems come back in order, cards filled in
    for (int i = 0; i < md.hang.size(); ++i) {
        const duzhe::DaoRuHang& h = md.hang[i];
        const bool you = wenTi.contains(i);
        QString kaHao = h.kaHao, leiBie = h.leiBie.isEmpty() ? duzhe::XUE_SHENG : h.leiBie;
        // The pairing relies on xinDuZhe listing the clean rows in list order. Once it runs out,
        // the remaining clean rows show their own card and category.
        if (!you && xin < jianCha.xinDuZhe.size()) {
            kaHao = jianCha.xinDuZhe[xin].kaHao;
            leiBie = jianCha.xinDuZhe[xin].leiBie;
            ++xin;
        }
        QList<QStandardItem*> hang;
        // The row number is md.hangHao.value(i), which is 0 when there is none, and the problem
        // column stays empty for clean rows.
        for (const QString& t : {QString::number(md.hangHao.value(i)), h.xingMing, h.banJi, kaHao, leiBie,
                                 wenTi.value(i)}) {
            auto* it = new QStandardItem(t);
            it->setEditable(false);
            if (you)
                it->setForeground(QBrush(Qt::red));
            hang << it;
        }
        m->appendRow(hang);
    }
    qtv_MingDan = new QTableView(this);
    qtv_MingDan->setModel(m);
    qtv_MingDan->verticalHeader()->hide();
    qtv_MingDan->horizontalHeader()->setStretchLastSection(true);
    qtv_MingDan->resizeColumnsToContents();
    l->addWidget(qtv_MingDan, 1);

    auto* anNiu = new QHBoxLayout;
    anNiu->addStretch(1);
    qpb_MingDan_DaoRu = new QPushButton(QStringLiteral("导入"), this);
    qpb_MingDan_DaoRu->setEnabled(hao > 0);
    qpb_MingDan_QuXiao = new QPushButton(QStringLiteral("取消"), this);
    anNiu->addWidget(qpb_MingDan_DaoRu);
    anNiu->addWidget(qpb_MingDan_QuXiao);
    l->addLayout(anNiu);
    connect(qpb_MingDan_DaoRu, &QPushButton::clicked, this, &QDialog::accept);
    connect(qpb_MingDan_QuXiao, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 480);
}
