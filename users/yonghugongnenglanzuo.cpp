/*
 * Builds one of four user-account forms (add, delete, modify, query) inside a panel and runs that
 * form's action. The constructor picks the builder from yongHuZiGongNeng, then applies the shared
 * field setup, Tab order, Enter handling and starting focus; the calls naming the unbuilt forms'
 * members get null pointers. Each button handler checks its input in a fixed order, reads the
 * store, asks for confirmation, writes, and then reports through lianxu and refreshes the table
 * through liebiao. When an id is entered in the modify form, the form is filled from the stored
 * record, and xiuGaiYiTian_ remembers which id it was filled from.
 */
#include "yonghugongnenglanzuo.h"

#include "biaodan.h"
#include "biaoge.h"
#include "buju.h"
#include "lianxu.h"
#include "password.h"
#include "quanju.h"
#include "tishi.h"
#include "users.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// These texts are both the combo items and the keys that cunChuLeiXing and xianShiLeiXing compare
// against, so changing one text changes both ends together.
const QString XIAN_SHI_ADMIN = QStringLiteral("admin（管理员）");
const QString XIAN_SHI_NORMAL = QStringLiteral("normal（普通用户）");

// The stored type for a combo text; empty for anything else.
QString cunChuLeiXing(const QString& xianShi)
{
    // Only an exact match of a combo item maps to a stored type; an empty result makes the add and
    // modify handlers stop without a message.
    if (xianShi == XIAN_SHI_ADMIN)
        return LEI_XING_ADMIN;
    if (xianShi == XIAN_SHI_NORMAL)
        return LEI_XING_NORMAL;
    return QString();
}

// The inverse of cunChuLeiXing, used to show stored types in confirmations and in the modify form;
// an unknown stored value gives an empty string.
QString xianShiLeiXing(const QString& cunChu)
{
    if (cunChu == LEI_XING_ADMIN)
        return XIAN_SHI_ADMIN;
    if (cunChu == LEI_XING_NORMAL)
        return XIAN_SHI_NORMAL;
    return QString();
}

// The record id of the digits typed; leading zeros do not count ("007" is 7).
}  // namespace

// Exactly one jian* builder runs, so only that form's members become non-null; every later call
// here must therefore accept the null members of the other three forms.
yonghugongnenglanzuo::yonghugongnenglanzuo(QWidget* parent) : QWidget(parent)
{
    switch (yongHuZiGongNeng) {
    case 0:
        jianZengJia();
        break;
    case 1:
        jianShanChu();
        break;
    case 2:
        jianXiuGai();
        break;
    case 3:
        jianChaXun();
        break;
    default:
        break;  // an empty widget without a layout
    }
    // Only the built form's line edits exist as children at this point, so the loop touches just
    // those.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        buju::tiShiKuan(e);
    // Tab walks the fields in the order they are seen, then the form's button.
    buju::anShunXu({qle_Zeng_YongHuMing, qle_Zeng_MiMa, qcb_Zeng_LeiXing, qpb_Zeng_ZengJia});
    // With one form built, three of these four lists hold only null pointers.
    buju::anShunXu({qle_Shan_ID, qpb_Shan_ShanChu});
    buju::anShunXu({qle_Gai_ID, qle_Gai_YongHuMing, qle_Gai_MiMa, qcb_Gai_LeiXing, qpb_Gai_XiuGai});
    buju::anShunXu({qle_Cha_NeiRong, qpb_Cha_ChaXun});
    // The null check is needed because only the query form creates this field.
    if (qle_Cha_NeiRong)
        connect(qle_Cha_NeiRong, &QLineEdit::returnPressed, this, &yonghugongnenglanzuo::qpb_Cha_ChaXun_onclick);
    // Each call pairs the field where the form ends with that form's button. For the forms that
    // were not built, both arguments are null.
    biaodan::enterAn(qcb_Zeng_LeiXing, qpb_Zeng_ZengJia);
    biaodan::enterAn(qle_Shan_ID, qpb_Shan_ShanChu);
    biaodan::enterAn(qcb_Gai_LeiXing, qpb_Gai_XiuGai);
    // The casts give the initializer list one element type; each entry is the first field of its
    // form, and three of the four are null.
    for (QWidget* diYi : {static_cast<QWidget*>(qle_Zeng_YongHuMing), static_cast<QWidget*>(qle_Shan_ID),
                          static_cast<QWidget*>(qle_Gai_ID), static_cast<QWidget*>(qle_Cha_NeiRong)})
        biaodan::kaiShi(diYi);
}

