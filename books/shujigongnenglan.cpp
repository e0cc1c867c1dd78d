#include "shujigongnenglan.h"

#include "anniulie.h"
#include "biaodan.h"
#include "biaoge.h"
#include "books.h"
#include "buju.h"
#include "lianxu.h"
#include "quanju.h"
#include "shizhong.h"
#include "tishi.h"
#include "tongzhi.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// The id and query fields.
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

// The remark's width in the schema.
int beiZhuKuanDu()
{
    for (const shuji::ZiDuan& z : shuji::ziDuan())
        if (z.lei == shuji::ZiDuanLei::BeiZhu)
            return z.zuiChang;
    return 0;
}

// The least width of a field's form label; buju::buQieZi widens a label whose text needs more.
int biaoQianKuan(const QString& ming)
{
    static const QHash<QString, int> kuan{{QStringLiteral("ISBN"), 50},
                                          {QStringLiteral("chuBanShe"), 50},
                                          {QStringLiteral("chuBanRiQi"), 60},
                                          {QStringLiteral("jieYueReng"), 50}};
    return kuan.value(ming, 30);
}

const QString FEN_GE = QStringLiteral("】   ");

// The "】   label:【value" pieces of a record, one per field. Values are concatenated,
// never substituted, so a value such as "%1" stays as typed.
QString pianDuan(const shuji::ShuJi& s)
{
    QString t;
    for (const shuji::ZiDuan& z : shuji::ziDuan())
        t += FEN_GE + z.biaoQian + QStringLiteral(":【") + s.*z.zhi;
    return t;
}

// What another desk wrote between the confirmation and this write, which this write replaced.
QString tiHuanShuoMing(const shuji::ShuJi& queRen, const shuji::ShuJi& cunDe, const shuji::ShuJi& xieRu)
{
    QVector<lianxu::TiHuan> ziDuan;
    for (const shuji::ZiDuan& z : shuji::ziDuan())
        ziDuan.append({z.biaoQian, queRen.*z.zhi, cunDe.*z.zhi, xieRu.*z.zhi, cunDe.*z.zhi});
    return lianxu::tiHuanShuoMing(QStringLiteral("这本书"), ziDuan);
}

