/*
 * Shows the holdings of all books in a table that is filled from guancang::lieChu, filtered by
 * free text and by a state chosen in a combo box, and it keeps the chosen book selected across
 * each refill. An administrator edits the call number and location cells in place: gaiLe checks
 * and confirms the edit, writes it to the store, and puts the stored text back on any refusal. The
 * state buttons pass the chosen book to kucunzhuangtai::sheZhi. The flag tianChong_ marks cell
 * writes made by the code itself, so gaiLe ignores them. A change notified for any book lists the
 * table again once it has been filled.
 */
#include "guancanggongnenglan.h"

#include "buju.h"
#include "cihui.h"
#include "guancang.h"
#include "kucunzhuangtai.h"
#include "quanju.h"
#include "tishi.h"
#include "tongzhi.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// The combo entry that means no filter; the query gets an empty string for it.
const QString QUAN_BU = QStringLiteral("全部");

}  // namespace

guanCangGongNengLan::guanCangGongNengLan(QWidget* parent) : QGroupBox(parent)
{
    // Read once: the edit triggers and the button visibility are fixed for the life of the panel.
    const bool guanLiYuan = dangQianLeiXing == LEI_XING_ADMIN;
    auto* wai = new QGridLayout(this);

    auto* cha = new QHBoxLayout;
    qle_GuanCang_Cha = new QLineEdit(this);
    qle_GuanCang_Cha->setPlaceholderText(QStringLiteral("ID、书名、索书号或位置"));
    // The same 100-character limit that gaiLe applies to edited cells.
    qle_GuanCang_Cha->setMaxLength(100);
    qcb_GuanCang_ZhuangTai = new QComboBox(this);
    qcb_GuanCang_ZhuangTai->addItem(QUAN_BU);
    // The combo holds QUAN_BU, then WU_ZHUANG_TAI, then each state name.
    qcb_GuanCang_ZhuangTai->addItem(guancang::WU_ZHUANG_TAI);
    qcb_GuanCang_ZhuangTai->addItems(guancang::zhuangTaiMing());
    qpb_GuanCang_Cha = new QPushButton(QStringLiteral("查询"), this);
    qlb_GuanCang_ShuLiang = new QLabel(this);
    cha->addWidget(new QLabel(QStringLiteral("查询内容:"), this));
    cha->addWidget(qle_GuanCang_Cha, 1);
    cha->addWidget(new QLabel(QStringLiteral("库存状态:"), this));
    cha->addWidget(qcb_GuanCang_ZhuangTai);
    cha->addWidget(qpb_GuanCang_Cha);
    cha->addWidget(qlb_GuanCang_ShuLiang);
    wai->addLayout(cha, 0, 0);

    qsim_GuanCang = new QStandardItemModel(this);
    qtv_GuanCang = new QTableView(this);
    qtv_GuanCang->setModel(qsim_GuanCang);
    qtv_GuanCang->setSelectionBehavior(QAbstractItemView::SelectRows);
    qtv_GuanCang->setSelectionMode(QAbstractItemView::SingleSelection);
    qtv_GuanCang->verticalHeader()->hide();
    // Call number and location are typed into their cells; only an administrator's.
    qtv_GuanCang->setEditTriggers(guanLiYuan ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                             : QAbstractItemView::NoEditTriggers);
    wai->addWidget(qtv_GuanCang, 1, 0);
    wai->setRowStretch(1, 1);

    auto* anNiu = new QHBoxLayout;
    // One button per state name in order, then the clear button. With three names, buttons 0 to 2
    // pass their name and button 3 passes an empty string, which means clear.
    for (const QString& z : guancang::zhuangTaiMing())
        qpb_GuanCang_SheZhi << new QPushButton(QStringLiteral("登记为%1").arg(z), this);
    qpb_GuanCang_SheZhi << new QPushButton(QStringLiteral("清除库存状态"), this);
    anNiu->addStretch(1);
    for (int i = 0; i < qpb_GuanCang_SheZhi.size(); ++i) {
        QPushButton* b = qpb_GuanCang_SheZhi[i];
        const QString z = i < guancang::zhuangTaiMing().size() ? guancang::zhuangTaiMing().at(i) : QString();
        // Each button starts disabled until xuanZeBianLe sees a selection.
        b->setEnabled(false);
        b->setVisible(guanLiYuan);
        connect(b, &QPushButton::clicked, this, [this, z] { sheZhi(z); });
        anNiu->addWidget(b);
    }
    wai->addLayout(anNiu, 2, 0);

    connect(qpb_GuanCang_Cha, &QPushButton::clicked, this, &guanCangGongNengLan::qpb_GuanCang_Cha_onclick);
    connect(qle_GuanCang_Cha, &QLineEdit::returnPressed, this, &guanCangGongNengLan::qpb_GuanCang_Cha_onclick);
    // activated fires on every choice, even of the same entry, so picking a filter always lists
    // again.
    connect(qcb_GuanCang_ZhuangTai, qOverload<int>(&QComboBox::activated), this,
            &guanCangGongNengLan::qpb_GuanCang_Cha_onclick);
    connect(qsim_GuanCang, &QStandardItemModel::itemChanged, this, &guanCangGongNengLan::gaiLe);
    connect(qtv_GuanCang->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &guanCangGongNengLan::xuanZeBianLe);
    // Another view lent, returned, deleted or changed a book: the list shows it as it is now.
    // Queued: the write may come from a cell of this very list, still in its change signal.
    connect(
        shuJiTongZhi::zhiYou(), &shuJiTongZhi::bianLe, this,
        [this] {
            // The model has columns only after a successful listing, so a notification never fills
            // a table the user has not listed yet.
            if (qsim_GuanCang->columnCount() > 0)
                qpb_GuanCang_Cha_onclick();
        },
        Qt::QueuedConnection);
    buju::anShunXu({qle_GuanCang_Cha, qcb_GuanCang_ZhuangTai, qpb_GuanCang_Cha, qtv_GuanCang});
}