yonghugongnenglanzuo::~yonghugongnenglanzuo() = default;

QLineEdit* yonghugongnenglanzuo::shuRuKuang(QWidget* fu, const QString& tiShi)
{
    // Every caller passes this as the parent, so the field is owned and deleted with the panel.
    auto* e = new QLineEdit(fu);
    e->setPlaceholderText(tiShi);
    // All fields are capped at 10 characters. tianChongXiuGai raises the cap on the modify name
    // field, and the modify success reset puts it back to 10.
    e->setMaxLength(10);
    // No input method composes text here; pasted text is checked by the action.
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    return e;
}

// Wraps a label and its field so one grid cell holds both. Adding them to the layout reparents
// them to the wrapper.
QWidget* yonghugongnenglanzuo::ziDuanRongQi(QLabel* biaoQian, QWidget* ziDuan)
{
    auto* w = new QWidget(this);
    // Expanding in both directions lets the wrapper fill the grid cells it spans instead of
    // keeping its size hint.
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(biaoQian, 0);
    h->addWidget(ziDuan, 1);
    return w;
}

QComboBox* yonghugongnenglanzuo::leiXingXuanZe(QWidget* fu)
{
    // The combo holds only the two display texts, in the order admin, normal.
    auto* c = new QComboBox(fu);
    c->addItem(XIAN_SHI_ADMIN);
    c->addItem(XIAN_SHI_NORMAL);
    // Rights are given on purpose, never by a default left as it was.
    c->setCurrentIndex(c->findText(XIAN_SHI_NORMAL));
    return c;
}

// The field passed as parent owns the validator, so it is deleted with that field.
static QValidator* idYanZheng(QObject* fu)
{
    // The validator matches the whole text, so the field holds nothing or digits only.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), fu);
}

void yonghugongnenglanzuo::jianZengJia()
{
    qlb_Zeng_YongHuMing = new QLabel(QStringLiteral("用户名："), this);
    qle_Zeng_YongHuMing = shuRuKuang(this, QStringLiteral("请输入用户名。"));
    qlb_Zeng_MiMa = new QLabel(QStringLiteral("密码："), this);
    // Capping the label at 50 pixels leaves the rest of the wrapper to the field, which has
    // stretch 1.
    qlb_Zeng_MiMa->setMaximumWidth(50);
    qle_Zeng_MiMa = shuRuKuang(this, QStringLiteral("请输入密码。"));
    qle_Zeng_MiMa->setEchoMode(QLineEdit::Password);
    qw_Zeng_MiMa = ziDuanRongQi(qlb_Zeng_MiMa, qle_Zeng_MiMa);
    qlb_Zeng_LeiXing = new QLabel(QStringLiteral("用户类型："), this);
    qcb_Zeng_LeiXing = leiXingXuanZe(this);
    qpb_Zeng_ZengJia = new QPushButton(QStringLiteral("增加"), this);
    connect(qpb_Zeng_ZengJia, &QPushButton::clicked, this, &yonghugongnenglanzuo::qpb_Zeng_ZengJia_onclick);

    // Both rows share the height equally. The column stretches 1,3,1,1,3 sum to 9: the name label
    // gets 1/9 of the width, the name field 3/9, column 2 is an empty 1/9 gap, and the password
    // wrapper spans columns 3–4 for 4/9.
    qgl_Zeng = new QGridLayout;
    qgl_Zeng->setRowStretch(0, 1);
    qgl_Zeng->setRowStretch(1, 1);
    const int lie[5] = {1, 3, 1, 1, 3};
    for (int i = 0; i < 5; ++i)
        qgl_Zeng->setColumnStretch(i, lie[i]);
    qgl_Zeng->addWidget(qlb_Zeng_YongHuMing, 0, 0, 1, 1, Qt::AlignRight);
    qgl_Zeng->addWidget(qle_Zeng_YongHuMing, 0, 1, 1, 1);
    qgl_Zeng->addWidget(qw_Zeng_MiMa, 0, 3, 1, 2);
    qgl_Zeng->addWidget(qlb_Zeng_LeiXing, 1, 0, 1, 1, Qt::AlignRight);
    qgl_Zeng->addWidget(qcb_Zeng_LeiXing, 1, 1, 1, 1);
    qgl_Zeng->addWidget(qpb_Zeng_ZengJia, 1, 3, 1, 2);
    setLayout(qgl_Zeng);
}

