// Choosing a function, rebuilding the function bar, hiding and showing it.
#include "mainwindow.h"

#include "anniulie.h"
#include "biaoge.h"
#include "buju.h"
#include "gongneng.h"
#include "quanju.h"
#include "shujigongnenglan.h"
#include "yonghugongnenglanzuo.h"

#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Builds a one-pixel gray line of the given shape (HLine or VLine) as a child of `parent`, so it
// is deleted with its parent unless shanChu deletes it first.
QFrame* fenGeXian(QWidget* parent, QFrame::Shape xingZhuang)
{
    auto* f = new QFrame(parent);
    f->setStyleSheet(QStringLiteral("background-color:gray"));
    f->setFrameShadow(QFrame::Plain);
    f->setLineWidth(1);
    f->setFrameShape(xingZhuang);
    return f;
}

// A default font raised to 30 points, used for the bar's title and the login button.
QFont daZiTi()
{
    QFont f;
    f.setPointSize(30);
    return f;
}

// Deletes the object and nulls the member, so later null checks and the next rebuild see it gone;
// deleting a null pointer does nothing, so members never built on this pass can be passed too.
template <typename T>
void shanChu(T*& p)
{
    delete p;
    p = nullptr;
}

}  // namespace

// Puts every function button back to its normal three-state look; functions without a button are
// skipped because anNiuHao returns null for them.
void MainWindow::anNiuQuanYangShi()
{
    for (const gongneng::GongNeng& g : gongneng::biao())
        if (QPushButton* b = anNiuHao(g.hao))
            b->setStyleSheet(gongNengAnNiuYangShi(g.zu));
}

void MainWindow::xuanZeGongNeng(int k)
{
    // An unknown function number returns before anything changes, so the buttons, title and bar
    // keep their state.
    const gongneng::GongNeng* xuan = gongneng::zhao(k);
    if (!xuan)
        return;
    // The chosen button gets only its pressed picture, with no hover or pressed states, so it
    // stays looking pressed; every other button gets its full three-state style back.
    for (const gongneng::GongNeng& g : gongneng::biao()) {
        if (QPushButton* b = anNiuHao(g.hao))
            b->setStyleSheet(g.hao == k
                                 ? QStringLiteral("QPushButton{border-image: url(:/res/%1/%1-按下.png)}").arg(g.zu)
                                 : gongNengAnNiuYangShi(g.zu));
    }
    qlb_BiaoGeBiaoTi->setText(xuan->biaoGeBiaoTi);
    // The number must be stored before chongJianGongNengLan runs, because the rebuild reads
    // dangQianGongNeng to pick the box and the builder.
    dangQianGongNeng = k;
    xianShiGongNengLan(k);
    chongJianGongNengLan();
    // The chosen button is disabled so it cannot be chosen again; each other button is enabled
    // only when keKaiQi allows that function for the current user type.
    for (const gongneng::GongNeng& g : gongneng::biao())
        if (QPushButton* b = anNiuHao(g.hao))
            b->setEnabled(g.hao != k && gongneng::keKaiQi(g, dangQianLeiXing));
    liebiao::qingKong();
}

void MainWindow::xianShiGongNengLan(int k)
{
    // The boxes are indexed by function number, the same index chongJianGongNengLan uses. For
    // example, k = 2 enables and shows box 2 and hides every other box; a k outside the range
    // hides them all.
    for (int i = 0; i < qgb_GongNengLan.size(); ++i) {
        qgb_GongNengLan[i]->setEnabled(i == k);
        qgb_GongNengLan[i]->setVisible(i == k);
    }
}

// Each of the five button slots only passes its function number on to xuanZeGongNeng.
void MainWindow::qpb_YongHu_onclick()
{
    xuanZeGongNeng(gongneng::YongHu);
}
void MainWindow::qpb_ShuJi_onclick()
{
    xuanZeGongNeng(gongneng::ShuJi);
}
void MainWindow::qpb_JieHuan_onclick()
{
    xuanZeGongNeng(gongneng::JieHuan);
}
void MainWindow::qpb_BeiFeng_onclick()
{
    xuanZeGongNeng(gongneng::BeiFeng);
}
void MainWindow::qpb_JieYueJiLu_onclick()
{
    xuanZeGongNeng(gongneng::JieYueJiLu);
}

// Copies anNiu_ without its null entries, keeping their order. For example, {a, null, b} gives {a,
// b}.
QVector<QPushButton*> MainWindow::gongNengAnNiu() const
{
    QVector<QPushButton*> anNiu;
    for (QPushButton* b : anNiu_)
        if (b)
            anNiu << b;
    return anNiu;
}