// After a write of one book the table lists every stored book, as a full listing shows it; a
// table that already lists them all takes just that row again.
void lieChuHou(QWidget* zhuRen, store::Id id)
{
    const liebiao::JiLu& jl = liebiao::jiLu();
    if (jl.zhongLei == liebiao::ZhongLei::ShuJi && jl.souSuo.isEmpty() && liebiao::gengXinShuJi(zhuRen, id)) {
        liebiao::zhengLiShiTu();
        return;
    }
    liebiao::lieChuSuoYouShuJi(zhuRen, false);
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
    qgl_ShuJi_GongNengLan->addWidget(qsa_ShuJi_GongNengLan_Zuo, 0, 0);
    anNiuLie = anniulie::jian(this, qgl_ShuJi_GongNengLan,
                              {QStringLiteral("列出所有书籍"), QStringLiteral("新增书籍记录"),
                               QStringLiteral("删除书籍记录"), QStringLiteral("修改书籍记录"),
                               QStringLiteral("查询书籍记录")},
                              dangQianLeiXing);
    qgl_ShuJi_GongNengLan->setSpacing(7);
    setLayout(qgl_ShuJi_GongNengLan);
    qw_YongHuAnNiu = anNiuLie.w;
    qgl_ShuJi_GongNengLan_You = anNiuLie.g;
    qpb_LieChuSuoYouShuJi = anNiuLie.lieChu;
    qpb_ShuJi_Cha = anNiuLie.cha;
    qpb_ShuJi_Zeng = anNiuLie.zeng;
    qpb_ShuJi_Shan = anNiuLie.shan;
    qpb_ShuJi_Gai = anNiuLie.gai;
    connect(qpb_LieChuSuoYouShuJi, &QPushButton::clicked, this, &shuJiGongNengLan::qpb_LieChuSuoYouShuJi_onclick);
    connect(qpb_ShuJi_Cha, &QPushButton::clicked, this, &shuJiGongNengLan::qpb_ShuJi_Cha_onclick);
    if (qpb_ShuJi_Zeng) {
        connect(qpb_ShuJi_Zeng, &QPushButton::clicked, this, &shuJiGongNengLan::qpb_ShuJi_Zeng_onclick);
        connect(qpb_ShuJi_Shan, &QPushButton::clicked, this, &shuJiGongNengLan::qpb_ShuJi_Shan_onclick);
        connect(qpb_ShuJi_Gai, &QPushButton::clicked, this, &shuJiGongNengLan::qpb_ShuJi_Gai_onclick);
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
    auto gaoDu = [zengJia](QWidget* w) {
        if (zengJia)
            w->setMinimumHeight(20);
        else
            w->setMaximumHeight(20);
    };
    ziDuanHang.clear();
    for (const shuji::ZiDuan& z : shuji::ziDuan()) {
        ZiDuanHang h;
        h.w = new QWidget(zuo);
        h.l = new QHBoxLayout(h.w);
        h.lb = new QLabel(z.biaoQian + QLatin1Char(':'), h.w);
        h.lb->setMaximumWidth(biaoQianKuan(z.ming));
        gaoDu(h.lb);
        if (z.lei == shuji::ZiDuanLei::BeiZhu) {
            auto* te = new QTextEdit(h.w);
            // Tab leaves the remark like any other field; the wheel moves on to the form once
            // the remark has nothing more to scroll.
            te->setTabChangesFocus(true);
            buju::gunLunChuanDi(te);
            connect(te, &QTextEdit::textChanged, this,
                    &shuJiGongNengLan::on_qte_ShuJi_GongNengLan_Zuo_BeiZhu_textChanged);
            h.shuRu = te;
            qw_ShuJi_BeiZhu = h.w;
            qhbl_ShuJi_BeiZhu = h.l;
            qlb_ShuJi_BeiZhu = h.lb;
            qte_ShuJi_GongNengLan_Zuo_BeiZhu = te;
        } else if (!z.keXuan.isEmpty()) {
            auto* c = new QComboBox(h.w);
            c->addItems(z.keXuan);
            c->setCurrentIndex(0);
            gaoDu(c);
            h.shuRu = c;
            if (z.lei == shuji::ZiDuanLei::ZhuangTai)
                qcb_ShuJi_ZhuangTai = c;
        } else {
            auto* e = new QLineEdit(h.w);
            e->setMaxLength(z.zuiChang);
            gaoDu(e);
            h.shuRu = e;
            if (z.lei == shuji::ZiDuanLei::ShuMing)
                qle_ShuJi_ShuMing = e;
        }
        ziDuanHang.append(h);
    }
}

QWidget* shuJiGongNengLan::shuRu(const QString& ming) const
{
    const shuji::ZiDuan* z = shuji::zhaoZiDuan(ming);
    const int i = z ? int(z - shuji::ziDuan().constData()) : -1;
    return i >= 0 && i < ziDuanHang.size() ? ziDuanHang[i].shuRu.data() : nullptr;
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
    beiZhuZuiChang = beiZhuKuanDu();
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
    if (z == ZiBiaoDan::Zeng || z == ZiBiaoDan::Gai) {
        // The fields of the grid, then the remark below it.
        QVector<QWidget*> shunXu{qle_ShuJi_Gai_ID};
        for (const ZiDuanHang& h : ziDuanHang)
            if (h.w != qw_ShuJi_BeiZhu)
                shunXu << h.shuRu;
        QPushButton* anNiu = z == ZiBiaoDan::Zeng ? qpb_ShuJi_XinZeng : qpb_ShuJi_XiuGai;
        // Enter in the last line of the grid sends the form; the remark keeps its line breaks.
        biaodan::enterAn(shunXu.last(), anNiu);
        biaodan::enterAn(qte_ShuJi_GongNengLan_Zuo_BeiZhu, anNiu);
        // The modify form's id field fills the form when it is left: given the focus by itself
        // it would fill it at a moment the user did not choose. Only the add form starts there.
        if (z == ZiBiaoDan::Zeng)
            biaodan::kaiShi(shunXu.value(1));
        shunXu << qte_ShuJi_GongNengLan_Zuo_BeiZhu << anNiu;
        buju::anShunXu(shunXu);
    } else if (z == ZiBiaoDan::Shan) {
        buju::anShunXu({qle_ShuJi_Shan_ID, qpb_ShuJi_ShanChu});
        biaodan::enterAn(qle_ShuJi_Shan_ID, qpb_ShuJi_ShanChu);
        biaodan::kaiShi(qle_ShuJi_Shan_ID);
    } else {
        buju::anShunXu({qle_ShuJi_Cha_NeiRong, qpb_ShuJi_ChaXun});
        biaodan::kaiShi(qle_ShuJi_Cha_NeiRong);
    }
    buju::zhengLi(this);

    QPushButton* anXia = z == ZiBiaoDan::Zeng   ? qpb_ShuJi_Zeng
                         : z == ZiBiaoDan::Shan ? qpb_ShuJi_Shan
                         : z == ZiBiaoDan::Gai  ? qpb_ShuJi_Gai
                                                : qpb_ShuJi_Cha;
    anniulie::zhuangTai(anNiuLie, anXia, dangQianLeiXing);
}

int shuJiGongNengLan::neiKuan() const
{
    // The room inside the scroll area's frame and beside an always-on scroll bar: the
    // scroll area's full width would put the right-hand column under the bar.
    return qsa_ShuJi_GongNengLan_Zuo->maximumViewportSize().width();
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

        // Three fields to a grid row, the remark below them over two rows, then the button.
        const int shangHang = gai ? 4 : 0;
        int geShu = 0;
        for (const ZiDuanHang& h : ziDuanHang)
            geShu += h.w != qw_ShuJi_BeiZhu ? 1 : 0;
        const int beiZhuHang = shangHang + (geShu + 2) / 3;
        const int zuiHouHang = beiZhuHang + 2;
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
        int i = 0;
        for (const ZiDuanHang& h : ziDuanHang) {
            h.l->addWidget(h.lb, 1);
            h.l->addWidget(h.shuRu, 1);
            if (h.w == qw_ShuJi_BeiZhu) {
                g->addWidget(h.w, beiZhuHang, 0, 2, 3, Qt::AlignLeft);
            } else {
                g->addWidget(h.w, shangHang + i / 3, i % 3);
                ++i;
            }
        }
        g->addWidget(gai ? qpb_ShuJi_XiuGai : qpb_ShuJi_XinZeng, zuiHouHang, 0, 1, 3);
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
    anniulie::zhuangTai(anNiuLie, nullptr, dangQianLeiXing);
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
    for (int i = 0; i < ziDuanHang.size(); ++i) {
        QWidget* w = ziDuanHang[i].shuRu;
        const int zuiChang = shuji::ziDuan()[i].zuiChang;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->clear();
            e->setMaxLength(zuiChang);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setCurrentIndex(0);
        } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
            beiZhuZuiChang = zuiChang;
            te->clear();
        }
    }
}