void yonghugongnenglanzuo::jianShanChu()
{
    qlb_Shan_ID = new QLabel(QStringLiteral("要删除的用户ID:"), this);
    qlb_Shan_ID->setMinimumWidth(90);
    qle_Shan_ID = shuRuKuang(this, QStringLiteral("请输入要删除的用户ID。"));
    qle_Shan_ID->setValidator(idYanZheng(qle_Shan_ID));
    qw_Shan_ID = ziDuanRongQi(qlb_Shan_ID, qle_Shan_ID);
    qpb_Shan_ShanChu = new QPushButton(QStringLiteral("删除"), this);
    connect(qpb_Shan_ShanChu, &QPushButton::clicked, this, &yonghugongnenglanzuo::qpb_Shan_ShanChu_onclick);

    // Four equal columns with the widgets spanning columns 1–2 leave columns 0 and 3 empty, so the
    // field and button take the middle half of the width.
    qgl_Shan = new QGridLayout;
    qgl_Shan->setRowStretch(0, 1);
    qgl_Shan->setRowStretch(1, 1);
    for (int i = 0; i < 4; ++i)
        qgl_Shan->setColumnStretch(i, 1);
    qgl_Shan->addWidget(qw_Shan_ID, 0, 1, 1, 2);
    qgl_Shan->addWidget(qpb_Shan_ShanChu, 1, 1, 1, 2);
    setLayout(qgl_Shan);
}

void yonghugongnenglanzuo::jianXiuGai()
{
    qlb_Gai_ID = new QLabel(QStringLiteral("要修改的用户ID:"), this);
    qlb_Gai_ID->setMinimumWidth(170);
    qlb_Gai_ID->setAlignment(Qt::AlignHCenter);
    qle_Gai_ID = shuRuKuang(this, QStringLiteral("请输入要修改的用户ID。"));
    qle_Gai_ID->setMinimumWidth(170);
    qle_Gai_ID->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    qle_Gai_ID->setValidator(idYanZheng(qle_Gai_ID));
    qle_Gai_ID->setAlignment(Qt::AlignHCenter);
    // Leaving the id field, or pressing Enter in it, fills the name and type from the stored
    // record.
    connect(qle_Gai_ID, &QLineEdit::editingFinished, this, &yonghugongnenglanzuo::tianChongXiuGai);
    qf_Gai_FenGeXian = new QFrame(this);
    qf_Gai_FenGeXian->setStyleSheet(QStringLiteral("background-color:gray"));
    qf_Gai_FenGeXian->setFrameShape(QFrame::HLine);
    qf_Gai_FenGeXian->setFrameShadow(QFrame::Plain);
    qf_Gai_FenGeXian->setLineWidth(1);
    qlb_Gai_XiuGaiWei = new QLabel(QStringLiteral("修改为:"), this);
    qlb_Gai_XiuGaiWei->setMinimumWidth(170);
    qlb_Gai_XiuGaiWei->setAlignment(Qt::AlignHCenter);

    qlb_Gai_YongHuMing = new QLabel(QStringLiteral("用户名:"), this);
    qlb_Gai_YongHuMing->setMaximumWidth(50);
    qle_Gai_YongHuMing = shuRuKuang(this, QStringLiteral("请输入修改后的用户名。"));
    qle_Gai_YongHuMing->setMinimumWidth(70);
    qw_Gai_YongHuMing = ziDuanRongQi(qlb_Gai_YongHuMing, qle_Gai_YongHuMing);
    qlb_Gai_MiMa = new QLabel(QStringLiteral("密码:"), this);
    qlb_Gai_MiMa->setMaximumWidth(50);
    qle_Gai_MiMa = shuRuKuang(this, QStringLiteral("请输入修改后的密码。"));
    qle_Gai_MiMa->setMinimumWidth(70);
    qle_Gai_MiMa->setEchoMode(QLineEdit::Password);
    qw_Gai_MiMa = ziDuanRongQi(qlb_Gai_MiMa, qle_Gai_MiMa);
    qlb_Gai_LeiXing = new QLabel(QStringLiteral("用户类型："), this);
    qcb_Gai_LeiXing = leiXingXuanZe(this);
    qw_Gai_LeiXing = ziDuanRongQi(qlb_Gai_LeiXing, qcb_Gai_LeiXing);
    qpb_Gai_XiuGai = new QPushButton(QStringLiteral("修改"), this);
    connect(qpb_Gai_XiuGai, &QPushButton::clicked, this, &yonghugongnenglanzuo::qpb_Gai_XiuGai_onclick);

    qgl_Gai = new QGridLayout;
    // The separator row gets stretch 1 against 3 for the label rows. The field row stays at its
    // natural height.
    const int hang[4] = {3, 3, 1, 3};  // row 4 keeps stretch 0
    for (int i = 0; i < 4; ++i)
        qgl_Gai->setRowStretch(i, hang[i]);
    // The pattern 4,8,1 repeats: each of the four wrappers and the button spans a 4+8 pair (12 of
    // 51 units), and the 1-unit columns between them stay empty as gaps.
    const int lie[11] = {4, 8, 1, 4, 8, 1, 4, 8, 1, 4, 8};
    for (int i = 0; i < 11; ++i)
        qgl_Gai->setColumnStretch(i, lie[i]);
    // The id label and id field span all 11 columns but are aligned left, so they keep their own
    // width instead of stretching across.
    qgl_Gai->addWidget(qlb_Gai_ID, 0, 0, 1, 11, Qt::AlignLeft | Qt::AlignBottom);
    qgl_Gai->addWidget(qle_Gai_ID, 1, 0, 1, 11, Qt::AlignLeft | Qt::AlignTop);
    qgl_Gai->addWidget(qf_Gai_FenGeXian, 2, 0, 1, 11, Qt::AlignVCenter);
    qgl_Gai->addWidget(qlb_Gai_XiuGaiWei, 3, 0, 1, 11, Qt::AlignLeft | Qt::AlignVCenter);
    qgl_Gai->addWidget(qw_Gai_YongHuMing, 4, 0, 1, 2);
    qgl_Gai->addWidget(qw_Gai_MiMa, 4, 3, 1, 2);
    qgl_Gai->addWidget(qw_Gai_LeiXing, 4, 6, 1, 2);
    qgl_Gai->addWidget(qpb_Gai_XiuGai, 4, 9, 1, 2);
    setLayout(qgl_Gai);
}

