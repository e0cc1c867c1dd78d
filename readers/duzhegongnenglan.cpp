/*
 * Builds the readers panel: a form with one reader's fields, a search field, a graduation-class
 * chooser and a column of buttons, all wired to the shared listing table. Clicking a reader row
 * loads that reader from the store into the form and keeps its id in xuanZhong_. Modify, stop,
 * delete and the reader page re-read that id through zhaoXuanZhong before acting, and
 * qingKongBiaoDan resets the form and the id together. Only an admin account gets editable fields
 * and has its writing buttons connected. After a successful write the handlers relist the readers
 * and refresh the class chooser. Importing a class list reads the file with mingdan, checks it,
 * previews it and then writes it; promotion and graduation first take a backup through beiFen_.
 */
#include "duzhegongnenglan.h"

#include "banjimingdan.h"
#include "biaodan.h"
#include "biaoge.h"
#include "buju.h"
#include "duzheye.h"
#include "lianxu.h"
#include "mingdanyulan.h"
#include "quanju.h"
#include "shizhong.h"
#include "tishi.h"
#include "tongzhi.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>

namespace {

// pianDuan puts this between pieces so that each one closes the previous value's 【 bracket.
// Callers append their own "】" to close the last value.
const QString FEN_GE = QStringLiteral("】   ");
// Shown whenever no reader is chosen; qingKongBiaoDan puts it back.
const QString WEI_XUAN = QStringLiteral("当前读者：未选择（在表格中点击一位读者）");

// The "label:【value" pieces of a reader, joined by "】   ". Values are concatenated, never
// substituted, so a value such as "%1" stays as typed.
QString pianDuan(const duzhe::DuZhe& d)
{
    // The value order must follow the labels of lieBiaoTou(); the constructor places fields by the
    // same indices, with 5 for beiZhu and 6 for zhuangTai. For example, with labels L1 and L2 and
    // values "7" and "Li", the text starts "L1:【7】   L2:【Li".
    const QStringList biaoQian = duzhe::lieBiaoTou();
    const QStringList zhi{d.kaHao, d.xingMing, d.banJi, d.leiBie, d.lianXi, d.beiZhu, d.zhuangTai};
    QString t;
    for (int i = 0; i < zhi.size(); ++i)
        t += (i ? FEN_GE : QString()) + biaoQian[i] + QStringLiteral(":【") + zhi[i];
    return t;
}

// The store's names of the listing's columns: the id, then those of lieBiaoTou().
const QStringList& duZheLie()
{
    // Built once. Its order matches the table headers set in tianChongDuZhe, "ID" followed by
    // lieBiaoTou(). That is how jl.lieHao("id") finds the id column, and why
    // qpb_DuZhe_JieShuZheng_onclick reads zhuangTai from position 7.
    static const QStringList t{QStringLiteral("id"),     QStringLiteral("kaHao"),   QStringLiteral("xingMing"),
                               QStringLiteral("banJi"),  QStringLiteral("leiBie"),  QStringLiteral("lianXi"),
                               QStringLiteral("beiZhu"), QStringLiteral("zhuangTai"), QStringLiteral("chuangJian")};
    return t;
}

void tianChongDuZhe(const store::HangJi& hang)
{
    // Marks the listing as readers with these column names; biaoGeDianJi and card printing check
    // this before they trust a row.
    liebiao::JiLu jl;
    jl.zhongLei = liebiao::ZhongLei::DuZhe;
    jl.lie = duZheLie();
    liebiao::tianChong(qsim_BiaoGe, QStringList{QStringLiteral("ID")} + duzhe::lieBiaoTou(), hang, true, jl);
    liebiao::zhengLiShiTu();
}

// Opens in the documents folder and returns an empty path when the user cancels.
QString zhenXuanWenJian(QWidget* fu)
{
    return QFileDialog::getOpenFileName(fu, QStringLiteral("导入班级名单"),
                                        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                        QStringLiteral("班级名单 (*.csv *.xlsx)"));
}

}  // namespace

// A static, assignable hook: the import handler picks its file through xuanWenJian, which starts
// out pointing at the real dialog.
duZheGongNengLan::XuanWenJian duZheGongNengLan::xuanWenJian = &zhenXuanWenJian;

