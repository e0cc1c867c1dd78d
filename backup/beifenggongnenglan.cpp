/*
 * Builds the backup panel and exports the live database file. The constructor lays the big export
 * button into row 0 of `qgl_BeiFeng`. jianLieBiaoAnNiu then adds rows 1 and 2 to that grid, and
 * jianDuZheAnNiu adds row 3. The export slot takes a path, checks and confirms it, then copies the
 * store's file there.
 */
#include "beifenggongnenglan.h"

#include "daochu.h"
#include "database.h"
#include "kuaizhao.h"
#include "shuchumubiao.h"
#include "tishi.h"
#include "wenjianduihua.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QPushButton>

BeiFengGongNengLan::BeiFengGongNengLan(QWidget* parent) : QGroupBox(parent)
{
    qpb_BeiFeng_DaoChuShuJuKu = new QPushButton(QStringLiteral("导出数据库\n（多备份哈！）"), this);
    qpb_BeiFeng_DaoChuShuJuKu->setMinimumSize(250, 100);
    QFont ziTi = QApplication::font();
    ziTi.setPointSize(20);
    qpb_BeiFeng_DaoChuShuJuKu->setFont(ziTi);

    qgl_BeiFeng = new QGridLayout(this);
    qgl_BeiFeng->addWidget(qpb_BeiFeng_DaoChuShuJuKu, 0, 0, 1, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    qgl_BeiFeng->setRowStretch(0, 1);
    qgl_BeiFeng->setColumnStretch(0, 1);
    setStyleSheet(QStringLiteral("QGroupBox{border:2px solid gray;border-radius:10px}"));

    connect(qpb_BeiFeng_DaoChuShuJuKu, &QPushButton::clicked, this,
            &BeiFengGongNengLan::qpb_BeiFeng_DaoChuShuJuKu_Onclick);
    // Both helpers add rows to `qgl_BeiFeng`, so they must run after it is created above.
    jianLieBiaoAnNiu();
    jianDuZheAnNiu();
}

void BeiFengGongNengLan::qpb_BeiFeng_DaoChuShuJuKu_Onclick()
{
    const QString huo = store::shuJuKuLuJing();
    // The default name is the Desktop folder plus the current time to the second, so two backups
    // made a second or more apart never share a default name.
    const QString moRen = QDir::homePath() + QStringLiteral("/Desktop/")
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh_mm_ss"))
                          + QStringLiteral("_图书馆数据库备份文件.dat");
    const QString xuanZe = beifen::baoCunDuiHua(this, QStringLiteral("保存文件"), moRen,
                                                QStringLiteral("dat文件 (*.dat)"), QFileDialog::DontConfirmOverwrite);
    if (xuanZe.isEmpty())
        return;
    QString mu = xuanZe;
    // A name without ".dat" gets it appended, so `mu` can differ from `xuanZe`; the write check is
    // given both.
    if (!mu.endsWith(QStringLiteral(".dat")))
        mu += QStringLiteral(".dat");
    // Any spelling of the live file, its journal, a safety copy or a dated backup is refused.
    if (!beifen::keYiXieRu(this, xuanZe, mu))
        return;
    if (!tishi::queRen(this, tishi::TI_SHI, QStringLiteral("确定导出:【") + mu + QStringLiteral("】吗？")))
        return;
    beifen::zhunBeiXieRu(mu);
    // Another program may be writing the file; the copy waits for a committed state.
    if (store::daoChu(huo, mu).wan())
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("导出成功。"));
    else
        tishi::xinXi(this, tishi::SHI_BAI, QStringLiteral("导出数据库文件失败。"));
}