shuji::ShuJi shuJiGongNengLan::duBiaoDan() const
{
    shuji::ShuJi s;
    for (int i = 0; i < ziDuanHang.size(); ++i) {
        QWidget* w = ziDuanHang[i].shuRu;
        QString& zhi = s.*shuji::ziDuan()[i].zhi;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            zhi = e->text();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            zhi = c->currentText();
        else if (auto* te = qobject_cast<QTextEdit*>(w))
            zhi = te->toPlainText();
    }
    return s;
}

void shuJiGongNengLan::xingZengShuJi()
{
    if (!liebiao::jianChaShuJuKu(this))
        return;
    shuji::ShuJi s = duBiaoDan();
    const auto mingChong = [this] {
        lianxu::juJue(this, qle_ShuJi_ShuMing, QStringLiteral("存在相同书名，无法增加。"), tishi::XIN_XI,
                      lianxu::Ti::PuTong);
    };
    if (s.shuMing.isEmpty())
        return lianxu::juJue(this, qle_ShuJi_ShuMing, QStringLiteral("书名不能为空。"), tishi::CUO_WU,
                             lianxu::Ti::PuTong);
    const store::ZhiJieGuo chong = shuji::shuMingCunZai(s.shuMing);
    if (!lianxu::duDao(this, chong))
        return;
    if (chong.youHang)
        return mingChong();
    // A failed read must not propose an id that is already taken.
    const store::ZhiJieGuo zuiDa = shuji::zuiDaId();
    if (!lianxu::duDao(this, zuiDa))
        return;
    const store::Id xinId = zuiDa.zhi.toLongLong() + 1;  // NULL for an empty table reads as 0
    qDebug() << xinId;

    if (!lianxu::queRen(this, QStringLiteral("确定增加ID:【") + QString::number(xinId) + pianDuan(s)
                                  + QStringLiteral("】   的书籍记录吗？")))
        return;

    s = duBiaoDan();
    const shuji::ZengJieGuo jg = shuji::zengJia(xinId, s, shizhong::jinTian());
    // Another desk added this title since the check above, or (from a program that does not
    // take its id inside the write) the id.
    const auto beiZhan = [&] {
        const store::ZhiJieGuo you = shuji::shuMingCunZai(s.shuMing);
        if (!you.wan() || you.youHang)
            mingChong();
        else
            tishi::puTong(this, tishi::XIN_XI, QStringLiteral("添加失败：这个ID刚被其他终端占用，请再试一次。"));
    };
    if (!lianxu::xieWan(this, jg, {QStringLiteral("添加失败。error："), beiZhan, {}}))
        return;
    tongzhi::shuJiBianLe();
    // Another desk may have stored a book under the id shown in the confirmation meanwhile.
    if (jg.id != xinId)
        qDebug() << jg.id;
    lianxu::chengGong(this,
                      jg.id == xinId ? QStringLiteral("添加成功。")
                                     : QStringLiteral("添加成功。\nID【%1】已被其他终端占用，本书的ID为【%2】。")
                                           .arg(xinId)
                                           .arg(jg.id),
                      false, [this] { qingKongZiDuan(); }, [this, id = jg.id] { lieChuHou(this, id); });
    biaodan::huiDao(qle_ShuJi_ShuMing);
}

