#include "shujigongnenglan.h"

#include "biaoge.h"
#include "books.h"
#include "buju.h"
#include "quanju.h"
#include "shizhong.h"
#include "tishi.h"
#include "tongzhi.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextCursor>
#include <QTextEdit>

namespace {

constexpr int BEI_ZHU_ZUI_CHANG = 200;  // the width of the beiZhu column
constexpr int ZI_DUAN_ZUI_CHANG = 100;

QFrame* fenGeXian(QWidget* parent, QFrame::Shape xingZhuang)
{
    auto* f = new QFrame(parent);
    f->setStyleSheet(QStringLiteral("background-color:gray"));
    f->setFrameShape(xingZhuang);
    f->setFrameShadow(QFrame::Plain);
    f->setLineWidth(1);
    return f;
}

const QString BIAO_QIAN[10] = {QStringLiteral("书名"),     QStringLiteral("作者"), QStringLiteral("ISBN"),
                               QStringLiteral("页数"),     QStringLiteral("价格"), QStringLiteral("出版社"),
                               QStringLiteral("出版日期"), QStringLiteral("状态"), QStringLiteral("借阅人"),
                               QStringLiteral("备注")};

QStringList shiGe(const shuji::ShuJi& s)
{
    return {s.shuMing,   s.zuoZhe,     s.ISBN,      s.yeShu,      s.jiaGe,
            s.chuBanShe, s.chuBanRiQi, s.zhuangTai, s.jieYueReng, s.beiZhu};
}

// The "】   label:【value" pieces of a record from field `cong` on. Values are
// concatenated, never substituted, so a value such as "%1" stays as typed.
QString pianDuan(const shuji::ShuJi& s, int cong = 0)
{
    const QStringList zhi = shiGe(s);
    QString t;
    for (int i = cong; i < 10; ++i)
        t += QStringLiteral("】   ") + BIAO_QIAN[i] + QStringLiteral(":【") + zhi[i];
    return t;
}

// Values another desk wrote between the confirmation and this write, which this write replaced:
// empty when there are none, else a line per field. The later write wins, but not silently.
QString tiHuanShuoMing(const shuji::ShuJi& queRen, const shuji::ShuJi& cunDe, const shuji::ShuJi& xieRu)
{
    const QStringList kan = shiGe(queRen), cun = shiGe(cunDe), xie = shiGe(xieRu);
    QString t;
    for (int i = 0; i < 10; ++i)
        if (cun[i] != kan[i] && cun[i] != xie[i])
            t += QStringLiteral("\n") + BIAO_QIAN[i] + QStringLiteral(":【") + cun[i] + QStringLiteral("】");
    if (t.isEmpty())
        return t;
    return QStringLiteral("\n另一台电脑在你确认前改过这本书，它写入的以下值已被你的修改替换：") + t;
}

}  // namespace