// QVector::value returns a default-constructed value (null here) for an index out of range, so a
// negative or too large number gives null instead of reading past the vector.
QPushButton* MainWindow::anNiuHao(int hao) const
{
    return anNiu_.value(hao);
}

void MainWindow::chongJianGongNengLan()
{
    // Everything built for the previous function is deleted before the new content is built. The
    // two line edits and the login button are only nulled, because they are children of qgb_DengLu
    // and are deleted with it on the next line.
    shanChu(qf_FenGeXian1);
    shanChu(qf_FenGeXian2);
    shanChu(dangQianZiBiaoDan);
    qle_YongHuMing = nullptr;
    qle_MiMa = nullptr;
    qpb_DengLu = nullptr;
    shanChu(qgb_DengLu);
    shanChu(qpb_LieChuSuoYouYongHu);
    shanChu(qpb_Cha);
    shanChu(qpb_Zeng);
    shanChu(qpb_Shan);
    shanChu(qpb_Gai);
    shanChu(qw_YongHuAnNiu);
    // The column struct still holds copies of the button pointers just deleted; resetting it keeps
    // them from being used again.
    yongHuAnNiu_ = {};
    shanChu(qgl_NeiBu);
    shanChu(qw_DengLu);
    shanChu(qgb_GongNengMianBan);
    // The old layout is deleted so that setLayout on the same box below can succeed, since a
    // widget that already has a layout does not take a new one.
    shanChu(qvbl_GongNengLan);
    shanChu(qlb_GongNengLanBiaoTi);

    // With no known current function the bar is left empty.
    const gongneng::GongNeng* g = gongneng::zhao(dangQianGongNeng);
    if (!g)
        return;
    QGroupBox* box = qgb_GongNengLan[g->hao];

    qlb_GongNengLanBiaoTi = new QLabel(box);
    qlb_GongNengLanBiaoTi->setFont(daZiTi());
    qlb_GongNengLanBiaoTi->setText(g->lanBiaoTi);
    // The table entry's builder makes the content inside the box and returns its outer widget.
    QWidget* neiRong = g->jian(*this, box);

    qvbl_GongNengLan = new QVBoxLayout;
    qvbl_GongNengLan->setSpacing(0);
    // The title and content stretches always add up to 1000. For example, a biaoTiLaShen of 150
    // gives the title 150 parts of the spare height and the content 850.
    qvbl_GongNengLan->addWidget(qlb_GongNengLanBiaoTi, g->biaoTiLaShen, Qt::AlignHCenter | Qt::AlignTop);
    qvbl_GongNengLan->addWidget(neiRong, 1000 - g->biaoTiLaShen);
    box->setLayout(qvbl_GongNengLan);
    buju::zhengLi(neiRong);
}