duZheGongNengLan::duZheGongNengLan(QWidget* parent, BeiFen beiFen, DaYinKa daYinKa)
    : QGroupBox(parent), beiFen_(std::move(beiFen)), daYinKa_(std::move(daYinKa))
{
    setMinimumSize(740, 130);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(QStringLiteral("QGroupBox{border:2px solid gray;border-radius:10px}"));
    // The account type decides whether the fields can be edited and which buttons are created and
    // connected.
    const bool guanLiYuan = dangQianLeiXing == LEI_XING_ADMIN;

    auto* wai = new QGridLayout(this);
    wai->setSpacing(7);
    auto* biaoDan = new QWidget;
    auto* g = new QGridLayout(biaoDan);
    qlb_DuZhe_DangQian = new QLabel(WEI_XUAN, biaoDan);
    g->addWidget(qlb_DuZhe_DangQian, 0, 0, 1, 6);
    // Places a label at (r, c) and its widget at (r, c + 1), so labels sit in columns 0, 2 and 4
    // and widgets in 1, 3 and 5. It captures by reference and is used only inside the constructor.
    auto ziDuan = [&](const QString& biaoQian, QWidget* w, int r, int c) {
        auto* lb = new QLabel(biaoQian + QLatin1Char(':'), biaoDan);
        g->addWidget(lb, r, c);
        g->addWidget(w, r, c + 1);
    };
    qle_DuZhe_KaHao = new QLineEdit(biaoDan);
    qle_DuZhe_XingMing = new QLineEdit(biaoDan);
    qle_DuZhe_BanJi = new QLineEdit(biaoDan);
    qcb_DuZhe_LeiBie = new QComboBox(biaoDan);
    qcb_DuZhe_LeiBie->addItems(duzhe::leiBieJi());
    qle_DuZhe_LianXi = new QLineEdit(biaoDan);
    qcb_DuZhe_ZhuangTai = new QComboBox(biaoDan);
    qcb_DuZhe_ZhuangTai->addItems({duzhe::ZAI_YONG, duzhe::TING_YONG});
    qle_DuZhe_BeiZhu = new QLineEdit(biaoDan);
    const QStringList biaoQian = duzhe::lieBiaoTou();
    ziDuan(biaoQian[0], qle_DuZhe_KaHao, 1, 0);
    ziDuan(biaoQian[1], qle_DuZhe_XingMing, 1, 2);
    ziDuan(biaoQian[2], qle_DuZhe_BanJi, 1, 4);
    ziDuan(biaoQian[3], qcb_DuZhe_LeiBie, 2, 0);
    ziDuan(biaoQian[4], qle_DuZhe_LianXi, 2, 2);
    ziDuan(biaoQian[6], qcb_DuZhe_ZhuangTai, 2, 4);
    ziDuan(biaoQian[5], qle_DuZhe_BeiZhu, 3, 0);
    // Added again, now spanning five columns, so the remark field runs the full width of the form.
    g->addWidget(qle_DuZhe_BeiZhu, 3, 1, 1, 5);
    qle_DuZhe_Cha_NeiRong = new QLineEdit(biaoDan);
    qle_DuZhe_Cha_NeiRong->setPlaceholderText(QStringLiteral("姓名、卡号、班级或联系方式"));
    ziDuan(QStringLiteral("查询内容"), qle_DuZhe_Cha_NeiRong, 4, 0);
    g->addWidget(qle_DuZhe_Cha_NeiRong, 4, 1, 1, 3);
    connect(qle_DuZhe_Cha_NeiRong, &QLineEdit::returnPressed, this, &duZheGongNengLan::qpb_DuZhe_Cha_onclick);
    qcb_DuZhe_BiYeBanJi = new QComboBox(biaoDan);
    ziDuan(QStringLiteral("毕业班级"), qcb_DuZhe_BiYeBanJi, 5, 0);
    qcb_DuZhe_BiYeBanJi->setVisible(guanLiYuan);
    // The cell at (5, 0) holds the label that ziDuan made for the graduation chooser; it is hidden
    // together with the chooser.
    g->itemAtPosition(5, 0)->widget()->setVisible(guanLiYuan);
    // Only the widget columns stretch, so the labels keep their natural width.
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);
    if (!guanLiYuan) {
        // A normal account looks at a reader's values and changes nothing.
        for (QLineEdit* e : {qle_DuZhe_KaHao.data(), qle_DuZhe_XingMing.data(), qle_DuZhe_BanJi.data(),
                             qle_DuZhe_LianXi.data(), qle_DuZhe_BeiZhu.data()})
            e->setReadOnly(true);
        qcb_DuZhe_LeiBie->setEnabled(false);
        qcb_DuZhe_ZhuangTai->setEnabled(false);
    }
    wai->addWidget(buju::gunDong(biaoDan, this), 0, 0);

    anNiuLie_ = anniulie::jian(this, wai,
                               {QStringLiteral("列出所有读者"), QStringLiteral("新增读者"), QStringLiteral("删除读者"),
                                QStringLiteral("修改读者"), QStringLiteral("查询读者")},
                               dangQianLeiXing);
    qpb_LieChuSuoYouDuZhe = anNiuLie_.lieChu;
    qpb_DuZhe_Cha = anNiuLie_.cha;
    qpb_DuZhe_Zeng = anNiuLie_.zeng;
    qpb_DuZhe_Shan = anNiuLie_.shan;
    qpb_DuZhe_Gai = anNiuLie_.gai;
    // These two buttons go into the grid that anNiuLie_ returned, in rows below the ones it filled
    // itself.
    qpb_DuZhe_Ye = new QPushButton(QStringLiteral("读者页面"), anNiuLie_.w);
    // Printing changes nothing: whoever may look at readers may print their cards.
    qpb_DuZhe_JieShuZheng = new QPushButton(QStringLiteral("打印借书证"), anNiuLie_.w);
    qpb_DuZhe_JieShuZheng->setToolTip(QStringLiteral("打印表格中选中的读者的借书证；没有选中时打印表格列出的在用读者"));
    connect(qpb_DuZhe_JieShuZheng, &QPushButton::clicked, this, &duZheGongNengLan::qpb_DuZhe_JieShuZheng_onclick);
    connect(qpb_LieChuSuoYouDuZhe, &QPushButton::clicked, this, &duZheGongNengLan::qpb_LieChuSuoYouDuZhe_onclick);
    connect(qpb_DuZhe_Cha, &QPushButton::clicked, this, &duZheGongNengLan::qpb_DuZhe_Cha_onclick);
    connect(qpb_DuZhe_Ye, &QPushButton::clicked, this, &duZheGongNengLan::qpb_DuZhe_Ye_onclick);
    if (guanLiYuan) {
        qpb_DuZhe_TingYong = new QPushButton(QStringLiteral("停用读者"), anNiuLie_.w);
        qpb_DuZhe_DaoRu = new QPushButton(QStringLiteral("导入班级名单"), anNiuLie_.w);
        qpb_DuZhe_ShengBan = new QPushButton(QStringLiteral("升班"), anNiuLie_.w);
        qpb_DuZhe_TuiBan = new QPushButton(QStringLiteral("毕业离校"), anNiuLie_.w);
        anNiuLie_.g->addWidget(qpb_DuZhe_TingYong, 3, 0);
        anNiuLie_.g->addWidget(qpb_DuZhe_Ye, 3, 1);
        anNiuLie_.g->addWidget(qpb_DuZhe_DaoRu, 4, 0, 1, 2);
        anNiuLie_.g->addWidget(qpb_DuZhe_ShengBan, 5, 0);
        anNiuLie_.g->addWidget(qpb_DuZhe_TuiBan, 5, 1);
        anNiuLie_.g->addWidget(qpb_DuZhe_JieShuZheng, 6, 0, 1, 2);
        // Add, delete and modify are connected only for an admin; for other accounts these buttons
        // get no handler here.
        connect(qpb_DuZhe_Zeng, &QPushButton::clicked, this, &duZheGongNengLan::qpb_DuZhe_Zeng_onclick);
        connect(qpb_DuZhe_Shan, &QPushButton::clicked, this, &duZheGongNengLan::qpb_DuZhe_Shan_onclick);
        connect(qpb_DuZhe_Gai, &QPushButton::clicked, this, &duZheGongNengLan::qpb_DuZhe_Gai_onclick);
        connect(qpb_DuZhe_TingYong, &QPushButton::clicked, this, &duZheGongNengLan::qpb_DuZhe_TingYong_onclick);
        connect(qpb_DuZhe_DaoRu, &QPushButton::clicked, this, &duZheGongNengLan::qpb_DuZhe_DaoRu_onclick);
        connect(qpb_DuZhe_ShengBan, &QPushButton::clicked, this, &duZheGongNengLan::qpb_DuZhe_ShengBan_onclick);
        connect(qpb_DuZhe_TuiBan, &QPushButton::clicked, this, &duZheGongNengLan::qpb_DuZhe_TuiBan_onclick);
        // Only an admin gets the graduation chooser filled.
        shuaXinBanJi();
    } else {
        anNiuLie_.g->addWidget(qpb_DuZhe_Ye, 3, 0, 1, 2);
        anNiuLie_.g->addWidget(qpb_DuZhe_JieShuZheng, 4, 0, 1, 2);
        // For accounts that are neither admin nor LEI_XING_NORMAL, the page and card buttons are
        // hidden.
        qpb_DuZhe_Ye->setVisible(dangQianLeiXing == LEI_XING_NORMAL);
        qpb_DuZhe_JieShuZheng->setVisible(dangQianLeiXing == LEI_XING_NORMAL);
    }
    // The table may not exist; without it, clicks load nothing.
    if (qtv_BiaoGe)
        connect(qtv_BiaoGe, &QTableView::clicked, this, &duZheGongNengLan::biaoGeDianJi);
    buju::anShunXu({qle_DuZhe_KaHao, qle_DuZhe_XingMing, qle_DuZhe_BanJi, qcb_DuZhe_LeiBie, qle_DuZhe_LianXi,
                    qcb_DuZhe_ZhuangTai, qle_DuZhe_BeiZhu, qle_DuZhe_Cha_NeiRong});
    if (guanLiYuan) {
        // One form adds and modifies: Enter sends it for the reader picked in the table, or as a new one.
        biaodan::enterAn(qle_DuZhe_BeiZhu, [this]() -> QAbstractButton* {
            // Evaluated each time Enter is pressed, so it follows the current choice: modify when
            // a reader is chosen, add otherwise.
            return xuanZhong_ ? qpb_DuZhe_Gai.data() : qpb_DuZhe_Zeng.data();
        });
        biaodan::kaiShi(qle_DuZhe_KaHao);
    } else {
        // A normal account changes nothing here: it starts where it can type.
        biaodan::kaiShi(qle_DuZhe_Cha_NeiRong);
    }
}