shuJiGongNengLan::shuJiGongNengLan(QWidget* parent) : QGroupBox(parent)
{
    qgl_ShuJi_GongNengLan = new QGridLayout;

    qsa_ShuJi_GongNengLan_Zuo = new QScrollArea(this);
    qsa_ShuJi_GongNengLan_Zuo->hide();
    qsa_ShuJi_GongNengLan_Zuo->setFocusPolicy(Qt::NoFocus);  // Tab goes to the form's fields
    qw_ShuJi_GongNengLan_Zuo = new QWidget;
    qw_ShuJi_GongNengLan_Zuo->setMinimumWidth(neiKuan());
    qw_ShuJi_GongNengLan_Zuo->setMaximumWidth(neiKuan());
    qw_ShuJi_GongNengLan_Zuo->setMinimumHeight(300);
    qgl_ShuJi_GongNengLan_Zuo = new QGridLayout(qw_ShuJi_GongNengLan_Zuo);
    qsa_ShuJi_GongNengLan_Zuo->setWidget(qw_ShuJi_GongNengLan_Zuo);
    zuoBianJiuXu = 1;

    setMinimumSize(740, 130);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(QStringLiteral("QGroupBox{border:2px solid gray;border-radius:10px}"));

    if (qlb_GongNengLanBiaoTi && dangQianGongNeng >= 0 && dangQianGongNeng < qgb_GongNengLan.size()) {
        QGroupBox* box = qgb_GongNengLan[dangQianGongNeng];
        if (box && qlb_GongNengLanBiaoTi->parentWidget() != box)
            qlb_GongNengLanBiaoTi->setParent(box);
        qlb_GongNengLanBiaoTi->setText(QStringLiteral("【书籍】功能"));
        QFont f = qlb_GongNengLanBiaoTi->font();
        f.setPointSize(30);
        qlb_GongNengLanBiaoTi->setFont(f);
    }

    delete qw_YongHuAnNiu;
    qw_YongHuAnNiu = nullptr;
    QFrame* fenGe = fenGeXian(this, QFrame::VLine);
    qw_YongHuAnNiu = new QWidget(this);
    qpb_LieChuSuoYouShuJi = new QPushButton(QStringLiteral("列出所有书籍"), qw_YongHuAnNiu);
    qpb_LieChuSuoYouShuJi->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    qgl_ShuJi_GongNengLan->setRowStretch(0, 1);
    qgl_ShuJi_GongNengLan->setColumnStretch(0, 700);
    qgl_ShuJi_GongNengLan->setColumnStretch(1, 2);
    qgl_ShuJi_GongNengLan->setColumnStretch(2, 288);
    qgl_ShuJi_GongNengLan->addWidget(qsa_ShuJi_GongNengLan_Zuo, 0, 0);
    qgl_ShuJi_GongNengLan->addWidget(fenGe, 0, 1);
    qgl_ShuJi_GongNengLan->addWidget(qw_YongHuAnNiu, 0, 2);
    qgl_ShuJi_GongNengLan->setSpacing(7);
    setLayout(qgl_ShuJi_GongNengLan);

    connect(qpb_LieChuSuoYouShuJi, &QPushButton::clicked, this, &shuJiGongNengLan::qpb_LieChuSuoYouShuJi_onclick);
    qpb_ShuJi_Cha = new QPushButton(QStringLiteral("查询书籍记录"), qw_YongHuAnNiu);
    connect(qpb_ShuJi_Cha, &QPushButton::clicked, this, &shuJiGongNengLan::qpb_ShuJi_Cha_onclick);

    qgl_ShuJi_GongNengLan_You = new QGridLayout(qw_YongHuAnNiu);
    qgl_ShuJi_GongNengLan_You->setRowStretch(0, 2);
    qgl_ShuJi_GongNengLan_You->setRowStretch(1, 1);
    qgl_ShuJi_GongNengLan_You->setRowStretch(2, 1);
    qgl_ShuJi_GongNengLan_You->setColumnStretch(0, 1);
    qgl_ShuJi_GongNengLan_You->setColumnStretch(1, 1);

    if (dangQianLeiXing == LEI_XING_ADMIN) {
        qpb_ShuJi_Zeng = new QPushButton(QStringLiteral("新增书籍记录"), qw_YongHuAnNiu);
        qpb_ShuJi_Shan = new QPushButton(QStringLiteral("删除书籍记录"), qw_YongHuAnNiu);
        qpb_ShuJi_Gai = new QPushButton(QStringLiteral("修改书籍记录"), qw_YongHuAnNiu);
        connect(qpb_ShuJi_Zeng, &QPushButton::clicked, this, &shuJiGongNengLan::qpb_ShuJi_Zeng_onclick);
        connect(qpb_ShuJi_Shan, &QPushButton::clicked, this, &shuJiGongNengLan::qpb_ShuJi_Shan_onclick);
        connect(qpb_ShuJi_Gai, &QPushButton::clicked, this, &shuJiGongNengLan::qpb_ShuJi_Gai_onclick);
        qgl_ShuJi_GongNengLan_You->addWidget(qpb_LieChuSuoYouShuJi, 0, 0, 1, 2);
        qgl_ShuJi_GongNengLan_You->addWidget(qpb_ShuJi_Zeng, 1, 0);
        qgl_ShuJi_GongNengLan_You->addWidget(qpb_ShuJi_Shan, 1, 1);
        qgl_ShuJi_GongNengLan_You->addWidget(qpb_ShuJi_Gai, 2, 0);
        qgl_ShuJi_GongNengLan_You->addWidget(qpb_ShuJi_Cha, 2, 1);
    } else if (dangQianLeiXing == LEI_XING_NORMAL) {
        qgl_ShuJi_GongNengLan_You->addWidget(qpb_LieChuSuoYouShuJi, 0, 0, 1, 2);
        qgl_ShuJi_GongNengLan_You->addWidget(qpb_ShuJi_Cha, 2, 0, 1, 2);
    } else {
        // Any other type: the two buttons exist but are placed nowhere.
        qpb_LieChuSuoYouShuJi->hide();
        qpb_ShuJi_Cha->hide();
    }
}

// ---- the left part -------------------------------------------------------------

void shuJiGongNengLan::chaiChuZuoBian()
{
    while (QLayoutItem* x = qgl_ShuJi_GongNengLan_Zuo->takeAt(0)) {
        delete x->widget();
        delete x;
    }
    delete qgl_ShuJi_GongNengLan_Zuo;
    delete qw_ShuJi_GongNengLan_Zuo;  // every form widget goes with it
    qsa_ShuJi_GongNengLan_Zuo->hide();
    zuoBianJiuXu = 0;
}