bool shuJiGongNengLan::zhaoShu(QLineEdit* ziDuan, store::Id* shuId, const QString& biaoTi, const QString& meiYou)
{
    // Only digits name a book; SQLite would read " 5" or "4e0" as one.
    const bool shiId = store::jieXiId(ziDuan->text(), shuId);
    const store::ZhiJieGuo you = shiId ? shuji::idCunZai(*shuId) : store::ZhiJieGuo{};
    if (shiId && !lianxu::duDao(this, you))
        return false;
    if (!you.youHang) {
        lianxu::juJue(this, ziDuan, meiYou, biaoTi);
        return false;
    }
    return true;
}

void shuJiGongNengLan::shanChuShuJi()
{
    const QString id = qle_ShuJi_Shan_ID->text();
    if (id.isEmpty())
        return lianxu::juJue(this, qle_ShuJi_Shan_ID, QStringLiteral("要删除的书籍记录ID不能为空。"), tishi::TI_SHI);
    store::Id shuId = 0;
    if (!zhaoShu(qle_ShuJi_Shan_ID, &shuId, tishi::XIN_XI, QStringLiteral("无此ID记录。")))
        return;
    const shuji::DuShuJieGuo du = shuji::duQu(shuId);
    if (!lianxu::duDao(this, du))
        return;
    qDebug().noquote() << du.shu.shuMing;

    if (!lianxu::queRen(this,
                        QStringLiteral("确定删除ID:【") + id + pianDuan(du.shu) + QStringLiteral("】   的书籍记录吗？")))
        return;
    if (!lianxu::xieWan(this, shuji::shanChu(shuId, shizhong::jinTian()), {QStringLiteral("删除失败。error："), {}, {}}))
        return;
    tongzhi::shuJiBianLe();
    lianxu::chengGong(
        this, QStringLiteral("删除成功。"), false, [this] { qle_ShuJi_Shan_ID->clear(); },
        [this, shuId] { lieChuHou(this, shuId); });
}