// ---- the form ------------------------------------------------------------------------

duzhe::DuZhe duZheGongNengLan::duBiaoDan() const
{
    // Every text is trimmed except the remark, which is kept exactly as typed. Both combo values
    // come from their fixed lists.
    duzhe::DuZhe d;
    d.kaHao = qle_DuZhe_KaHao->text().trimmed();
    d.xingMing = qle_DuZhe_XingMing->text().trimmed();
    d.banJi = qle_DuZhe_BanJi->text().trimmed();
    d.leiBie = qcb_DuZhe_LeiBie->currentText();
    d.lianXi = qle_DuZhe_LianXi->text().trimmed();
    d.beiZhu = qle_DuZhe_BeiZhu->text();
    d.zhuangTai = qcb_DuZhe_ZhuangTai->currentText();
    return d;
}

void duZheGongNengLan::tianBiaoDan(const duzhe::DuZhe& d)
{
    qle_DuZhe_KaHao->setText(d.kaHao);
    qle_DuZhe_XingMing->setText(d.xingMing);
    qle_DuZhe_BanJi->setText(d.banJi);
    // findText gives -1 for a value that is not in the list, and qMax then picks the first entry.
    // That is also how qingKongBiaoDan, which passes an empty reader, resets both combos.
    qcb_DuZhe_LeiBie->setCurrentIndex(qMax(0, qcb_DuZhe_LeiBie->findText(d.leiBie)));
    qle_DuZhe_LianXi->setText(d.lianXi);
    qcb_DuZhe_ZhuangTai->setCurrentIndex(qMax(0, qcb_DuZhe_ZhuangTai->findText(d.zhuangTai)));
    qle_DuZhe_BeiZhu->setText(d.beiZhu);
}