// Builds the login form and returns its outer widget, which chongJianGongNengLan places under the
// title.
QWidget* MainWindow::jianDengLu(QGroupBox* box)
{
    qw_DengLu = new QWidget(box);
    // This minimum is what xuYaoChiCun measures for the login function.
    qw_DengLu->setMinimumSize(780, 130);
    qw_DengLu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    qgl_NeiBu = new QGridLayout(qw_DengLu);
    qgl_NeiBu->setRowStretch(0, 1);
    // The columns split the width 191:618:191, so the bordered login box takes the middle 61.8 %
    // of the width, centred.
    qgl_NeiBu->setColumnStretch(0, 191);
    qgl_NeiBu->setColumnStretch(1, 618);
    qgl_NeiBu->setColumnStretch(2, 191);
    qgl_NeiBu->setSpacing(0);

    qgb_DengLu = new QGroupBox(qw_DengLu);
    qgb_DengLu->setStyleSheet(QStringLiteral("QGroupBox{border:2px solid gray;border-radius:10px}"));
    qgb_DengLu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* g = new QGridLayout(qgb_DengLu);
    for (int r = 0; r < 3; ++r)
        g->setRowStretch(r, 1);
    g->setColumnStretch(0, 618);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(2, 380);

    auto* yongHuHang = new QWidget(qgb_DengLu);
    auto* h1 = new QHBoxLayout(yongHuHang);
    h1->addWidget(new QLabel(QStringLiteral("用户名："), yongHuHang));
    qle_YongHuMing = new QLineEdit(yongHuHang);
    qle_YongHuMing->setPlaceholderText(QStringLiteral("请输入用户名"));
    // At most ten characters, and input-method composition is off, so only characters typed
    // straight from the keyboard go in.
    qle_YongHuMing->setMaxLength(10);
    qle_YongHuMing->setAttribute(Qt::WA_InputMethodEnabled, false);
    h1->addWidget(qle_YongHuMing);

    auto* miMaHang = new QWidget(qgb_DengLu);
    auto* h2 = new QHBoxLayout(miMaHang);
    // A fixed 14-pixel gap in front of the shorter password label.
    h2->addItem(new QSpacerItem(14, 0, QSizePolicy::Fixed, QSizePolicy::Expanding));
    h2->addWidget(new QLabel(QStringLiteral("密码："), miMaHang));
    qle_MiMa = new QLineEdit(miMaHang);
    qle_MiMa->setPlaceholderText(QStringLiteral("请输入密码"));
    qle_MiMa->setMaxLength(10);
    qle_MiMa->setEchoMode(QLineEdit::Password);
    qle_MiMa->setAttribute(Qt::WA_InputMethodEnabled, false);
    h2->addWidget(qle_MiMa);

    qf_FenGeXian1 = fenGeXian(qgb_DengLu, QFrame::HLine);
    qf_FenGeXian2 = fenGeXian(qgb_DengLu, QFrame::VLine);

    qpb_DengLu = new QPushButton(QStringLiteral("登录"), qgb_DengLu);
    qpb_DengLu->setFont(daZiTi());
    qpb_DengLu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(qpb_DengLu, &QPushButton::clicked, this, &MainWindow::qpb_DengLu_onclick);

    // The name row, the horizontal line and the password row stack in column 0; the vertical line
    // and the login button each span all three rows, in columns 1 and 2.
    g->addWidget(yongHuHang, 0, 0);
    g->addWidget(qf_FenGeXian1, 1, 0);
    g->addWidget(miMaHang, 2, 0);
    g->addWidget(qf_FenGeXian2, 0, 1, 3, 1);
    g->addWidget(qpb_DengLu, 0, 2, 3, 1);
    qgl_NeiBu->addWidget(qgb_DengLu, 0, 1);
    // From the table straight into the form, then on to the status bar.
    buju::anShunXu({qtv_BiaoGe, qle_YongHuMing, qle_MiMa, qpb_DengLu, qpb_DaoRuShuJuKu});
    return qw_DengLu;
}

// The button column comes from anniulie::jian, given the current user type. Its parts are copied
// into the members so that chongJianGongNengLan can delete them on the next rebuild.
QWidget* MainWindow::jianYongHu(QGroupBox* box)
{
    qgb_GongNengMianBan = new QGroupBox(box);
    qgb_GongNengMianBan->setMinimumSize(740, 130);
    qgb_GongNengMianBan->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    qgb_GongNengMianBan->setStyleSheet(QStringLiteral("QGroupBox{border:2px solid gray;border-radius:10px}"));
    qgl_NeiBu = new QGridLayout(qgb_GongNengMianBan);
    qgl_NeiBu->setSpacing(0);
    yongHuAnNiu_ = anniulie::jian(qgb_GongNengMianBan, qgl_NeiBu,
                                  {QStringLiteral("列出所有用户"), QStringLiteral("增加用户"), QStringLiteral("删除用户"),
                                   QStringLiteral("修改用户"), QStringLiteral("查询用户")},
                                  dangQianLeiXing, 2);
    qf_FenGeXian2 = yongHuAnNiu_.fenGe;
    qw_YongHuAnNiu = yongHuAnNiu_.w;
    qpb_LieChuSuoYouYongHu = yongHuAnNiu_.lieChu;
    qpb_Cha = yongHuAnNiu_.cha;
    qpb_Zeng = yongHuAnNiu_.zeng;
    qpb_Shan = yongHuAnNiu_.shan;
    qpb_Gai = yongHuAnNiu_.gai;
    connect(qpb_LieChuSuoYouYongHu, &QPushButton::clicked, this, &MainWindow::qpb_LieChuSuoYouYongHu_onclick);
    connect(qpb_Cha, &QPushButton::clicked, this, &MainWindow::qpb_Cha_onclick);
    // When the builder gives no add button, none of the three editing slots is connected; the code
    // takes the delete and change buttons to be present whenever the add button is.
    if (qpb_Zeng) {
        connect(qpb_Zeng, &QPushButton::clicked, this, &MainWindow::qpb_Zeng_onclick);
        connect(qpb_Shan, &QPushButton::clicked, this, &MainWindow::qpb_Shan_onclick);
        connect(qpb_Gai, &QPushButton::clicked, this, &MainWindow::qpb_Gai_onclick);
    }
    return qgb_GongNengMianBan;
}