void shuJiGongNengLan::xiuGaiShuJi()
{
    const QString id = qle_ShuJi_Gai_ID->text();
    if (id.isEmpty())
        return lianxu::juJue(this, qle_ShuJi_Gai_ID, QStringLiteral("要修改的书籍ID不能为空。"), tishi::TI_SHI);
    store::Id shuId = 0;
    if (!zhaoShu(qle_ShuJi_Gai_ID, &shuId, tishi::TI_SHI, QStringLiteral("要修改的书籍ID不存在。")))
        return;
    const auto mingChong = [this] {
        lianxu::juJue(this, qle_ShuJi_ShuMing, QStringLiteral("修改后的书名数据库里有重复存在。"), tishi::TI_SHI,
                      lianxu::Ti::XinXiMoTai);
    };
    shuji::ShuJi xin = duBiaoDan();
    if (xin.shuMing.isEmpty())
        return lianxu::juJue(this, qle_ShuJi_ShuMing, QStringLiteral("修改后的书名不能为空。"), tishi::TI_SHI,
                             lianxu::Ti::XinXiMoTai);
    const shuji::DuShuJieGuo du = shuji::duQu(shuId);
    if (!lianxu::duDao(this, du))
        return;
    const shuji::ShuJi jiu = du.shu;
    if (jiu.shuMing != xin.shuMing) {
        const store::ZhiJieGuo chong = shuji::shuMingCunZai(xin.shuMing);
        if (!lianxu::duDao(this, chong))
            return;
        if (chong.youHang)
            return mingChong();
    }

    if (!lianxu::queRen(this, QStringLiteral("确定要修改ID:【") + id + pianDuan(jiu) + QStringLiteral("】\n为：\n")
                                  + pianDuan(xin).mid(FEN_GE.size()) + QStringLiteral("】   吗？")))
        return;

    xin = duBiaoDan();
    const shuji::GaiJieGuo jg = shuji::xiuGai(shuId, xin, shizhong::jinTian());
    // Another desk may have given the title to a book or deleted this one since the checks.
    const auto shuMeiLe = [this, shuId] {
        lianxu::juJue(this, qle_ShuJi_Gai_ID, QStringLiteral("要修改的书籍ID不存在。"), tishi::TI_SHI);
        lieChuHou(this, shuId);
    };
    if (jg.jieJu == store::JieJu::BeiZhan && !jg.shuoMing.isEmpty())
        return lianxu::juJue(this, qle_ShuJi_Gai_ID, jg.shuoMing, tishi::TI_SHI, lianxu::Ti::XinXiMoTai);
    if (!lianxu::xieWan(this, jg, {QStringLiteral("修改失败。error："), mingChong, shuMeiLe}))
        return;
    tongzhi::shuJiBianLe();
    lianxu::chengGong(
        this, QStringLiteral("修改成功。") + tiHuanShuoMing(jiu, jg.jiu, xin), true,
        [this] {
            qle_ShuJi_Gai_ID->clear();
            qingKongZiDuan();
            xiuGaiYiTian = 0;
        },
        [this, shuId] { lieChuHou(this, shuId); });
}

void shuJiGongNengLan::tianChongXiuGai()
{
    // Every value is written back by the modify, so the form starts from what is stored:
    // a field the user does not retype keeps its value. An id with no book leaves the form
    // alone; the modify itself refuses it.
    // A question opened over the form takes the focus from the id field: that is no new id,
    // and what the question shows must not change under it.
    if (QApplication::activeModalWidget())
        return;
    store::Id shuId = 0;
    if (!qle_ShuJi_Gai_ID || !store::jieXiId(qle_ShuJi_Gai_ID->text(), &shuId) || shuId == xiuGaiYiTian)
        return;
    const shuji::DuShuJieGuo du = shuji::duQu(shuId);
    if (!lianxu::duDao(this, du) || !du.youHang)
        return;
    xiuGaiYiTian = shuId;
    for (int i = 0; i < ziDuanHang.size(); ++i) {
        QWidget* w = ziDuanHang[i].shuRu;
        const shuji::ZiDuan& z = shuji::ziDuan()[i];
        const QString& zhi = du.shu.*z.zhi;
        // A value longer than the field allows (from an older file) is shown whole: cut here,
        // the modify would write it back shortened.
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setMaxLength(qMax(z.zuiChang, int(zhi.size())));
            e->setText(zhi);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // A value the list does not hold (a status from an old file) cannot be shown; the
            // confirmation shows it beside the one that would replace it.
            const int xuan = c->findText(zhi);
            if (xuan >= 0)
                c->setCurrentIndex(xuan);
        } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
            beiZhuZuiChang = qMax(z.zuiChang, int(zhi.size()));
            te->setPlainText(zhi);
        }
    }
}

void shuJiGongNengLan::chaXunShuJi()
{
    liebiao::moHuChaXunShuJi(this, qle_ShuJi_Cha_NeiRong->text());
}