void duZheGongNengLan::qingKongBiaoDan()
{
    tianBiaoDan(duzhe::DuZhe());
    // 0 means no reader is chosen; zhaoXuanZhong and the Enter handler test for it.
    xuanZhong_ = 0;
    qlb_DuZhe_DangQian->setText(WEI_XUAN);
}

void duZheGongNengLan::biaoGeDianJi(const QModelIndex& i)
{
    const liebiao::JiLu& jl = liebiao::jiLu();
    const int idLie = jl.lieHao(QStringLiteral("id"));
    // A click counts only while the table lists readers with an id column. The id is taken from
    // the clicked row, whichever cell was hit.
    if (jl.zhongLei != liebiao::ZhongLei::DuZhe || idLie < 0 || !i.isValid())
        return;
    store::Id id = 0;
    if (!store::jieXiId(i.sibling(i.row(), idLie).data().toString(), &id))
        return;
    const duzhe::DuZheJieGuo du = duzhe::duQu(id);
    // A reader who no longer exists leaves the form and the choice as they were.
    if (!lianxu::duDao(this, du) || !du.youHang)
        return;
    xuanZhong_ = id;
    tianBiaoDan(du.duZhe);
    qlb_DuZhe_DangQian->setText(QStringLiteral("当前读者：【") + du.duZhe.kaHao + QStringLiteral(" ")
                                + du.duZhe.xingMing + QStringLiteral("】"));
}

bool duZheGongNengLan::zhaoXuanZhong(duzhe::DuZhe* d)
{
    // With nothing chosen, the default result has no row and falls into the prompt below.
    // Otherwise the stored values are returned, not what the form shows.
    const duzhe::DuZheJieGuo du = xuanZhong_ ? duzhe::duQu(xuanZhong_) : duzhe::DuZheJieGuo{};
    if (xuanZhong_ && !lianxu::duDao(this, du))
        return false;
    if (!du.youHang) {
        // A reader deleted elsewhere clears the choice, so the next action starts from the table
        // again.
        qingKongBiaoDan();
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("请先在表格中点击一位读者。"));
        return false;
    }
    *d = du.duZhe;
    return true;
}

void duZheGongNengLan::lieChu()
{
    const store::HangJieGuo jg = duzhe::suoYou();
    tianChongDuZhe(jg.hang);
    // The table is filled with whatever rows came back before a read failure is reported.
    if (!jg.wan())
        tishi::duShiBai(this, jg.cuoWu);
}