void yonghugongnenglanzuo::jianChaXun()
{
    qlb_Cha_NeiRong = new QLabel(QStringLiteral("要查询的内容:"), this);
    qlb_Cha_NeiRong->setMaximumWidth(90);
    qle_Cha_NeiRong = shuRuKuang(this, QStringLiteral("请输入要查询的内容。"));
    qw_Cha_NeiRong = ziDuanRongQi(qlb_Cha_NeiRong, qle_Cha_NeiRong);
    qpb_Cha_ChaXun = new QPushButton(QStringLiteral("查询"), this);
    connect(qpb_Cha_ChaXun, &QPushButton::clicked, this, &yonghugongnenglanzuo::qpb_Cha_ChaXun_onclick);

    qgl_Cha = new QGridLayout;
    qgl_Cha->setRowStretch(0, 1);
    qgl_Cha->setRowStretch(1, 1);
    for (int i = 0; i < 4; ++i)
        qgl_Cha->setColumnStretch(i, 1);
    qgl_Cha->addWidget(qw_Cha_NeiRong, 0, 1, 1, 2);
    qgl_Cha->addWidget(qpb_Cha_ChaXun, 1, 1, 1, 2);
    setLayout(qgl_Cha);
}

// The checks run in this order: name empty, name already stored, then the keyboard-character
// checks on name and password, then type mapping, confirmation and write. The first failing check
// returns.
void yonghugongnenglanzuo::qpb_Zeng_ZengJia_onclick()
{
    const QString n = qle_Zeng_YongHuMing->text();
    const QString p = qle_Zeng_MiMa->text();
    const QString t = qcb_Zeng_LeiXing->currentText();
    const auto mingChong = [this] {
        lianxu::juJue(this, qle_Zeng_YongHuMing, QStringLiteral("存在相同用户名，无法增加。"), tishi::XIN_XI,
                      lianxu::Ti::PuTong);
    };
    if (n.isEmpty())
        return lianxu::juJue(this, qle_Zeng_YongHuMing, QStringLiteral("用户名不能为空。"), tishi::TI_SHI);
    const store::ZhiJieGuo chong = yonghu::mingCunZai(n);
    // When duDao returns false, the read is not trusted and the handler stops without comparing
    // anything.
    if (!lianxu::duDao(this, chong))
        return;
    if (chong.youHang)
        return mingChong();
    if (!mima::jianPanZiFu(n))
        return lianxu::juJue(this, qle_Zeng_YongHuMing,
                             QStringLiteral("无法增加因为用户名里有中文或者有非键盘上的字符。"), tishi::XIN_XI,
                             lianxu::Ti::PuTong);
    if (!mima::jianPanZiFu(p))
        return lianxu::juJue(this, qle_Zeng_MiMa, QStringLiteral("无法增加因为密码里有中文或者有非键盘上的字符。"),
                             tishi::XIN_XI, lianxu::Ti::PuTong);
    const QString leiXing = cunChuLeiXing(t);
    if (leiXing.isEmpty())
        return;
    // The confirmation shows mima::YAN_MA in place of the typed password.
    if (!lianxu::queRen(
            this, tishi::tianChong(QStringLiteral("确定增加用户名:【%1】   密码:【%2】   用户类型:【%3】   的记录吗？"),
                                   {n, mima::YAN_MA, t})))
        return;
    // Another desk may have added this name since the check above.
    if (!lianxu::xieWan(this, yonghu::zengJia(n, p, leiXing), {QStringLiteral("添加失败。error："), mingChong, {}}))
        return;
    // On success, the lambda empties the form and sets the type back to normal, and the user table
    // is refilled through liebiao::tianChongSuoYouYongHu.
    lianxu::chengGong(
        this, QStringLiteral("添加成功。"), false,
        [this] {
            qle_Zeng_YongHuMing->clear();
            qle_Zeng_MiMa->clear();
            qcb_Zeng_LeiXing->setCurrentText(XIAN_SHI_NORMAL);
        },
        &liebiao::tianChongSuoYouYongHu);
    // Puts the input position back on the name field for the next entry.
    biaodan::huiDao(qle_Zeng_YongHuMing);
}