void shuJiGongNengLan::jianZiDuan(bool zengJia)
{
    QWidget* zuo = qw_ShuJi_GongNengLan_Zuo;
    struct Hang {
        QPointer<QWidget>& w;
        QPointer<QHBoxLayout>& l;
        QPointer<QLabel>& lb;
        const char* wenBen;
        int kuan;
    };
    Hang hang[] = {
        {qw_ShuJi_ShuMing, qhbl_ShuJi_ShuMing, qlb_ShuJi_ShuMing, "书名:", 30},
        {qw_ShuJi_ZuoZhe, qhbl_ShuJi_ZuoZhe, qlb_ShuJi_ZuoZhe, "作者:", 30},
        {qw_ShuJi_ISBN, qhbl_ShuJi_ISBN, qlb_ShuJi_ISBN, "ISBN:", 50},
        {qw_ShuJi_YeShu, qhbl_ShuJi_YeShu, qlb_ShuJi_YeShu, "页数:", 30},
        {qw_ShuJi_JiaGe, qhbl_ShuJi_JiaGe, qlb_ShuJi_JiaGe, "价格:", 30},
        {qw_ShuJi_ChuBanShe, qhbl_ShuJi_ChuBanShe, qlb_ShuJi_ChuBanShe, "出版社:", 50},
        {qw_ShuJi_ChuBanRiQi, qhbl_ShuJi_ChuBanRiQi, qlb_ShuJi_ChuBanRiQi, "出版日期:", 60},
        {qw_ShuJi_ZhuangTai, qhbl_ShuJi_ZhuangTai, qlb_ShuJi_ZhuangTai, "状态:", 30},
        {qw_ShuJi_JieYueReng, qhbl_ShuJi_JieYueReng, qlb_ShuJi_JieYueReng, "借阅人:", 50},
        {qw_ShuJi_BeiZhu, qhbl_ShuJi_BeiZhu, qlb_ShuJi_BeiZhu, "备注:", 30},
    };
    QPointer<QLineEdit>* shuRu[] = {&qle_ShuJi_ShuMing,    &qle_ShuJi_ZuoZhe, &qle_ShuJi_ISBN,
                                    &qle_ShuJi_YeShu,      &qle_ShuJi_JiaGe,  &qle_ShuJi_ChuBanShe,
                                    &qle_ShuJi_ChuBanRiQi, nullptr,           &qle_ShuJi_JieYueReng};
    auto gaoDu = [zengJia](QWidget* w) {
        if (zengJia)
            w->setMinimumHeight(20);
        else
            w->setMaximumHeight(20);
    };
    for (int i = 0; i < 10; ++i) {
        Hang& h = hang[i];
        h.w = new QWidget(zuo);
        h.l = new QHBoxLayout(h.w);
        h.lb = new QLabel(QString::fromUtf8(h.wenBen), h.w);
        h.lb->setMaximumWidth(h.kuan);
        gaoDu(h.lb);
        if (i < 9 && shuRu[i]) {
            auto* e = new QLineEdit(h.w);
            e->setMaxLength(ZI_DUAN_ZUI_CHANG);
            gaoDu(e);
            *shuRu[i] = e;
        }
    }
    qcb_ShuJi_ZhuangTai = new QComboBox(qw_ShuJi_ZhuangTai);
    qcb_ShuJi_ZhuangTai->addItems({WEI_JIE, YI_JIE});
    qcb_ShuJi_ZhuangTai->setCurrentIndex(0);
    gaoDu(qcb_ShuJi_ZhuangTai);

    qte_ShuJi_GongNengLan_Zuo_BeiZhu = new QTextEdit(qw_ShuJi_BeiZhu);
    // Tab leaves the remark like any other field; the wheel moves on to the form once
    // the remark has nothing more to scroll.
    qte_ShuJi_GongNengLan_Zuo_BeiZhu->setTabChangesFocus(true);
    buju::gunLunChuanDi(qte_ShuJi_GongNengLan_Zuo_BeiZhu);
    connect(qte_ShuJi_GongNengLan_Zuo_BeiZhu, &QTextEdit::textChanged, this,
            &shuJiGongNengLan::on_qte_ShuJi_GongNengLan_Zuo_BeiZhu_textChanged);
}