void duZheGongNengLan::shuaXinBanJi()
{
    if (!qcb_DuZhe_BiYeBanJi)
        return;
    // The previous choice is remembered by its data, the class name, because the shown text
    // includes a count that may change. If that class is gone, index -1 falls back to the first
    // item.
    const QString jiu = qcb_DuZhe_BiYeBanJi->currentData().toString();
    qcb_DuZhe_BiYeBanJi->clear();
    const store::HangJieGuo jg = duzhe::banJiLieBiao();
    for (const store::Hang& h : jg.hang)
        if (!h.value(0).isEmpty())
            qcb_DuZhe_BiYeBanJi->addItem(h.value(0) + QStringLiteral("（在用 ") + h.value(1) + QStringLiteral(" 人）"),
                                         h.value(0));
    qcb_DuZhe_BiYeBanJi->setCurrentIndex(qMax(0, qcb_DuZhe_BiYeBanJi->findData(jiu)));
}

// ---- list and search -----------------------------------------------------------------

void duZheGongNengLan::qpb_LieChuSuoYouDuZhe_onclick()
{
    if (!liebiao::jianChaShuJuKu(this))
        return;
    lieChu();
    shuaXinBanJi();  // classes another desk added show up with the list
}

void duZheGongNengLan::qpb_DuZhe_Cha_onclick()
{
    const QString t = qle_DuZhe_Cha_NeiRong->text().trimmed();
    // An empty search is refused, and lianxu::juJue is pointed at the search field.
    if (t.isEmpty())
        return lianxu::juJue(this, qle_DuZhe_Cha_NeiRong, QStringLiteral("要查询的内容不能为空。"), tishi::TI_SHI);
    const store::HangJieGuo jg = duzhe::souSuo(t);
    if (!lianxu::duDao(this, jg))
        return;
    if (jg.hang.isEmpty()) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("没有符合查询条件的记录。"));
        // With no match the table is emptied rather than left showing an older listing.
        liebiao::qingKong();
        return;
    }
    tianChongDuZhe(jg.hang);
}

// ---- add, modify, 停用, delete ------------------------------------------------------------

void duZheGongNengLan::qpb_DuZhe_Zeng_onclick()
{
    const duzhe::DuZhe d = duBiaoDan();
    if (d.kaHao.isEmpty())
        return lianxu::juJue(this, qle_DuZhe_KaHao, QStringLiteral("卡号不能为空。"), tishi::CUO_WU, lianxu::Ti::PuTong);
    if (d.xingMing.isEmpty())
        return lianxu::juJue(this, qle_DuZhe_XingMing, QStringLiteral("姓名不能为空。"), tishi::CUO_WU,
                             lianxu::Ti::PuTong);
    // Used twice: for a clash found before the confirmation, and for one that the write itself
    // reports.
    const auto kaChong = [this] {
        lianxu::juJue(this, qle_DuZhe_KaHao, QStringLiteral("存在相同卡号，无法增加。"), tishi::XIN_XI,
                      lianxu::Ti::PuTong);
    };
    const duzhe::DuZheJieGuo you = duzhe::anKaHao(d.kaHao);
    if (!lianxu::duDao(this, you))
        return;
    if (you.youHang)
        return kaChong();
    if (!lianxu::queRen(this, QStringLiteral("确定增加") + pianDuan(d) + QStringLiteral("】   的读者记录吗？")))
        return;
    // The write can still meet a duplicate card added elsewhere after the check; xieWan then runs
    // kaChong.
    const duzhe::ZengJieGuo jg = duzhe::zengJia(duBiaoDan(), shizhong::jinTian());
    if (!lianxu::xieWan(this, jg, {QStringLiteral("添加失败。error："), kaChong, {}}))
        return;
    lianxu::chengGong(
        this, QStringLiteral("添加成功。"), false, [this] { qingKongBiaoDan(); },
        [this] {
            lieChu();
            shuaXinBanJi();
        });
    // Leaves the card field ready for the next reader.
    biaodan::huiDao(qle_DuZhe_KaHao);
}