void yonghugongnenglanzuo::qpb_Shan_ShanChu_onclick()
{
    // The validator lets only digits into this field, but parsing can still fail, so shuZi decides
    // whether any read is made.
    const QString i = qle_Shan_ID->text();
    if (i.isEmpty())
        return lianxu::juJue(this, qle_Shan_ID, QStringLiteral("要删除的记录ID不能为空。"), tishi::TI_SHI);
    store::Id id = 0;
    const bool shuZi = store::jieXiId(i, &id);
    // Id 1 is refused before any read, so the record is never loaded or confirmed.
    if (shuZi && id == 1)
        return lianxu::juJue(this, nullptr, QStringLiteral("不能删除超级管理员记录。"), tishi::TI_SHI);
    // When parsing failed, no read is made and the default-built result goes straight to the
    // youHang test.
    const yonghu::DuYongHuJieGuo du = shuZi ? yonghu::duQu(id) : yonghu::DuYongHuJieGuo{};
    if (shuZi && !lianxu::duDao(this, du))
        return;
    if (!du.youHang)
        return lianxu::juJue(this, qle_Shan_ID, QStringLiteral("无此ID记录。"), tishi::XIN_XI);
    if (!lianxu::queRen(
            this, tishi::tianChong(QStringLiteral("确定删除ID:【%1】   用户名:【%2】   用户类型:【%3】   的记录吗？"),
                                   {i, du.yongHu.ming, du.yongHu.leiXing})))
        return;
    if (!lianxu::xieWan(this, yonghu::shanChu(id), {QStringLiteral("删除失败。error："), {}, {}}))
        return;
    lianxu::chengGong(
        this, QStringLiteral("删除成功。"), false, [this] { qle_Shan_ID->clear(); }, &liebiao::tianChongSuoYouYongHu);
}