void shuJiGongNengLan::xianShiZiBiaoDan(ZiBiaoDan z)
{
    QScrollArea* sa = qsa_ShuJi_GongNengLan_Zuo;
    sa->show();
    xianShiZeng = z == ZiBiaoDan::Zeng;
    xianShiShan = z == ZiBiaoDan::Shan;
    xianShiGai = z == ZiBiaoDan::Gai;
    xianShiCha = z == ZiBiaoDan::Cha;

    if (zuoBianJiuXu == 1)
        chaiChuZuoBian();
    xiuGaiYiTian = 0;
    beiZhuZuiChang = BEI_ZHU_ZUI_CHANG;
    sa->show();
    // Place the scroll area now, so the width read below is its real one.
    qgl_ShuJi_GongNengLan->activate();
    qw_ShuJi_GongNengLan_Zuo = new QWidget;
    sa->setWidget(qw_ShuJi_GongNengLan_Zuo);
    qw_ShuJi_GongNengLan_Zuo->setMinimumWidth(neiKuan());
    qw_ShuJi_GongNengLan_Zuo->setMaximumWidth(neiKuan());
    if (z == ZiBiaoDan::Zeng) {
        qw_ShuJi_GongNengLan_Zuo->setMinimumHeight(300);
    } else if (z == ZiBiaoDan::Gai) {
        qw_ShuJi_GongNengLan_Zuo->setMinimumHeight(451);
    } else {
        qw_ShuJi_GongNengLan_Zuo->setMinimumHeight(sa->height() - 10);
        qw_ShuJi_GongNengLan_Zuo->setMaximumHeight(sa->height() - 10);
    }
    qgl_ShuJi_GongNengLan_Zuo = new QGridLayout(qw_ShuJi_GongNengLan_Zuo);
    zuoBianJiuXu = 1;

    QWidget* zuo = qw_ShuJi_GongNengLan_Zuo;
    switch (z) {
    case ZiBiaoDan::Zeng:
        sa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        sa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        jianZiDuan(true);
        qpb_ShuJi_XinZeng = new QPushButton(QStringLiteral("新增书籍"), zuo);
        connect(qpb_ShuJi_XinZeng, &QPushButton::clicked, this, &shuJiGongNengLan::xingZengShuJi);
        break;
    case ZiBiaoDan::Gai:
        sa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        sa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        jianZiDuan(false);
        qpb_ShuJi_XiuGai = new QPushButton(QStringLiteral("修改书籍"), zuo);
        connect(qpb_ShuJi_XiuGai, &QPushButton::clicked, this, &shuJiGongNengLan::xiuGaiShuJi);
        qlb_ShuJi_Gai_ID = new QLabel(QStringLiteral("要修改的用户ID："), zuo);
        qlb_ShuJi_Gai_ID->setMaximumHeight(20);
        qle_ShuJi_Gai_ID = new QLineEdit(zuo);
        qle_ShuJi_Gai_ID->setMaximumHeight(20);
        // Enter or leaving the field: a field-by-field lookup would read once per key typed.
        connect(qle_ShuJi_Gai_ID, &QLineEdit::editingFinished, this, &shuJiGongNengLan::tianChongXiuGai);
        qlb_ShuJi_Gai_XiuGaiWei = new QLabel(QStringLiteral("修改为："), zuo);
        qlb_ShuJi_Gai_XiuGaiWei->setMaximumHeight(20);
        break;
    case ZiBiaoDan::Shan:
        sa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        sa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        qw_ShuJi_Shan = new QWidget(zuo);
        qhbl_ShuJi_Shan = new QHBoxLayout(qw_ShuJi_Shan);
        qhbl_ShuJi_Shan->setMargin(0);
        qlb_ShuJi_Shan_ID = new QLabel(QStringLiteral("要删除的书籍ID:"), qw_ShuJi_Shan);
        qlb_ShuJi_Shan_ID->setMinimumWidth(100);
        qlb_ShuJi_Shan_ID->setMaximumWidth(100);
        qle_ShuJi_Shan_ID = new QLineEdit(qw_ShuJi_Shan);
        qle_ShuJi_Shan_ID->setMinimumWidth(40);
        qle_ShuJi_Shan_ID->setMaxLength(ZI_DUAN_ZUI_CHANG);
        qpb_ShuJi_ShanChu = new QPushButton(QStringLiteral("删除书籍"), zuo);
        connect(qpb_ShuJi_ShanChu, &QPushButton::clicked, this, &shuJiGongNengLan::shanChuShuJi);
        break;
    case ZiBiaoDan::Cha:
        sa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        sa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        qw_ShuJi_Cha = new QWidget(zuo);
        qhbl_ShuJi_Cha = new QHBoxLayout(qw_ShuJi_Cha);
        qhbl_ShuJi_Cha->setMargin(0);
        qlb_ShuJi_Cha_NeiRong = new QLabel(QStringLiteral("查询内容:"), qw_ShuJi_Cha);
        qlb_ShuJi_Cha_NeiRong->setMinimumWidth(60);
        qlb_ShuJi_Cha_NeiRong->setMaximumWidth(60);
        qle_ShuJi_Cha_NeiRong = new QLineEdit(qw_ShuJi_Cha);
        qle_ShuJi_Cha_NeiRong->setMinimumWidth(40);
        qle_ShuJi_Cha_NeiRong->setMaxLength(ZI_DUAN_ZUI_CHANG);
        qpb_ShuJi_ChaXun = new QPushButton(QStringLiteral("查询书籍"), zuo);
        connect(qpb_ShuJi_ChaXun, &QPushButton::clicked, this, &shuJiGongNengLan::chaXunShuJi);
        connect(qle_ShuJi_Cha_NeiRong, &QLineEdit::returnPressed, this, &shuJiGongNengLan::chaXunShuJi);
        break;
    }

    buJuZuoBian();
    // Tab walks the fields in the order they are seen, then the form's button.
    if (z == ZiBiaoDan::Zeng || z == ZiBiaoDan::Gai)
        buju::anShunXu({qle_ShuJi_Gai_ID, qle_ShuJi_ShuMing, qle_ShuJi_ZuoZhe, qle_ShuJi_ISBN, qle_ShuJi_YeShu,
                        qle_ShuJi_JiaGe, qle_ShuJi_ChuBanShe, qle_ShuJi_ChuBanRiQi, qcb_ShuJi_ZhuangTai,
                        qle_ShuJi_JieYueReng, qte_ShuJi_GongNengLan_Zuo_BeiZhu,
                        z == ZiBiaoDan::Zeng ? qpb_ShuJi_XinZeng : qpb_ShuJi_XiuGai});
    else if (z == ZiBiaoDan::Shan)
        buju::anShunXu({qle_ShuJi_Shan_ID, qpb_ShuJi_ShanChu});
    else
        buju::anShunXu({qle_ShuJi_Cha_NeiRong, qpb_ShuJi_ChaXun});
    buju::zhengLi(this);

    QPushButton* anXia = z == ZiBiaoDan::Zeng   ? qpb_ShuJi_Zeng
                         : z == ZiBiaoDan::Shan ? qpb_ShuJi_Shan
                         : z == ZiBiaoDan::Gai  ? qpb_ShuJi_Gai
                                                : qpb_ShuJi_Cha;
    anNiuZhuangTai(anXia);
}

int shuJiGongNengLan::neiKuan() const
{
    // The room inside the scroll area's frame and beside an always-on scroll bar: the
    // scroll area's full width would put the right-hand column under the bar.
    return qsa_ShuJi_GongNengLan_Zuo->maximumViewportSize().width();
}

void shuJiGongNengLan::anNiuZhuangTai(QPushButton* anXia)
{
    if (dangQianLeiXing == LEI_XING_ADMIN) {
        for (QPushButton* b : {qpb_ShuJi_Zeng, qpb_ShuJi_Shan, qpb_ShuJi_Gai, qpb_ShuJi_Cha})
            b->setEnabled(b != anXia);
    } else if (dangQianLeiXing == LEI_XING_NORMAL) {
        qpb_ShuJi_Cha->setEnabled(anXia != qpb_ShuJi_Cha);
    }
}