void duZheGongNengLan::qpb_DuZhe_Gai_onclick()
{
    duzhe::DuZhe jiu;
    if (!zhaoXuanZhong(&jiu))
        return;
    const duzhe::DuZhe xin = duBiaoDan();
    if (xin.kaHao.isEmpty())
        return lianxu::juJue(this, qle_DuZhe_KaHao, QStringLiteral("修改后的卡号不能为空。"), tishi::TI_SHI,
                             lianxu::Ti::XinXiMoTai);
    if (xin.xingMing.isEmpty())
        return lianxu::juJue(this, qle_DuZhe_XingMing, QStringLiteral("修改后的姓名不能为空。"), tishi::TI_SHI,
                             lianxu::Ti::XinXiMoTai);
    const auto kaChong = [this] {
        lianxu::juJue(this, qle_DuZhe_KaHao, QStringLiteral("修改后的卡号已属于另一位读者。"), tishi::TI_SHI,
                      lianxu::Ti::XinXiMoTai);
    };
    // The card is checked only when it changes. Finding the chosen reader itself under that card
    // is not a clash.
    if (xin.kaHao != jiu.kaHao) {
        const duzhe::DuZheJieGuo you = duzhe::anKaHao(xin.kaHao);
        if (!lianxu::duDao(this, you))
            return;
        if (you.youHang && you.duZhe.id != xuanZhong_)
            return kaChong();
    }
    if (!lianxu::queRen(this, QStringLiteral("确定要修改") + pianDuan(jiu) + QStringLiteral("】\n为：\n") + pianDuan(xin)
                                  + QStringLiteral("】   吗？")))
        return;
    const duzhe::GaiJieGuo jg = duzhe::xiuGai(xuanZhong_, duBiaoDan());
    // Runs when the write finds the reader gone: it clears the choice and relists.
    const auto meiLe = [this] {
        qingKongBiaoDan();
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("要修改的读者不存在。"), true);
        lieChu();
    };
    if (!lianxu::xieWan(this, jg, {QStringLiteral("修改失败。error："), kaChong, meiLe}))
        return;
    tongzhi::shuJiBianLe();  // a renamed reader's open loans carry the new name
    lianxu::chengGong(
        this, QStringLiteral("修改成功。"), true, [this] { qingKongBiaoDan(); },
        [this] {
            lieChu();
            shuaXinBanJi();
        });
}

void duZheGongNengLan::qpb_DuZhe_TingYong_onclick()
{
    duzhe::DuZhe d;
    if (!zhaoXuanZhong(&d))
        return;
    // A reader already stopped is only reported; nothing is written.
    if (d.zhuangTai == duzhe::TING_YONG)
        return tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("这位读者已经停用。")), void();
    if (!lianxu::queRen(this, QStringLiteral("确定停用") + pianDuan(d)
                                  + QStringLiteral("】   的读者吗？\n停用后不能再借书，借阅记录保留。")))
        return;
    const auto meiLe = [this] {
        qingKongBiaoDan();
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("要停用的读者不存在。"));
        lieChu();
    };
    // Setting a status cannot clash on a card, so the conflict handler slot is left empty.
    if (!lianxu::xieWan(this, duzhe::sheZhuangTai(xuanZhong_, duzhe::TING_YONG),
                        {QStringLiteral("停用失败。error："), {}, meiLe}))
        return;
    lianxu::chengGong(
        this, QStringLiteral("停用成功。"), false, [this] { qingKongBiaoDan(); },
        [this] {
            lieChu();
            shuaXinBanJi();
        });
}

void duZheGongNengLan::qpb_DuZhe_Shan_onclick()
{
    duzhe::DuZhe d;
    if (!zhaoXuanZhong(&d))
        return;
    if (!lianxu::queRen(this, QStringLiteral("确定删除") + pianDuan(d) + QStringLiteral("】   的读者记录吗？")))
        return;
    // Sits in the slot where add and modify put their card clash, so a refused delete shows this
    // message.
    const auto haiYouJie = [this] {
        tishi::xinXi(this, tishi::TI_SHI,
                     QStringLiteral("这位读者还有未还的书籍，无法删除。\n可以先还书，或者把读者停用。"));
    };
    const auto meiLe = [this] {
        qingKongBiaoDan();
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("要删除的读者不存在。"));
        lieChu();
    };
    if (!lianxu::xieWan(this, duzhe::shanChu(xuanZhong_), {QStringLiteral("删除失败。error："), haiYouJie, meiLe}))
        return;
    lianxu::chengGong(
        this, QStringLiteral("删除成功。"), false, [this] { qingKongBiaoDan(); },
        [this] {
            lieChu();
            shuaXinBanJi();
        });
}

// ---- a reader's page -----------------------------------------------------------------

void duZheGongNengLan::qpb_DuZhe_Ye_onclick()
{
    duzhe::DuZhe d;
    if (!zhaoXuanZhong(&d))
        return;
    // No pointer is kept here; the window is parented to the top-level window and is modal to that
    // window only.
    auto* ye = new duZheYe(window(), xuanZhong_, dangQianLeiXing == LEI_XING_ADMIN);
    ye->setWindowModality(Qt::WindowModal);
    ye->show();
}

// ---- library cards -------------------------------------------------------------------