void yonghugongnenglanzuo::qpb_Gai_XiuGai_onclick()
{
    const QString i = qle_Gai_ID->text();
    const QString n = qle_Gai_YongHuMing->text();
    const QString p = qle_Gai_MiMa->text();
    const QString t = qcb_Gai_LeiXing->currentText();
    if (i.isEmpty())
        return lianxu::juJue(this, qle_Gai_ID, QStringLiteral("要修改的记录ID不能为空。"), tishi::TI_SHI);
    store::Id id = 0;
    const bool shuZi = store::jieXiId(i, &id);

    // For id 1, the name and type fields are ignored. The handler asks for confirmation first and
    // only then checks the password characters; after a successful write it refreshes the table
    // but leaves the form as it is.
    if (shuZi && id == 1) {
        // The built-in administrator keeps name and type; only the password changes.
        if (!lianxu::queRen(
                this, tishi::tianChong(QStringLiteral("确定要修改超级管理员的密码为【%1】   吗？\n（超级管理员的用户名和"
                                                      "用户类型无法修改）"),
                                       {mima::YAN_MA})))
            return;
        if (!mima::jianPanZiFu(p))
            return lianxu::juJue(this, nullptr, QStringLiteral("无法修改密码里有中文或者有非键盘上的字符。"),
                                 tishi::XIN_XI, lianxu::Ti::PuTong);
        if (lianxu::xieWan(this, yonghu::xiuGaiChaoJiMiMa(p), {QStringLiteral("修改失败。error："), {}, {}}))
            liebiao::tianChongSuoYouYongHu();
        return;
    }

    const auto idMeiYou = [this] {
        lianxu::juJue(this, qle_Gai_ID, QStringLiteral("要修改的记录ID不存在。"), tishi::TI_SHI);
    };
    const auto mingChong = [this] {
        lianxu::juJue(this, qle_Gai_YongHuMing, QStringLiteral("修改后的用户名数据库里有重复存在。"), tishi::TI_SHI,
                      lianxu::Ti::XinXiMoTai);
    };
    // The current record is read before the other checks because its name decides whether the new
    // name needs a uniqueness check.
    const yonghu::DuYongHuJieGuo xian = shuZi ? yonghu::duQu(id) : yonghu::DuYongHuJieGuo{};
    if (shuZi && !lianxu::duDao(this, xian))
        return;
    if (!xian.youHang)
        return idMeiYou();
    if (n.isEmpty())
        return lianxu::juJue(this, qle_Gai_YongHuMing, QStringLiteral("修改后的用户名不能为空。"), tishi::TI_SHI,
                             lianxu::Ti::XinXiMoTai);
    // Keeping the current name is allowed; any other name must be free.
    if (xian.yongHu.ming != n) {
        const store::ZhiJieGuo chong = yonghu::mingCunZai(n);
        if (!lianxu::duDao(this, chong))
            return;
        if (chong.youHang)
            return mingChong();
    }
    // These character checks run after the uniqueness check, so a taken name is reported even if
    // it also has invalid characters.
    if (!mima::jianPanZiFu(n))
        return lianxu::juJue(this, qle_Gai_YongHuMing,
                             QStringLiteral("无法修改因为用户名里有中文或者有非键盘上的字符。"), tishi::XIN_XI,
                             lianxu::Ti::PuTong);
    if (!mima::jianPanZiFu(p))
        return lianxu::juJue(this, qle_Gai_MiMa, QStringLiteral("无法修改因为密码里有中文或者有非键盘上的字符。"),
                             tishi::XIN_XI, lianxu::Ti::PuTong);
    const QString leiXing = cunChuLeiXing(t);
    if (leiXing.isEmpty())
        return;
    // These references point into xian, which lives until the handler returns, so they stay valid
    // for both the confirmation and the replacement note built later.
    const QString& ming = xian.yongHu.ming;
    const QString& xianLeiXing = xian.yongHu.leiXing;
    if (!lianxu::queRen(this, tishi::tianChong(
                                  QStringLiteral("确定要修改ID:【%1】   用户名:【%2】   密码:【%3】   用户类型:【%4】\n为：\n"
                                                 "用户名:【%5】   密码:【%6】   用户类型:【%7】   吗？"),
                                  {i, ming, mima::YAN_MA, xianShiLeiXing(xianLeiXing), n, mima::YAN_MA, t})))
        return;
    // The result carries jiu, the values the write replaced, next to its success status.
    const yonghu::GaiJieGuo jg = yonghu::xiuGai(id, n, p, leiXing);
    // Another desk may have given the name away or deleted the user since the checks.
    if (!lianxu::xieWan(this, jg,
                        {QStringLiteral("修改失败。error："), mingChong, [&idMeiYou] {
                             idMeiYou();
                             liebiao::tianChongSuoYouYongHu();
                         }}))
        return;
    // Each row passes the value read before confirmation, the value the write replaced (jg.jiu),
    // the new value, and a display form of the replaced value.
    const QString tiHuan = lianxu::tiHuanShuoMing(
        QStringLiteral("这个用户"),
        {{QStringLiteral("用户名"), ming, jg.jiu.ming, n, jg.jiu.ming},
         {QStringLiteral("用户类型"), xianLeiXing, jg.jiu.leiXing, leiXing, xianShiLeiXing(jg.jiu.leiXing)}});
    lianxu::chengGong(
        this, QStringLiteral("修改成功。") + tiHuan, true,
        [this] {
            qle_Gai_ID->clear();
            qle_Gai_YongHuMing->clear();
            // Undoes any wider limit set by tianChongXiuGai for a long stored name.
            qle_Gai_YongHuMing->setMaxLength(10);
            qle_Gai_MiMa->clear();
            qcb_Gai_LeiXing->setCurrentText(XIAN_SHI_NORMAL);
            // Resetting to 0 means that entering the same id again refills the form from the
            // store.
            xiuGaiYiTian_ = 0;
        },
        &liebiao::tianChongSuoYouYongHu);
}