void shuJiGongNengLan::buJuZuoBian()
{
    QScrollArea* sa = qsa_ShuJi_GongNengLan_Zuo;
    QWidget* zuo = qw_ShuJi_GongNengLan_Zuo;
    QGridLayout* g = qgl_ShuJi_GongNengLan_Zuo;
    const bool zeng = xianShiZeng == 1;
    const bool shan = !zeng && xianShiShan == 1;
    const bool gai = !zeng && !shan && xianShiGai == 1;
    const bool cha = !zeng && !shan && !gai && xianShiCha == 1;
    if (!(zeng || shan || gai || cha))
        return;

    zuo->setMinimumWidth(neiKuan());
    zuo->setMaximumWidth(neiKuan());
    if (zeng || gai) {
        sa->setMinimumHeight(0);
        zuo->setFixedHeight(zeng ? 300 : 451);
        const int kuan = zuo->width() - qlb_ShuJi_BeiZhu->width() - 40;
        qte_ShuJi_GongNengLan_Zuo_BeiZhu->setMinimumWidth(kuan);
        qte_ShuJi_GongNengLan_Zuo_BeiZhu->setMaximumWidth(kuan);

        const int shangHang = gai ? 4 : 0;
        const int zuiHouHang = gai ? 9 : 5;
        for (int r = 0; r <= zuiHouHang; ++r)
            g->setRowStretch(r, gai ? (r == 2 ? 1 : 50) : 1);
        for (int c = 0; c < 3; ++c)
            g->setColumnStretch(c, 1);
        g->setSpacing(10);

        if (gai) {
            g->addWidget(qlb_ShuJi_Gai_ID, 0, 0);
            g->addWidget(qle_ShuJi_Gai_ID, 1, 0);
            g->addWidget(fenGeXian(zuo, QFrame::HLine), 2, 0, 1, 3);
            g->addWidget(qlb_ShuJi_Gai_XiuGaiWei, 3, 0);
        }
        struct Hang {
            QWidget* w;
            QHBoxLayout* l;
            QLabel* lb;
            QWidget* shuRu;
        };
        const Hang hang[9] = {
            {qw_ShuJi_ShuMing, qhbl_ShuJi_ShuMing, qlb_ShuJi_ShuMing, qle_ShuJi_ShuMing},
            {qw_ShuJi_ZuoZhe, qhbl_ShuJi_ZuoZhe, qlb_ShuJi_ZuoZhe, qle_ShuJi_ZuoZhe},
            {qw_ShuJi_ISBN, qhbl_ShuJi_ISBN, qlb_ShuJi_ISBN, qle_ShuJi_ISBN},
            {qw_ShuJi_YeShu, qhbl_ShuJi_YeShu, qlb_ShuJi_YeShu, qle_ShuJi_YeShu},
            {qw_ShuJi_JiaGe, qhbl_ShuJi_JiaGe, qlb_ShuJi_JiaGe, qle_ShuJi_JiaGe},
            {qw_ShuJi_ChuBanShe, qhbl_ShuJi_ChuBanShe, qlb_ShuJi_ChuBanShe, qle_ShuJi_ChuBanShe},
            {qw_ShuJi_ChuBanRiQi, qhbl_ShuJi_ChuBanRiQi, qlb_ShuJi_ChuBanRiQi, qle_ShuJi_ChuBanRiQi},
            {qw_ShuJi_ZhuangTai, qhbl_ShuJi_ZhuangTai, qlb_ShuJi_ZhuangTai, qcb_ShuJi_ZhuangTai},
            {qw_ShuJi_JieYueReng, qhbl_ShuJi_JieYueReng, qlb_ShuJi_JieYueReng, qle_ShuJi_JieYueReng},
        };
        for (int i = 0; i < 9; ++i) {
            hang[i].l->addWidget(hang[i].lb, 1);
            hang[i].l->addWidget(hang[i].shuRu, 1);
            g->addWidget(hang[i].w, shangHang + i / 3, i % 3);
        }
        qhbl_ShuJi_BeiZhu->addWidget(qlb_ShuJi_BeiZhu, 1);
        qhbl_ShuJi_BeiZhu->addWidget(qte_ShuJi_GongNengLan_Zuo_BeiZhu, 1);
        g->addWidget(qw_ShuJi_BeiZhu, shangHang + 3, 0, 2, 3, Qt::AlignLeft);
        g->addWidget(gai ? qpb_ShuJi_XiuGai : qpb_ShuJi_XinZeng, shangHang + 5, 0, 1, 3);
        // Taller than the usual height where the font needs it, never squeezed.
        buju::buQieZi(zuo);
        zuo->setFixedHeight(qMax(zeng ? 300 : 451, g->totalMinimumSize().height()));
    } else {
        zuo->setFixedHeight(sa->height() - 10);
        for (int r = 0; r < 4; ++r)
            g->setRowStretch(r, 1);
        const int laShen[4] = {1, 2, 1, 1};
        for (int c = 0; c < 4; ++c)
            g->setColumnStretch(c, laShen[c]);
        QWidget* hangW = shan ? qw_ShuJi_Shan : qw_ShuJi_Cha;
        QHBoxLayout* hangL = shan ? qhbl_ShuJi_Shan : qhbl_ShuJi_Cha;
        hangL->addWidget(shan ? qlb_ShuJi_Shan_ID : qlb_ShuJi_Cha_NeiRong, 1);
        hangL->addWidget(shan ? qle_ShuJi_Shan_ID : qle_ShuJi_Cha_NeiRong, 1);
        g->addWidget(hangW, 1, 1, 1, 2);
        g->addWidget(shan ? qpb_ShuJi_ShanChu : qpb_ShuJi_ChaXun, 3, 1, 1, 2);
        // The form follows the area's height; the area never gets less than the form needs.
        buju::buQieZi(zuo);
        sa->setMinimumHeight(g->totalMinimumSize().height() + 10 + 2 * sa->frameWidth());
    }
}