bool guanCangGongNengLan::qpb_GuanCang_Cha_onclick()
{
    const QString guoLv = qcb_GuanCang_ZhuangTai->currentText();
    const store::HangJieGuo h = guancang::lieChu(qle_GuanCang_Cha->text(), guoLv == QUAN_BU ? QString() : guoLv);
    // On a failed read the old list and its selection stay.
    if (!h.wan()) {
        tishi::duShiBai(this, h.cuoWu);
        return false;
    }
    // The chosen id is taken before clear(), which drops the selection along with the rows.
    const qlonglong xuan = xuanZhong();
    tianChong_ = true;
    qsim_GuanCang->clear();
    qsim_GuanCang->setHorizontalHeaderLabels(guancang::lieBiaoTou());
    QList<QList<QStandardItem*>> hang;
    hang.reserve(h.hang.size());
    int xuanHang = -1;
    for (const store::Hang& r : h.hang) {
        QList<QStandardItem*> x;
        for (int c = 0; c < r.size(); ++c) {
            auto* it = new QStandardItem(r.at(c));
            // Only these two columns can ever be edited; the view's edit triggers decide whether
            // anyone can edit them at all.
            if (c != SUO_SHU_HAO && c != WEI_ZHI)
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            x << it;
        }
        // The chosen book's new row index is recorded. If id 42 was chosen and comes back as the
        // third row, xuanHang is 2.
        if (r.first().toLongLong() == xuan)
            xuanHang = hang.size();
        hang << x;
    }
    for (const QList<QStandardItem*>& x : hang)
        qsim_GuanCang->appendRow(x);
    tianChong_ = false;
    qtv_GuanCang->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    qtv_GuanCang->resizeColumnsToContents();
    qtv_GuanCang->horizontalHeader()->setStretchLastSection(true);
    qlb_GuanCang_ShuLiang->setText(QStringLiteral("共%1本").arg(h.hang.size()));
    // If the chosen book is no longer listed, nothing is selected.
    if (xuanHang >= 0)
        qtv_GuanCang->selectRow(xuanHang);
    // Called directly so the buttons match the new list even when no row is selected again.
    xuanZeBianLe();
    return true;
}

qlonglong guanCangGongNengLan::xuanZhong() const
{
    const QModelIndexList x = qtv_GuanCang->selectionModel()->selectedRows();
    // SingleSelection allows at most one row, so the first one is the chosen book.
    return x.isEmpty() ? 0 : qsim_GuanCang->item(x.first().row(), ID)->text().toLongLong();
}

void guanCangGongNengLan::xuanZeBianLe()
{
    const QModelIndexList x = qtv_GuanCang->selectionModel()->selectedRows();
    // Empty when nothing is selected.
    const QString zhuangTai = x.isEmpty() ? QString() : qsim_GuanCang->item(x.first().row(), ZHUANG_TAI)->text();
    for (int i = 0; i < qpb_GuanCang_SheZhi.size(); ++i) {
        // The last button clears and is enabled only when the book has a state. Each state button
        // is enabled unless the book already has that state. A book holding the second state gets
        // every button but the second one, the clear button included.
        const bool qing = i == guancang::zhuangTaiMing().size();
        qpb_GuanCang_SheZhi[i]->setEnabled(
            !x.isEmpty() && (qing ? !zhuangTai.isEmpty() : zhuangTai != guancang::zhuangTaiMing().at(i)));
    }
}

