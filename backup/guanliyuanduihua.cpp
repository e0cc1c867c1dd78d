/*
 * A modal dialog asks for a user name and a password, with an optional source list.
 * guanLiYuanTongGuo shows the dialog, checks the entries through yonghu::dengLu and accepts only
 * an administrator. The caller reads the name and the chosen source only after it returns true.
 */
#include "guanliyuanduihua.h"

#include "cihui.h"
#include "tishi.h"
#include "users.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

guanLiYuanDuiHua::guanLiYuanDuiHua(QWidget* fu, const QString& biaoTi, const QString& shuoMing,
                                   const QStringList& laiYuan)
    : QDialog(fu)
{
    setWindowTitle(biaoTi);
    setModal(true);
    auto* g = new QGridLayout(this);
    auto* qlb_ShuoMing = new QLabel(shuoMing, this);
    qlb_ShuoMing->setWordWrap(true);
    g->addWidget(qlb_ShuoMing, 0, 0, 1, 2);
    int hang = 1;
    // The source combo box is created only when sources are given. Otherwise qcb_LaiYuan stays
    // null and laiYuan() returns -1.
    if (!laiYuan.isEmpty()) {
        g->addWidget(new QLabel(QStringLiteral("来源："), this), hang, 0);
        qcb_LaiYuan = new QComboBox(this);
        qcb_LaiYuan->addItems(laiYuan);
        g->addWidget(qcb_LaiYuan, hang++, 1);
    }
    g->addWidget(new QLabel(QStringLiteral("用户名："), this), hang, 0);
    qle_YongHuMing = new QLineEdit(this);
    g->addWidget(qle_YongHuMing, hang++, 1);
    g->addWidget(new QLabel(QStringLiteral("密码："), this), hang, 0);
    qle_MiMa = new QLineEdit(this);
    qle_MiMa->setEchoMode(QLineEdit::Password);
    g->addWidget(qle_MiMa, hang++, 1);
    auto* anNiu = new QDialogButtonBox(this);
    anNiu->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    anNiu->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(anNiu, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(anNiu, &QDialogButtonBox::rejected, this, &QDialog::reject);
    g->addWidget(anNiu, hang, 0, 1, 2);
    g->setColumnStretch(1, 1);
    setMinimumWidth(420);
    // The name field gets the focus, so typing starts there when the dialog opens.
    qle_YongHuMing->setFocus(Qt::OtherFocusReason);
}

QString guanLiYuanDuiHua::ming() const
{
    return qle_YongHuMing->text();
}

QString guanLiYuanDuiHua::miMa() const
{
    return qle_MiMa->text();
}

int guanLiYuanDuiHua::laiYuan() const
{
    return qcb_LaiYuan ? qcb_LaiYuan->currentIndex() : -1;
}

namespace beifen {

bool guanLiYuanTongGuo(QWidget* fu, const QString& biaoTi, const QString& shuoMing, const QString& weiZuo,
                       QString* ming, const QStringList& laiYuanXiang, int* laiYuan)
{
    guanLiYuanDuiHua d(fu, biaoTi, shuoMing, laiYuanXiang);
    if (d.exec() != QDialog::Accepted)
        return false;
    const yonghu::DengLuJieGuo jg = yonghu::dengLu(d.ming(), d.miMa());
    // A failed read is reported on its own, apart from wrong credentials.
    if (!jg.wan()) {
        tishi::duShiBai(fu, jg.cuoWu);
        return false;
    }
    // A wrong name or password and a non-administrator get one shared message, with weiZuo
    // appended.
    if (!jg.tongGuo || jg.leiXing != LEI_XING_ADMIN) {
        tishi::xinXi(fu, tishi::SHI_BAI,
                     QStringLiteral("需要当前数据库的管理员：\n用户名或密码错误，或这个用户不是管理员。") + weiZuo);
        return false;
    }
    // The outputs are written only on success, and a null pointer is skipped.
    if (ming)
        *ming = d.ming();
    if (laiYuan)
        *laiYuan = d.laiYuan();
    return true;
}

}  // namespace beifen