void shuJiGongNengLan::resizeEvent(QResizeEvent*)
{
    if (zuoBianJiuXu == 0 || !qw_ShuJi_GongNengLan_Zuo)
        return;
    QScrollArea* sa = qsa_ShuJi_GongNengLan_Zuo;
    QWidget* zuo = qw_ShuJi_GongNengLan_Zuo;
    if ((xianShiZeng == 1 || xianShiGai == 1) && qte_ShuJi_GongNengLan_Zuo_BeiZhu) {
        zuo->setMinimumWidth(neiKuan());
        zuo->setMaximumWidth(neiKuan());
        const int kuan = zuo->width() - qlb_ShuJi_BeiZhu->width() - 40;
        qte_ShuJi_GongNengLan_Zuo_BeiZhu->setMinimumWidth(kuan);
        qte_ShuJi_GongNengLan_Zuo_BeiZhu->setMaximumWidth(kuan);
    } else if (xianShiShan == 1 || xianShiCha == 1) {
        zuo->setMinimumWidth(neiKuan());
        zuo->setMaximumWidth(neiKuan());
        zuo->setFixedHeight(sa->height() - 10);
    }
}

// ---- showing the forms ------------------------------------------------------------

void shuJiGongNengLan::qpb_ShuJi_Zeng_onclick()
{
    xianShiZiBiaoDan(ZiBiaoDan::Zeng);
}
void shuJiGongNengLan::qpb_ShuJi_Shan_onclick()
{
    xianShiZiBiaoDan(ZiBiaoDan::Shan);
}
void shuJiGongNengLan::qpb_ShuJi_Gai_onclick()
{
    xianShiZiBiaoDan(ZiBiaoDan::Gai);
}
void shuJiGongNengLan::qpb_ShuJi_Cha_onclick()
{
    xianShiZiBiaoDan(ZiBiaoDan::Cha);
}

void shuJiGongNengLan::qpb_LieChuSuoYouShuJi_onclick()
{
    qsa_ShuJi_GongNengLan_Zuo->hide();
    xianShiZeng = xianShiShan = xianShiGai = xianShiCha = 0;
    if (!liebiao::lieChuSuoYouShuJi(this))
        return;
    if (dangQianLeiXing == LEI_XING_ADMIN) {
        for (QPushButton* b : {qpb_ShuJi_Zeng, qpb_ShuJi_Shan, qpb_ShuJi_Gai, qpb_ShuJi_Cha})
            b->setEnabled(true);
    } else if (dangQianLeiXing == LEI_XING_NORMAL) {
        qpb_ShuJi_Cha->setEnabled(true);
    }
    if (zuoBianJiuXu == 1)
        chaiChuZuoBian();
    buju::zhengLi(this);
}

void shuJiGongNengLan::on_qte_ShuJi_GongNengLan_Zuo_BeiZhu_textChanged()
{
    QTextEdit* te = qte_ShuJi_GongNengLan_Zuo_BeiZhu;
    if (!te)
        return;
    const QString t = te->toPlainText();
    if (t.length() <= beiZhuZuiChang)
        return;
    // Cut everything past the limit at once: a long paste would otherwise recurse
    // once per surplus character through this very signal.
    int duan = beiZhuZuiChang;
    if (t.at(duan - 1).isHighSurrogate())
        --duan;  // never split a surrogate pair
    QTextCursor c(te->document());
    c.setPosition(duan);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.movePosition(QTextCursor::End);
    c.clearSelection();
    te->setTextCursor(c);
}

// ---- actions -------------------------------------------------------------------------

void shuJiGongNengLan::qingKongZiDuan()
{
    for (QLineEdit* e : {qle_ShuJi_ShuMing, qle_ShuJi_ZuoZhe, qle_ShuJi_ISBN, qle_ShuJi_YeShu, qle_ShuJi_JiaGe,
                         qle_ShuJi_ChuBanShe, qle_ShuJi_ChuBanRiQi, qle_ShuJi_JieYueReng}) {
        e->clear();
        e->setMaxLength(ZI_DUAN_ZUI_CHANG);
    }
    qcb_ShuJi_ZhuangTai->setCurrentIndex(0);
    beiZhuZuiChang = BEI_ZHU_ZUI_CHANG;
    qte_ShuJi_GongNengLan_Zuo_BeiZhu->clear();
}

shuji::ShuJi shuJiGongNengLan::duBiaoDan() const
{
    shuji::ShuJi s;
    s.shuMing = qle_ShuJi_ShuMing->text();
    s.zuoZhe = qle_ShuJi_ZuoZhe->text();
    s.ISBN = qle_ShuJi_ISBN->text();
    s.yeShu = qle_ShuJi_YeShu->text();
    s.jiaGe = qle_ShuJi_JiaGe->text();
    s.chuBanShe = qle_ShuJi_ChuBanShe->text();
    s.chuBanRiQi = qle_ShuJi_ChuBanRiQi->text();
    s.zhuangTai = qcb_ShuJi_ZhuangTai->currentText();
    s.jieYueReng = qle_ShuJi_JieYueReng->text();
    s.beiZhu = qte_ShuJi_GongNengLan_Zuo_BeiZhu->toPlainText();
    return s;
}