void guanCangGongNengLan::gaiLe(QStandardItem* x)
{
    // Cells written by the code, and every column but the two editable ones, are ignored.
    if (tianChong_ || (x->column() != SUO_SHU_HAO && x->column() != WEI_ZHI))
        return;
    const int r = x->row();
    const qlonglong id = qsim_GuanCang->item(r, ID)->text().toLongLong();
    const QString lie = x->column() == SUO_SHU_HAO ? QStringLiteral("suoShuHao") : QStringLiteral("weiZhi");
    const QString biaoQian = guancang::lieBiaoTou().at(x->column());
    // The old value comes from the store, because the cell already shows the typed text.
    const guancang::DuJieGuo du = guancang::duQu(id);
    const QString jiu = x->column() == SUO_SHU_HAO ? du.g.suoShuHao : du.g.weiZhi;
    const QString xin = x->text().trimmed();
    // huiFu sets tianChong_ so that putting the old text back does not re-enter gaiLe.
    const auto huiFu = [this, x, jiu] {
        tianChong_ = true;
        x->setText(jiu);
        tianChong_ = false;
    };
    if (!du.wan()) {
        huiFu();
        tishi::duShiBai(this, du.cuoWu);
        return;
    }
    // Typing that only adds surrounding spaces counts as no change, and the cell is reset to the
    // stored text.
    if (xin == jiu)
        return huiFu();
    if (xin.size() > 100) {
        huiFu();
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("%1不能超过100个字符。").arg(biaoQian));
        return;
    }
    if (!tishi::queRen(this, tishi::TI_SHI,
                       QStringLiteral("确定把ID:【%1】   书名:【%2】   的%3由【%4】改为【%5】吗？")
                           .arg(id)
                           .arg(qsim_GuanCang->item(r, SHU_MING)->text(), biaoQian, jiu, xin)))
        return huiFu();
    const store::JieGuo jg = guancang::gengXinLie(id, lie, xin);
    if (!jg.wan()) {
        huiFu();
        // HangMeiLe means the book's record is gone.
        if (jg.jieJu == store::JieJu::HangMeiLe)
            tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("所选书籍记录已不存在。"));
        else
            tishi::cuoWu(this, QStringLiteral("保存失败。error：") + jg.cuoWu);
        return;
    }
    // Nothing else lists call numbers or locations: no other view needs telling.
    tianChong_ = true;
    // The trimmed text is written back, so the cell shows exactly what was saved.
    x->setText(xin);
    tianChong_ = false;
}

void guanCangGongNengLan::sheZhi(const QString& zhuangTai)
{
    const QModelIndexList x = qtv_GuanCang->selectionModel()->selectedRows();
    // The administrator check is repeated because the buttons are only hidden from other users.
    if (x.isEmpty() || dangQianLeiXing != LEI_XING_ADMIN)
        return;
    const int r = x.first().row();
    kucunzhuangtai::sheZhi(this, qsim_GuanCang->item(r, ID)->text().toLongLong(), qsim_GuanCang->item(r, SHU_MING)->text(),
                           zhuangTai);
    // Focus goes back to the table so keyboard work can go on after the dialog.
    qtv_GuanCang->setFocus(Qt::OtherFocusReason);
}

// ---- help ----------------------------------------------------------------------------

namespace bangzhu {

// The parameter is unused: every caller gets the same text.
QString guanCang(bool)
{
    return QStringLiteral(
        "7.点击查询列出书籍的ID、书名、索书号、位置和库存状态；查询内容为模糊查询（ID、书名、索书号、位置），"
        "为空时列出全部书籍；库存状态可选全部、无（在流通中）或遗失、损坏、剔除之一。\n\n"
        "8.管理员双击索书号或位置的格子即可修改，确认后保存；书籍的其他信息在书籍功能中修改。\n\n"
        "9.选中一本书后，管理员可把它登记为遗失、损坏或剔除，或清除库存状态（找回），都要先确认。"
        "有库存状态的书不能借出。已借出的书只能登记为遗失：它的借阅以遗失结束，借阅人保留在借阅记录里；"
        "损坏或剔除要先还回。\n\n"
        "10.在书籍功能的表格中右键点击一本书也可登记或清除它的库存状态；鼠标停在书籍的行上显示它的索书号、"
        "位置和库存状态。\n\n"
        "11.普通用户只能查看。\n\n");
}

}  // namespace bangzhu
