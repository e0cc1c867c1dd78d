#include "beifenggongnenglan.h"

#include "database.h"
#include "filecopy.h"
#include "kuaizhao.h"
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
    jianLieBiaoAnNiu();
}

void BeiFengGongNengLan::qpb_BeiFeng_DaoChuShuJuKu_Onclick()
{
    const QString huo = store::shuJuKuLuJing();
    const QString moRen = QDir::homePath() + QStringLiteral("/Desktop/")
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh_mm_ss"))
                          + QStringLiteral("_图书馆数据库备份文件.dat");
    QString mu = beifen::baoCunDuiHua(this, QStringLiteral("保存文件"), moRen, QStringLiteral("dat文件 (*.dat)"),
                                      QFileDialog::DontConfirmOverwrite);
    if (mu.isEmpty())
        return;
    if (!mu.endsWith(QStringLiteral(".dat")))
        mu += QStringLiteral(".dat");
    // Any spelling of the live file counts: a link or ".." must not pass as another file.
    if (beifen::tongYiWenJian(mu, huo)) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("无法替换数据库文件本身。"));
        return;
    }
    if (!tishi::queRen(this, tishi::TI_SHI, QStringLiteral("确定导出:【") + mu + QStringLiteral("】吗？")))
        return;
    // Another program may be writing the file; the copy waits for a committed state.
    if (store::daoChu(huo, mu).chengGong)
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("导出成功。"));
    else
        tishi::xinXi(this, tishi::SHI_BAI, QStringLiteral("导出数据库文件失败。"));
}