void shuJiGongNengLan::xingZengShuJi()
{
    if (!liebiao::jianChaShuJuKu(this))
        return;
    shuji::ShuJi s = duBiaoDan();
    if (s.shuMing.isEmpty()) {
        buju::xianShiZiDuan(qle_ShuJi_ShuMing);
        tishi::puTong(this, tishi::CUO_WU, QStringLiteral("书名不能为空。"));
        return;
    }
    const store::ZhiJieGuo chong = shuji::shuMingCunZai(s.shuMing);
    if (!chong.chengGong) {
        tishi::duShiBai(this, chong.cuoWu);
        return;
    }
    if (chong.youHang) {
        buju::xianShiZiDuan(qle_ShuJi_ShuMing);
        tishi::puTong(this, tishi::XIN_XI, QStringLiteral("存在相同书名，无法增加。"));
        return;
    }
    // A failed read must not propose an id that is already taken.
    const store::ZhiJieGuo zuiDa = shuji::zuiDaId();
    if (!zuiDa.chengGong) {
        tishi::duShiBai(this, zuiDa.cuoWu);
        return;
    }
    const store::Id xinId = zuiDa.zhi.toLongLong() + 1;  // NULL for an empty table reads as 0
    qDebug() << xinId;

    const QString wenBen =
        QStringLiteral("确定增加ID:【") + QString::number(xinId) + pianDuan(s) + QStringLiteral("】   的书籍记录吗？");
    if (!tishi::queRen(this, tishi::TI_SHI, wenBen))
        return;

    s = duBiaoDan();
    const shuji::ZengJieGuo jg = shuji::zengJia(xinId, s, shizhong::jinTian());
    if (jg.chongTu) {
        // Another desk added this title since the check above, or (from a program that
        // does not take its id inside the write) the id.
        const store::ZhiJieGuo you = shuji::shuMingCunZai(s.shuMing);
        if (!you.chengGong || you.youHang) {
            buju::xianShiZiDuan(qle_ShuJi_ShuMing);
            tishi::puTong(this, tishi::XIN_XI, QStringLiteral("存在相同书名，无法增加。"));
        } else {
            tishi::puTong(this, tishi::XIN_XI, QStringLiteral("添加失败：这个ID刚被其他终端占用，请再试一次。"));
        }
        return;
    }
    if (!jg.chengGong) {
        tishi::cuoWu(this, QStringLiteral("添加失败。error：") + jg.cuoWu);
        return;
    }
    tongzhi::shuJiBianLe();
    if (jg.id == xinId) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("添加成功。"));
    } else {
        // Another desk stored a book under the id shown in the confirmation meanwhile.
        qDebug() << jg.id;
        tishi::xinXi(this, tishi::TI_SHI,
                     QStringLiteral("添加成功。\nID【%1】已被其他终端占用，本书的ID为【%2】。").arg(xinId).arg(jg.id));
    }
    qingKongZiDuan();
    liebiao::lieChuSuoYouShuJi(this, false);
}

bool shuJiGongNengLan::zhaoShu(QLineEdit* ziDuan, store::Id* shuId, const QString& biaoTi, const QString& meiYou)
{
    // Only digits name a book; SQLite would read " 5" or "4e0" as one.
    const bool shiId = store::jieXiId(ziDuan->text(), shuId);
    const store::ZhiJieGuo you = shiId ? shuji::idCunZai(*shuId) : store::ZhiJieGuo{};
    if (shiId && !you.chengGong) {
        tishi::duShiBai(this, you.cuoWu);
        return false;
    }
    if (!you.youHang) {
        buju::xianShiZiDuan(ziDuan);
        tishi::xinXi(this, biaoTi, meiYou);
        return false;
    }
    return true;
}

void shuJiGongNengLan::shanChuShuJi()
{
    const QString id = qle_ShuJi_Shan_ID->text();
    if (id.isEmpty()) {
        buju::xianShiZiDuan(qle_ShuJi_Shan_ID);
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("要删除的书籍记录ID不能为空。"));
        return;
    }
    store::Id shuId = 0;
    if (!zhaoShu(qle_ShuJi_Shan_ID, &shuId, tishi::XIN_XI, QStringLiteral("无此ID记录。")))
        return;
    const shuji::DuShuJieGuo du = shuji::duQu(shuId);
    if (!du.chengGong) {
        tishi::duShiBai(this, du.cuoWu);
        return;
    }
    const shuji::ShuJi jiu = du.shu;
    qDebug().noquote() << jiu.shuMing;

    const QString wenBen = QStringLiteral("确定删除ID:【") + id + pianDuan(jiu) + QStringLiteral("】   的书籍记录吗？");
    if (!tishi::queRen(this, tishi::TI_SHI, wenBen))
        return;

    const store::JieGuo jg = shuji::shanChu(shuId, shizhong::jinTian());
    if (!jg.chengGong) {
        tishi::cuoWu(this, QStringLiteral("删除失败。error：") + jg.cuoWu);
        return;
    }
    tongzhi::shuJiBianLe();
    tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("删除成功。"));
    qle_ShuJi_Shan_ID->clear();
    liebiao::lieChuSuoYouShuJi(this, false);
}