// The height is read before any limit changes and drives the row stretches. For example, with h =
// 750 a hidden bar gives the rows 690 : 60 : 0, and a shown bar gives 13·690/23 = 390 : 60 :
// 10·690/23 = 300.
void MainWindow::qpb_onclick()
{
    const int h = height();
    if (gongNengLanXianShi == 1) {
        qpb_YinCangXianShi->setStyleSheet(
            QStringLiteral("QPushButton{border-image: url(:/res/上拉按钮.png)}QPushButton:hover{border-image: "
                           "url(:/res/上拉按钮-悬停.png)}"
                           "QPushButton:pressed{border-image: url(:/res/上拉按钮-按下.png)}"));
        qpb_YinCangXianShi->setToolTip(QStringLiteral("显示功能栏"));
        for (QGroupBox* b : qgb_GongNengLan) {
            // A maximum height of 0 on every box and on the scroll area collapses the bar; showing
            // it again restores a 200-pixel minimum.
            b->setMinimumHeight(0);
            b->setMaximumHeight(0);
        }
        qsa_GongNengLan->setMinimumHeight(0);
        qsa_GongNengLan->setMaximumHeight(0);
        qgl_ZhongYang->setRowStretch(0, h - 60);
        qgl_ZhongYang->setRowStretch(1, 60);
        qgl_ZhongYang->setRowStretch(2, 0);
        gongNengLanXianShi = 0;
    } else {
        qpb_YinCangXianShi->setStyleSheet(
            QStringLiteral("QPushButton{border-image: url(:/res/下拉按钮.png)}QPushButton:hover{border-image: "
                           "url(:/res/下拉按钮-悬停.png)}"
                           "QPushButton:pressed{border-image: url(:/res/下拉按钮-按下.png)}"));
        qpb_YinCangXianShi->setToolTip(QStringLiteral("隐藏功能栏"));
        for (QGroupBox* b : qgb_GongNengLan) {
            b->setMinimumHeight(200);
            b->setMaximumHeight(10000);
        }
        qsa_GongNengLan->setMinimumHeight(200);
        qsa_GongNengLan->setMaximumHeight(QWIDGETSIZE_MAX);
        qgl_ZhongYang->setRowStretch(0, 13 * (h - 60) / 23);
        qgl_ZhongYang->setRowStretch(1, 60);
        qgl_ZhongYang->setRowStretch(2, 10 * (h - 60) / 23);
        gongNengLanXianShi = 1;
    }
    // The current box is resized to its new height limits; with no known function there is no box
    // to resize.
    if (gongneng::zhao(dangQianGongNeng))
        buju::gongNengLanChiCun(qgb_GongNengLan[dangQianGongNeng]);
    // Nudge the pointer so the toggle under it repaints its hover picture.
    const QPoint p = QCursor::pos();
    QCursor::setPos(p + QPoint(1, 0));
    QCursor::setPos(p);
    // The function buttons show only while the bar is shown and a user is logged in, and each only
    // when keKaiQi allows it for the current user type.
    const bool xianShi = gongNengLanXianShi == 1 && yiDengLu == 1;
    for (const gongneng::GongNeng& g : gongneng::biao())
        if (QPushButton* b = anNiuHao(g.hao))
            b->setVisible(xianShi && gongneng::keKaiQi(g, dangQianLeiXing));
}

// ---- the opening size ---------------------------------------------------------------

