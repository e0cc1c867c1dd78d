// The readers' printouts of the backup panel: library cards and overdue notices of a class.
#include "beifenggongnenglan.h"

#include "duzhedayin.h"
#include "tishi.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

void BeiFengGongNengLan::jianDuZheAnNiu()
{
    auto* hang = new QWidget(this);
    auto* heng = new QHBoxLayout(hang);
    heng->setContentsMargins(0, 0, 0, 0);
    heng->addWidget(new QLabel(QStringLiteral("读者"), hang));
    qcb_BeiFeng_BanJi = new QComboBox(hang);
    // The all-classes entry carries an empty QString as its data, and that is what banJi() hands
    // to the printouts when it is chosen.
    qcb_BeiFeng_BanJi->addItem(QStringLiteral("全部班级"), QString());
    // The class list is read once, when the panel is built.
    const store::HangJieGuo ban = duzhe::banJiLieBiao();
    for (const store::Hang& h : ban.hang)
        if (!h.value(0).isEmpty())
            qcb_BeiFeng_BanJi->addItem(h.value(0), h.value(0));
    heng->addWidget(qcb_BeiFeng_BanJi);
    qpb_BeiFeng_JieShuZheng = new QPushButton(QStringLiteral("打印借书证"), hang);
    qpb_BeiFeng_YuQiTongZhi = new QPushButton(QStringLiteral("打印逾期通知"), hang);
    qpb_BeiFeng_DaoChuTongZhi = new QPushButton(QStringLiteral("导出逾期通知"), hang);
    for (QPushButton* b : {qpb_BeiFeng_JieShuZheng, qpb_BeiFeng_YuQiTongZhi, qpb_BeiFeng_DaoChuTongZhi})
        heng->addWidget(b);
    // Row 3 of the panel's grid, beneath the list buttons and the label naming the listing.
    qgl_BeiFeng->addWidget(hang, 3, 0, 1, 1, Qt::AlignHCenter | Qt::AlignTop);

    // Read at each click, so every button acts on the class selected at that moment.
    auto banJi = [this] { return qcb_BeiFeng_BanJi->currentData().toString(); };
    connect(qpb_BeiFeng_JieShuZheng, &QPushButton::clicked, this, [this, banJi] {
        QVector<duzhe::DuZhe> d;
        // Library cards need the readers loaded here, and a failed read stops before any printing;
        // the two overdue buttons pass only the class on.
        const store::JieGuo jg = beifen::banJiDuZhe(banJi(), &d);
        if (!jg.wan()) {
            tishi::cuoWu(this, QStringLiteral("读取数据库失败。error：") + jg.cuoWu);
            return;
        }
        beifen::daYinDuZheKa(this, d);
    });
    connect(qpb_BeiFeng_YuQiTongZhi, &QPushButton::clicked, this,
            [this, banJi] { beifen::daYinYuQiTongZhi(this, banJi()); });
    connect(qpb_BeiFeng_DaoChuTongZhi, &QPushButton::clicked, this,
            [this, banJi] { beifen::daoChuYuQiTongZhi(this, banJi()); });
}