void duZheGongNengLan::qpb_DuZhe_JieShuZheng_onclick()
{
    const liebiao::JiLu& jl = liebiao::jiLu();
    const int idLie = jl.lieHao(QStringLiteral("id"));
    // The same listing check as a click: cards are printed only from a reader listing with an id
    // column.
    if (jl.zhongLei != liebiao::ZhongLei::DuZhe || idLie < 0 || !qtv_BiaoGe)
        return tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("请先列出或查询读者，再打印借书证。")), void();
    // The rows chosen in the table, top to bottom; with none, the whole listing.
    QVector<bool> xuan(qsim_BiaoGe->rowCount(), false);
    bool xuanLe = false;
    for (const QModelIndex& i : qtv_BiaoGe->selectionModel()->selectedIndexes())
        if (i.row() < xuan.size())
            xuan[i.row()] = xuanLe = true;
    QVector<store::Id> id;
    for (int r = 0; r < xuan.size(); ++r) {
        store::Id x = 0;
        // Rows whose id cell does not parse are skipped.
        if ((xuan[r] || !xuanLe) && store::jieXiId(qsim_BiaoGe->index(r, idLie).data().toString(), &x))
            id << x;
    }
    // Read again in one go: a card carries the name and class as they are now, and a reader
    // removed meanwhile gets none.
    const store::HangJieGuo jg = duzhe::suoYou();
    if (!lianxu::duDao(this, jg))
        return;
    QHash<store::Id, int> hangHao;
    // Maps each id (column 0) to its position in the fresh rows, so each card looks up its reader
    // without a search.
    for (int i = 0; i < jg.hang.size(); ++i)
        hangHao.insert(jg.hang[i].value(0).toLongLong(), i);
    QVector<duzhe::DuZhe> ka;
    for (store::Id x : id) {
        const int i = hangHao.value(x, -1);
        if (i < 0)
            continue;
        const store::Hang& h = jg.hang[i];
        duzhe::DuZhe d;
        d.id = x;
        // Positions 1–4 and 7 follow the column order of duZheLie().
        d.kaHao = h.value(1);
        d.xingMing = h.value(2);
        d.banJi = h.value(3);
        d.leiBie = h.value(4);
        d.zhuangTai = h.value(7);
        // A whole listing may hold readers set aside (graduates); only a choice prints theirs.
        if (xuanLe || d.zhuangTai != duzhe::TING_YONG)
            ka << d;
    }
    // ka may be empty, for example when every chosen reader has been deleted.
    if (daYinKa_)
        daYinKa_(this, ka);
}

// ---- class lists and the school year -------------------------------------------------

void duZheGongNengLan::qpb_DuZhe_DaoRu_onclick()
{
    const QString lu = xuanWenJian(this);
    if (lu.isEmpty())
        return;
    const mingdan::MingDan md = mingdan::duWenJian(lu);
    // A file that cannot be used is an error; a usable file with no rows is only a notice.
    if (!md.cuoWu.isEmpty())
        return tishi::cuoWu(this, QStringLiteral("无法导入班级名单。") + md.cuoWu), void();
    if (md.hang.isEmpty())
        return tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("班级名单里没有读者。")), void();
    // The check runs before the preview so the dialog can show each row's problems. The file is
    // not read again for the write.
    const duzhe::DaoRuJieGuo jianCha = duzhe::jianChaDaoRu(md.hang, shizhong::jinTian());
    if (!lianxu::duDao(this, jianCha))
        return;
    MingDanYuLan yuLan(window(), lu, md, jianCha);
    if (yuLan.exec() != QDialog::Accepted)
        return;
    // Checked again inside the write: another desk may have added readers since the preview.
    const duzhe::DaoRuJieGuo jg = duzhe::daoRu(md.hang, shizhong::jinTian());
    if (!jg.wan())
        return tishi::cuoWu(this, QStringLiteral("导入失败。error：") + jg.cuoWu), void();
    // Rows with problems were skipped; only their count is reported.
    QString t = QStringLiteral("导入成功：新增 %1 位读者").arg(jg.xinDuZhe.size());
    if (!jg.wenTi.isEmpty())
        t += QStringLiteral("，%1 行有问题未导入").arg(jg.wenTi.size());
    tishi::xinXi(this, tishi::TI_SHI, t + QStringLiteral("。"));
    lieChu();
    shuaXinBanJi();
}

bool duZheGongNengLan::xianBeiFen(const QString& buZhou, QString* luJing)
{
    QString cuoWu;
    // Without beiFen_ cuoWu stays empty and the step is refused. On success luJing holds the
    // backup path for the closing message.
    if (beiFen_ && beiFen_(luJing, &cuoWu))
        return true;
    // buZhou names the step that will not run.
    tishi::cuoWu(this, QStringLiteral("备份数据库失败，没有") + buZhou + QStringLiteral("。error：") + cuoWu);
    return false;
}