void yonghugongnenglanzuo::tianChongXiuGai()
{
    // Name and type are written back together with the password, so the form starts from
    // what is stored: a password change leaves name and rights as they are. The password
    // field stays as typed; no stored password is ever shown.
    // A question opened over the form takes the focus from the id field: that is no new id,
    // and what the question shows must not change under it.
    if (QApplication::activeModalWidget())
        return;
    store::Id id = 0;
    // Example: id 5 is entered and the form is filled; the user edits the name and leaves the id
    // field again. The parsed 5 equals xiuGaiYiTian_, so the typed name stays. Entering 6 instead
    // refills the form.
    if (!store::jieXiId(qle_Gai_ID->text(), &id) || id == xiuGaiYiTian_)
        return;
    const yonghu::DuYongHuJieGuo du = yonghu::duQu(id);
    // A failed read or a missing row leaves xiuGaiYiTian_ and the fields unchanged.
    if (!lianxu::duDao(this, du) || !du.youHang)
        return;
    // The id is recorded only after a row was actually read.
    xiuGaiYiTian_ = id;
    // A name longer than the field allows (from an older file) is shown whole, not cut.
    qle_Gai_YongHuMing->setMaxLength(qMax(10, int(du.yongHu.ming.size())));
    qle_Gai_YongHuMing->setText(du.yongHu.ming);
    // A stored type that is neither (from an old file) is shown as the one without rights.
    const QString leiXing = xianShiLeiXing(du.yongHu.leiXing);
    qcb_Gai_LeiXing->setCurrentText(leiXing.isEmpty() ? XIAN_SHI_NORMAL : leiXing);
}

void yonghugongnenglanzuo::qpb_Cha_ChaXun_onclick()
{
    const QString t = qle_Cha_NeiRong->text();
    // An empty search also clears the table, so it shows no rows from an earlier query.
    if (t.isEmpty()) {
        lianxu::juJue(this, qle_Cha_NeiRong, QStringLiteral("要查询的内容不能为空。"), tishi::TI_SHI);
        liebiao::qingKong();
        return;
    }
    // yonghu::moHuChaXun receives the text exactly as typed. A failed read returns early and
    // leaves the table as it was.
    const store::HangJieGuo jg = yonghu::moHuChaXun(t);
    if (!lianxu::duDao(this, jg))
        return;
    if (jg.hang.isEmpty()) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("没有符合查询条件的记录。"));
        liebiao::qingKong();
        return;
    }
    // The second argument is true only when dangQianLeiXing equals LEI_XING_ADMIN. zhengLiShiTu is
    // called after the rows are in.
    liebiao::tianChongYongHu(jg.hang, dangQianLeiXing == LEI_XING_ADMIN);
    liebiao::zhengLiShiTu();
}