QSize MainWindow::xuYaoChiCun()
{
    // Without a known function, or without both the title and the content in the bar's layout,
    // only the window's own minimum is reported.
    const int k = dangQianGongNeng;
    if (!gongneng::zhao(k) || !qvbl_GongNengLan || qvbl_GongNengLan->count() < 2)
        return minimumSize();
    // Item 0 is the title and item 1 the content, in the order chongJianGongNengLan adds them.
    QWidget* neiRong = qvbl_GongNengLan->itemAt(1)->widget();
    // A form inside the books panel scrolls in its own area: ask for room for all of it.
    // (The delete and query forms follow the area's height, so they need no more.)
    QScrollArea* nei = nullptr;
    if (auto* p = qobject_cast<shuJiGongNengLan*>(neiRong);
        p && p->zuoBianJiuXu == 1 && (p->xianShiZeng == 1 || p->xianShiGai == 1)
        && !p->qsa_ShuJi_GongNengLan_Zuo->isHidden() && p->qw_ShuJi_GongNengLan_Zuo) {
        nei = p->qsa_ShuJi_GongNengLan_Zuo;
        // The inner area is given, for the time being, the form's minimum height plus its two
        // frame edges; the minimum is set back to 0 once the measure is taken.
        nei->setMinimumHeight(p->qw_ShuJi_GongNengLan_Zuo->minimumHeight() + 2 * nei->frameWidth());
        buju::gongNengLanChiCun(qgb_GongNengLan[k]);
    }
    // Size hints are cached at every level; drop them from the bar up to the window.
    auto shuaXin = [this] {
        // Walks from the bar's scroll area up to the window, invalidating each layout so that the
        // next minimumSizeHint is computed afresh.
        for (QWidget* w = qsa_GongNengLan; w && w != this; w = w->parentWidget()) {
            if (w->layout())
                w->layout()->invalidate();
            w->updateGeometry();
        }
        layout()->invalidate();
    };
    // A scroll area normally accepts any smaller size; for the measure it is given its content's
    // minimum, and its own minimum is put back afterwards.
    const QSize saZuiXiao = qsa_GongNengLan->minimumSize();
    qsa_GongNengLan->setMinimumSize(qw_GongNengLan->minimumSize());
    shuaXin();
    QSize xuYao = minimumSizeHint().expandedTo(minimumSize());
    // The rows share the height by their stretch factors, so the bar has its room only
    // once its share of the rows reaches it.
    const int s0 = qgl_ZhongYang->rowStretch(0), s1 = qgl_ZhongYang->rowStretch(1), s2 = qgl_ZhongYang->rowStretch(2);
    if (s2 > 0) {
        const QMargins m = qgl_ZhongYang->contentsMargins();
        // hangZuiXiao is the rows' minimum height without the margins; qiTa is the window height
        // outside the rows.
        const int hangZuiXiao = qgl_ZhongYang->totalMinimumSize().height() - m.top() - m.bottom();
        const int qiTa = minimumSizeHint().height() - hangZuiXiao;
        // The smallest row height whose bar share reaches the bar's minimum, rounded up. For
        // example, a minimum of 301 with stretches 390, 60 and 300 gives (301·750 + 299)/300 =
        // 753, and 753·300/750 = 301.2.
        const int hang = (qw_GongNengLan->minimumHeight() * (s0 + s1 + s2) + s2 - 1) / s2;
        xuYao.setHeight(qMax(xuYao.height(), qiTa + hang));
    }
    qsa_GongNengLan->setMinimumSize(saZuiXiao);
    if (nei) {
        nei->setMinimumHeight(0);
        buju::gongNengLanChiCun(qgb_GongNengLan[k]);
    }
    shuaXin();
    return xuYao;
}

QSize MainWindow::kaiChuangChiCun()
{
    // Build every panel and form as an administrator (who sees the most controls) and
    // keep the largest need; the login form is put back afterwards.
    const QString leiXing = dangQianLeiXing;
    const int ziGongNeng = yongHuZiGongNeng;
    dangQianLeiXing = LEI_XING_ADMIN;
    // The login form is the one built at this point, so it is measured first.
    QSize chiCun = minimumSize().expandedTo(xuYaoChiCun());
    const auto liang = [&] { chiCun = chiCun.expandedTo(xuYaoChiCun()); };
    for (const gongneng::GongNeng& g : gongneng::biao()) {
        if (g.hao == gongneng::DengLu)
            continue;  // built and measured already
        dangQianGongNeng = g.hao;
        xianShiGongNengLan(g.hao);
        chongJianGongNengLan();
        liang();
        // An entry with ceLiang can measure further states of its panel, calling liang after each
        // one.
        if (g.ceLiang)
            g.ceLiang(*this, liang);
    }
    // The login function and its form are rebuilt last, so the window opens on the login form.
    dangQianGongNeng = gongneng::DengLu;
    xianShiGongNengLan(gongneng::DengLu);
    chongJianGongNengLan();
    dangQianLeiXing = leiXing;
    yongHuZiGongNeng = ziGongNeng;
    qtv_BiaoGe->setFocus(Qt::OtherFocusReason);

    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QSize keYong = s->availableGeometry().size();
        // The size is capped to the available area but never below the window's minimum, so the
        // minimum wins on a small screen. For example, a need of 1400×900 on a 1366×728 area gives
        // 1366×728, which is then raised to the minimum if the minimum is larger.
        chiCun = chiCun.boundedTo(keYong).expandedTo(minimumSize());
    }
    return chiCun;
}

void MainWindow::kaiChuang()
{
    resize(kaiChuangChiCun());
    show();
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return;
    // Centres on the virtual desktop using the size after resize. For example, a 1920×1080 desktop
    // and a 1200×800 window give move(360, 140).
    const QRect d = s->virtualGeometry();
    move((d.width() - width()) / 2, (d.height() - height()) / 2);
    // Then inside the available area with the frame, now and once the desktop framed it.
    genZhuPingMu();
}