void duZheGongNengLan::qpb_DuZhe_ShengBan_onclick()
{
    const QMap<QString, QString> yingShe = duzhe::moRenShengBan();
    // An empty mapping means no class name starts with a grade that can move up.
    if (yingShe.isEmpty())
        return tishi::xinXi(this, tishi::TI_SHI,
                            QStringLiteral("没有可以升班的班级。\n班级名称以“三年级”“3年级”“初一”“高一”等年级开头时才能升班。")),
               void();
    QString t = QStringLiteral("升班规则：班级名称开头的年级升一级，其余不变"
                               "（三年级一班→四年级一班，6年级2班→7年级2班，初一→初二，高二→高三）；"
                               "十二年级、初三、高三等最高年级不升。只有在用的读者升班。\n"
                               "请先用“毕业离校”让毕业班的读者停用。\n升班前先备份数据库。\n\n");
    // Lists each old → new class in QMap key order, so the admin confirms the exact renames.
    for (auto it = yingShe.cbegin(); it != yingShe.cend(); ++it)
        t += it.key() + QStringLiteral(" → ") + it.value() + QStringLiteral("\n");
    t += QStringLiteral("\n确定升班吗？");
    if (!tishi::queRen(this, tishi::TI_SHI, t, QStringLiteral("升班"), true))
        return;
    QString lu;
    // The backup comes after the confirmation and before the write, so a cancel leaves no backup
    // behind and a failed backup leaves the readers unchanged.
    if (!xianBeiFen(QStringLiteral("升班"), &lu))
        return;
    int gaiLe = 0;
    const store::JieGuo jg = duzhe::shengBan(yingShe, &gaiLe);
    if (!jg.wan())
        return tishi::cuoWu(this, QStringLiteral("升班失败。error：") + jg.cuoWu), void();
    tishi::xinXi(this, tishi::TI_SHI,
                 QStringLiteral("升班成功，%1 位读者升入新班级。\n升班前的备份：").arg(gaiLe) + lu);
    lieChu();
    shuaXinBanJi();
}

void duZheGongNengLan::qpb_DuZhe_TuiBan_onclick()
{
    // The data is the bare class name stored by shuaXinBanJi; it is empty when the chooser has no
    // items.
    const QString banJi = qcb_DuZhe_BiYeBanJi->currentData().toString();
    if (banJi.isEmpty())
        return lianxu::juJue(this, qcb_DuZhe_BiYeBanJi, QStringLiteral("请先选择毕业班级。"), tishi::TI_SHI);
    if (!tishi::queRen(this, tishi::TI_SHI,
                       QStringLiteral("确定让班级【") + banJi
                           + QStringLiteral("】毕业离校吗？\n这个班级所有在用的读者都设为停用，借阅记录保留。\n"
                                            "毕业离校前先备份数据库。"),
                       QStringLiteral("毕业离校"), true))
        return;
    QString lu;
    if (!xianBeiFen(QStringLiteral("毕业离校"), &lu))
        return;
    int gaiLe = 0;
    // Stops every reader in use in that class; gaiLe receives how many were changed.
    const store::JieGuo jg = duzhe::tuiBan(banJi, &gaiLe);
    if (!jg.wan())
        return tishi::cuoWu(this, QStringLiteral("毕业离校失败。error：") + jg.cuoWu), void();
    tishi::xinXi(this, tishi::TI_SHI,
                 QStringLiteral("班级【") + banJi
                     + QStringLiteral("】毕业离校，%1 位读者已停用。\n之前的备份：").arg(gaiLe) + lu);
    lieChu();
    shuaXinBanJi();
}

// ---- help ----------------------------------------------------------------------------

namespace bangzhu {

// The help text for the readers panel; the bool argument is not used.
QString duZhe(bool)
{
    return QStringLiteral(
        "7.点击列出所有读者按钮列出全部读者；查询读者为模糊查询（姓名、卡号、班级、联系方式）。\n\n"
        "8.在表格中点击一位读者，左边显示他的信息；修改读者、停用读者、删除读者和读者页面都针对这位读者。\n\n"
        "9.卡号不能为空或重复，姓名不能为空。还有未还书籍的读者无法删除，只能停用；"
        "删除有借阅历史的读者时，历史记录保留借阅时的姓名。\n\n"
        "10.读者页面显示当前借阅（逾期的行显示为红色）、借阅历史和还可借的数量，管理员可以续借。\n\n"
        "11.导入班级名单：csv（UTF-8或GB18030编码）或xlsx文件，第一行为列名：姓名、班级，可选卡号、类别；"
        "没有卡号的按前缀加流水号生成。导入前预览每一行及其问题，有问题的行跳过。\n\n"
        "12.升班：班级名称开头的年级升一级（三年级一班→四年级一班，初一→初二，高二→高三），最高年级不升；"
        "毕业离校：所选班级的读者全部停用。两者都先自动备份数据库，再确认执行。\n\n"
        "13.读者表格只能查看，不能在表格中修改；普通用户只能查看。\n\n"
        "14.打印借书证：打印表格中选中的读者的借书证（按住Ctrl或Shift点击可选中多位）；"
        "没有选中时打印表格列出的全部在用读者。借书证上有姓名、班级和卡号条码，在借阅记录的扫码借还栏扫描即可选中读者。\n\n");
}

}  // namespace bangzhu