void shuJiGongNengLan::xiuGaiShuJi()
{
    const QString id = qle_ShuJi_Gai_ID->text();
    if (id.isEmpty()) {
        buju::xianShiZiDuan(qle_ShuJi_Gai_ID);
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("要修改的书籍ID不能为空。"));
        return;
    }
    store::Id shuId = 0;
    if (!zhaoShu(qle_ShuJi_Gai_ID, &shuId, tishi::TI_SHI, QStringLiteral("要修改的书籍ID不存在。")))
        return;
    shuji::ShuJi xin = duBiaoDan();
    if (xin.shuMing.isEmpty()) {
        buju::xianShiZiDuan(qle_ShuJi_ShuMing);
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("修改后的书名不能为空。"), true);
        return;
    }
    const shuji::DuShuJieGuo du = shuji::duQu(shuId);
    if (!du.chengGong) {
        tishi::duShiBai(this, du.cuoWu);
        return;
    }
    const shuji::ShuJi jiu = du.shu;
    if (jiu.shuMing != xin.shuMing) {
        const store::ZhiJieGuo chong = shuji::shuMingCunZai(xin.shuMing);
        if (!chong.chengGong) {
            tishi::duShiBai(this, chong.cuoWu);
            return;
        }
        if (chong.youHang) {
            buju::xianShiZiDuan(qle_ShuJi_ShuMing);
            tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("修改后的书名数据库里有重复存在。"), true);
            return;
        }
    }

    const QString wenBen = QStringLiteral("确定要修改ID:【") + id + pianDuan(jiu) + QStringLiteral("】\n为：\n")
                           + BIAO_QIAN[0] + QStringLiteral(":【") + xin.shuMing + pianDuan(xin, 1)
                           + QStringLiteral("】   吗？");
    if (!tishi::queRen(this, tishi::TI_SHI, wenBen))
        return;

    xin = duBiaoDan();
    const shuji::GaiJieGuo jg = shuji::xiuGai(shuId, xin, shizhong::jinTian());
    // Another desk may have given the title to a book or deleted this one since the checks.
    if (jg.chongTu) {
        buju::xianShiZiDuan(qle_ShuJi_ShuMing);
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("修改后的书名数据库里有重复存在。"), true);
        return;
    }
    if (!jg.chengGong && !jg.youHang && jg.cuoWu.isEmpty()) {
        buju::xianShiZiDuan(qle_ShuJi_Gai_ID);
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("要修改的书籍ID不存在。"));
        liebiao::lieChuSuoYouShuJi(this, false);
        return;
    }
    if (!jg.chengGong) {
        tishi::cuoWu(this, QStringLiteral("修改失败。error：") + jg.cuoWu);
        return;
    }
    tongzhi::shuJiBianLe();
    tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("修改成功。") + tiHuanShuoMing(jiu, jg.jiu, xin), true);
    qle_ShuJi_Gai_ID->clear();
    qingKongZiDuan();
    xiuGaiYiTian = 0;
    liebiao::lieChuSuoYouShuJi(this, false);
}

void shuJiGongNengLan::tianChongXiuGai()
{
    // Every value is written back by the modify, so the form starts from what is stored:
    // a field the user does not retype keeps its value. An id with no book leaves the form
    // alone; the modify itself refuses it.
    store::Id shuId = 0;
    if (!qle_ShuJi_Gai_ID || !store::jieXiId(qle_ShuJi_Gai_ID->text(), &shuId) || shuId == xiuGaiYiTian)
        return;
    const shuji::DuShuJieGuo du = shuji::duQu(shuId);
    if (!du.chengGong) {
        tishi::duShiBai(this, du.cuoWu);
        return;
    }
    if (!du.youHang)
        return;
    xiuGaiYiTian = shuId;
    const shuji::ShuJi& s = du.shu;
    const std::pair<QLineEdit*, QString> hang[] = {
        {qle_ShuJi_ShuMing, s.shuMing},       {qle_ShuJi_ZuoZhe, s.zuoZhe},        {qle_ShuJi_ISBN, s.ISBN},
        {qle_ShuJi_YeShu, s.yeShu},           {qle_ShuJi_JiaGe, s.jiaGe},          {qle_ShuJi_ChuBanShe, s.chuBanShe},
        {qle_ShuJi_ChuBanRiQi, s.chuBanRiQi}, {qle_ShuJi_JieYueReng, s.jieYueReng}};
    // A value longer than the field allows (from an older file) is shown whole: cut here, the
    // modify would write it back shortened.
    for (const auto& [e, zhi] : hang) {
        e->setMaxLength(qMax(ZI_DUAN_ZUI_CHANG, int(zhi.size())));
        e->setText(zhi);
    }
    // A status the list does not hold (from an old file) cannot be shown; the confirmation
    // shows it beside the one that would replace it.
    const int zhuangTai = qcb_ShuJi_ZhuangTai->findText(s.zhuangTai);
    if (zhuangTai >= 0)
        qcb_ShuJi_ZhuangTai->setCurrentIndex(zhuangTai);
    beiZhuZuiChang = qMax(BEI_ZHU_ZUI_CHANG, int(s.beiZhu.size()));
    qte_ShuJi_GongNengLan_Zuo_BeiZhu->setPlainText(s.beiZhu);
}

void shuJiGongNengLan::chaXunShuJi()
{
    liebiao::moHuChaXunShuJi(this, qle_ShuJi_Cha_NeiRong->text());
}
