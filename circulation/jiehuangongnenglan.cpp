// Building the circulation panel, recording the clicked book of each side.
#include "jiehuangongnenglan.h"

#include "buju.h"
#include "circulation.h"
#include "duzhe.h"
#include "quanju.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QTextEdit>

namespace {

const QString BIAO_GE_YANG_SHI =
    QStringLiteral("alternate-background-color:white;alternate-background-color:lightGray");

// An 8-point font, used by the borrower label and the borrower field in the middle column.
QFont xiaoZiTi()
{
    QFont f;
    f.setPointSize(8);
    return f;
}

// A centred caption beside a table. Its text has a line break after each character, so it reads
// top to bottom in its single grid column.
QLabel* shuBiaoQian(const QString& wenBen, QWidget* parent)
{
    auto* l = new QLabel(wenBen, parent);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return l;
}

}  // namespace

// Builds the two side tables (library books on the left, lent books on the right, both with the
// columns ID, title and ISBN). It also builds the middle column with lend, borrower and return,
// and the free query column at the far right. It then places everything in one grid, wires the
// clicks and Enter keys, sets the tab order, and enables lending only for an administrator.
JieHuanGongNengLan::JieHuanGongNengLan(QWidget* parent) : QGroupBox(parent)
{
    setMinimumSize(740, 130);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(QStringLiteral("QGroupBox{border:2px solid gray;border-radius:10px}"));

    const QStringList biaoTou = {QStringLiteral("ID"), QStringLiteral("书名"), QStringLiteral("ISBN")};
    // Both models start with no rows; only their three headers are set here.
    qsim_JieHuan_TuShuGuan = new QStandardItemModel(0, 3, this);
    qsim_JieHuan_TuShuGuan->setHorizontalHeaderLabels(biaoTou);
    qsim_JieHuan_JieShuReng = new QStandardItemModel(0, 3, this);
    qsim_JieHuan_JieShuReng->setHorizontalHeaderLabels(biaoTou);

    qgl_JieHuan = new QGridLayout(this);

    qlb_JieHuan_TuShuGuan = shuBiaoQian(QStringLiteral("图\n书\n馆"), this);
    qtv_JieHuan_TuShuGuan = xinBiaoGe(qsim_JieHuan_TuShuGuan);
    // xinChaXunLan writes the new line edit and button into the two members passed by reference,
    // so both members are set when it returns.
    qw_JieHuan_TuShuGuan_ChaXun = xinChaXunLan(qle_JieHuan_TuShuGuan_ChaXun, qpb_JieHuan_TuShuGuan_ChaXun);

    qpb_JieHuan_TuShuGuan_Jie = new QPushButton(QStringLiteral(">>>>借>>>>"), this);

    qw_JieHuan_JieYueReng = new QWidget(this);
    auto* jieYueRenHang = new QHBoxLayout(qw_JieHuan_JieYueReng);
    jieYueRenHang->setContentsMargins(0, 0, 0, 0);
    qlb_JieHuan_JieYueReng = new QLabel(QStringLiteral("借阅人:"), qw_JieHuan_JieYueReng);
    qlb_JieHuan_JieYueReng->setFont(xiaoZiTi());
    qlb_JieHuan_JieYueReng->setMaximumWidth(35);
    buju::biaoQianKuan(qlb_JieHuan_JieYueReng);
    qle_JieHuan_JieYueReng = new QLineEdit(qw_JieHuan_JieYueReng);
    // A borrower name is cut at 10 characters.
    qle_JieHuan_JieYueReng->setMaxLength(10);
    qle_JieHuan_JieYueReng->setFont(xiaoZiTi());
    jieYueRenHang->addWidget(qlb_JieHuan_JieYueReng, 1);
    jieYueRenHang->addWidget(qle_JieHuan_JieYueReng, 1);

    // Librarians retype the same borrowers all day: offer the names already stored,
    // while any other text can still be typed.
    qslm_JieHuan_JieYueReng = new QStringListModel(this);
    qc_JieHuan_JieYueReng = new QCompleter(qslm_JieHuan_JieYueReng, this);
    qc_JieHuan_JieYueReng->setCaseSensitivity(Qt::CaseInsensitive);
    qc_JieHuan_JieYueReng->setCompletionMode(QCompleter::PopupCompletion);
    qle_JieHuan_JieYueReng->setCompleter(qc_JieHuan_JieYueReng);
    // This call needs the model and the completer created just above: it fills the model and sizes
    // the completer's popup.
    shuaXinJieYueRen();

    qpb_JieHuan_JieShuReng_Huan = new QPushButton(QStringLiteral("<<<<还<<<<"), this);

    qtv_JieHuan_JieShuReng = xinBiaoGe(qsim_JieHuan_JieShuReng);
    qw_JieHuan_JieShuReng_ChaXun = xinChaXunLan(qle_JieHuan_JieShuReng_ChaXun, qpb_JieHuan_JieShuReng_ChaXun);
    qlb_JieHuan_JieShuReng = shuBiaoQian(QStringLiteral("借\n阅\n人"), this);

    qf_JieHuan_FenGeXian = new QFrame(this);
    qf_JieHuan_FenGeXian->setFrameShape(QFrame::VLine);
    qf_JieHuan_FenGeXian->setFrameShadow(QFrame::Plain);
    qf_JieHuan_FenGeXian->setLineWidth(1);
    qf_JieHuan_FenGeXian->setStyleSheet(QStringLiteral("background-color:gray"));

    qpb_JieHuan_LieChuSuoYouShuJi = new QPushButton(QStringLiteral("列\n出\n所\n有"), this);
    qpb_JieHuan_LieChuSuoYouShuJi->setMinimumHeight(110);
    qpb_JieHuan_LieChuSuoYouShuJi->setMaximumHeight(999);
    qte_JieHuan_ChaXun = new QTextEdit(this);
    qte_JieHuan_ChaXun->setMinimumSize(10, 110);
    qte_JieHuan_ChaXun->setMaximumHeight(999);
    qte_JieHuan_ChaXun->setTabChangesFocus(true);
    qte_JieHuan_ChaXun->installEventFilter(this);  // Enter searches
    buju::gunLunChuanDi(qte_JieHuan_ChaXun);
    qpb_JieHuan_ChaXun = new QPushButton(QStringLiteral("查\n\n\n询"), this);
    qpb_JieHuan_ChaXun->setMinimumHeight(110);
    qpb_JieHuan_ChaXun->setMaximumHeight(999);

    // The grid is laid out as follows. Columns 0 and 17 hold the captions. Columns 1–7 and 10–16
    // hold the tables in rows 0–7, with their search rows below in rows 9–10. Columns 8–9 hold
    // lend at row 0, the borrower at row 3 and return at row 7. Column 18 holds the separator, and
    // columns 19, 21 and 22 hold the list-all button, the query box and the query button.
    qgl_JieHuan->addWidget(qlb_JieHuan_TuShuGuan, 0, 0, 8, 1);
    qgl_JieHuan->addWidget(qtv_JieHuan_TuShuGuan, 0, 1, 8, 7);
    qgl_JieHuan->addWidget(qw_JieHuan_TuShuGuan_ChaXun, 9, 1, 2, 7);
    qgl_JieHuan->addWidget(qpb_JieHuan_TuShuGuan_Jie, 0, 8, 1, 2);
    qgl_JieHuan->addWidget(qw_JieHuan_JieYueReng, 3, 8, 1, 2);
    qgl_JieHuan->addWidget(qpb_JieHuan_JieShuReng_Huan, 7, 8, 1, 2);
    qgl_JieHuan->addWidget(qtv_JieHuan_JieShuReng, 0, 10, 8, 7);
    qgl_JieHuan->addWidget(qw_JieHuan_JieShuReng_ChaXun, 9, 10, 2, 7);
    qgl_JieHuan->addWidget(qlb_JieHuan_JieShuReng, 0, 17, 8, 1);
    qgl_JieHuan->addWidget(qf_JieHuan_FenGeXian, 0, 18, 10, 1);
    qgl_JieHuan->addWidget(qpb_JieHuan_LieChuSuoYouShuJi, 0, 19, 10, 1);
    qgl_JieHuan->addWidget(qte_JieHuan_ChaXun, 0, 21, 10, 1);
    qgl_JieHuan->addWidget(qpb_JieHuan_ChaXun, 0, 22, 10, 1);

    // Rows 0 to 9 share the height equally. Row 10 is reached only by the span of the search rows
    // and gets no stretch.
    for (int r = 0; r <= 9; ++r)
        qgl_JieHuan->setRowStretch(r, 1);
    // Each table spans one edge column of 18 and six columns of 37, so both get 18 + 6 × 37 = 240
    // units and stay equal in width. The captions get 19, the middle column 2 × 37 = 74, and the
    // separator 1.
    qgl_JieHuan->setColumnStretch(0, 19);
    qgl_JieHuan->setColumnStretch(1, 18);
    for (int c = 2; c <= 15; ++c)
        qgl_JieHuan->setColumnStretch(c, 37);
    qgl_JieHuan->setColumnStretch(16, 18);
    qgl_JieHuan->setColumnStretch(17, 19);
    qgl_JieHuan->setColumnStretch(18, 1);
    for (int c = 19; c <= 22; ++c)
        qgl_JieHuan->setColumnStretch(c, 37);

    // The search buttons, lend, return, list-all and query each get their own slot. Clicks on the
    // tables reach dianJi through the two side slots.
    connect(qpb_JieHuan_TuShuGuan_ChaXun, &QPushButton::clicked, this,
            &JieHuanGongNengLan::qpb_JieHuan_TuShuGuan_ChaXun_Onclick);
    connect(qpb_JieHuan_JieShuReng_ChaXun, &QPushButton::clicked, this,
            &JieHuanGongNengLan::qpb_JieHuan_JieShuReng_ChaXun_Onclick);
    connect(qpb_JieHuan_TuShuGuan_Jie, &QPushButton::clicked, this,
            &JieHuanGongNengLan::qpb_JieHuan_TuShuGuan_Jie_Onclick);
    connect(qtv_JieHuan_TuShuGuan, &QTableView::clicked, this, &JieHuanGongNengLan::qtv_JieHuan_TuShuGuan_Onclick);
    connect(qtv_JieHuan_JieShuReng, &QTableView::clicked, this, &JieHuanGongNengLan::qtv_JieHuan_JieShuReng_Onclick);
    connect(qpb_JieHuan_JieShuReng_Huan, &QPushButton::clicked, this,
            &JieHuanGongNengLan::qpb_JieHuan_JieShuReng_Huan_Onclick);
    connect(qpb_JieHuan_LieChuSuoYouShuJi, &QPushButton::clicked, this,
            &JieHuanGongNengLan::qpb_JieHuan_LieChuSuoYouShuJi_Onclick);
    connect(qpb_JieHuan_ChaXun, &QPushButton::clicked, this, &JieHuanGongNengLan::qpb_JieHuan_ChaXun_Onclick);
    // Pressing Enter in either side's search field runs the same slot as that side's search
    // button.
    connect(qle_JieHuan_TuShuGuan_ChaXun, &QLineEdit::returnPressed, this,
            &JieHuanGongNengLan::qpb_JieHuan_TuShuGuan_ChaXun_Onclick);
    connect(qle_JieHuan_JieShuReng_ChaXun, &QLineEdit::returnPressed, this,
            &JieHuanGongNengLan::qpb_JieHuan_JieShuReng_ChaXun_Onclick);
    // Left to right, as the panel reads.
    buju::anShunXu({qtv_JieHuan_TuShuGuan, qle_JieHuan_TuShuGuan_ChaXun, qpb_JieHuan_TuShuGuan_ChaXun,
                    qpb_JieHuan_TuShuGuan_Jie, qle_JieHuan_JieYueReng, qpb_JieHuan_JieShuReng_Huan,
                    qtv_JieHuan_JieShuReng, qle_JieHuan_JieShuReng_ChaXun, qpb_JieHuan_JieShuReng_ChaXun,
                    qpb_JieHuan_LieChuSuoYouShuJi, qte_JieHuan_ChaXun, qpb_JieHuan_ChaXun});

    // Only an administrator lends and takes back; a type an imported file may carry
    // ("Admin", "guest", empty) gets no more rights than "normal".
    const bool guanLiYuan = dangQianLeiXing == LEI_XING_ADMIN;
    // The borrower label is disabled along with its field, so both look inactive together.
    qpb_JieHuan_TuShuGuan_Jie->setEnabled(guanLiYuan);
    qpb_JieHuan_JieShuReng_Huan->setEnabled(guanLiYuan);
    qlb_JieHuan_JieYueReng->setEnabled(guanLiYuan);
    qle_JieHuan_JieYueReng->setEnabled(guanLiYuan);
}

// Creates one side's table with whole-row, single selection, no editing, and columns stretched
// over the width. The panel is installed as its event filter, which is how eventFilter sees the
// table lose focus.
QTableView* JieHuanGongNengLan::xinBiaoGe(QStandardItemModel* m)
{
    auto* v = new QTableView(this);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setModel(m);
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    v->setAlternatingRowColors(true);
    v->setStyleSheet(BIAO_GE_YANG_SHI);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->horizontalHeader()->setMaximumHeight(24);
    v->installEventFilter(this);
    return v;
}

// Creates one search row: a line edit and a button of at most 60 pixels, both at stretch 1, in a
// row without margins. The caller's two pointer references are set to the new widgets, whose
// parent is the row widget.
QWidget* JieHuanGongNengLan::xinChaXunLan(QLineEdit*& shuRu, QPushButton*& anNiu)
{
    auto* lan = new QWidget(this);
    auto* h = new QHBoxLayout(lan);
    h->setContentsMargins(0, 0, 0, 0);
    shuRu = new QLineEdit(lan);
    shuRu->setMinimumHeight(20);
    anNiu = new QPushButton(QStringLiteral("查询"), lan);
    anNiu->setMaximumWidth(60);
    anNiu->setMinimumHeight(20);
    h->addWidget(shuRu, 1);
    h->addWidget(anNiu, 1);
    return lan;
}

// Bundles a side's table, model and search field with the addresses of its chosen id and row, so
// code such as dianJi can treat both sides alike. The addresses point at this panel's own members.
JieHuanGongNengLan::CeBian JieHuanGongNengLan::tuShuGuan()
{
    return {qtv_JieHuan_TuShuGuan, qsim_JieHuan_TuShuGuan, qle_JieHuan_TuShuGuan_ChaXun, &tuShuGuanId, &tuShuGuanHang};
}

JieHuanGongNengLan::CeBian JieHuanGongNengLan::jieShuReng()
{
    return {qtv_JieHuan_JieShuReng, qsim_JieHuan_JieShuReng, qle_JieHuan_JieShuReng_ChaXun, &jieShuRengId,
            &jieShuRengHang};
}

// Names of earlier borrowers come first, then the other names. contains compares with case
// sensitivity, so a name that differs only in case appears twice.
void JieHuanGongNengLan::shuaXinJieYueRen()
{
    QStringList ming = jiehuan::jieYueRenMing();
    // Then the register's active readers not among them; a failed read offers what it has.
    for (const store::Hang& h : duzhe::zaiYongXingMing().hang)
        if (!ming.contains(h.value(0)))
            ming << h.value(0);
    // setStringList replaces the whole list, so each call shows only the names just read.
    qslm_JieHuan_JieYueReng->setStringList(ming);
    // The field is narrow; the popup grows to show the longest name in full.
    QAbstractItemView* tan = qc_JieHuan_JieYueReng->popup();
    const QFontMetrics fm(tan->font());
    int kuan = 0;
    for (const QString& m : ming)
        kuan = qMax(kuan, fm.horizontalAdvance(m));
    // The width is the longest name plus the scroll bar, both frame edges and 12 pixels. For
    // example, a 90-pixel name, a 16-pixel bar and 1-pixel frames give 90 + 16 + 2 + 12 = 120.
    tan->setMinimumWidth(kuan + tan->verticalScrollBar()->sizeHint().width() + 2 * tan->frameWidth() + 12);
}

void JieHuanGongNengLan::dianJi(const CeBian& ce, const QModelIndex& index, QTableView* lingYiBian)
{
    // The id always comes from column 0, whichever cell was clicked.
    const int hang = index.row();
    // A missing item gives id 0, and so does a cell whose text is not a whole number, because
    // toInt then yields 0.
    const QStandardItem* x = ce.moXing->item(hang, 0);
    *ce.id = x ? x->text().toInt() : 0;
    *ce.hang = hang;
    // Only the other table's highlight is cleared; its stored id and row are kept as they were.
    lingYiBian->clearSelection();
}

void JieHuanGongNengLan::qtv_JieHuan_TuShuGuan_Onclick(QModelIndex index)
{
    // Each side passes the other side's table, whose highlight is to be cleared.
    dianJi(tuShuGuan(), index, qtv_JieHuan_JieShuReng);
}

void JieHuanGongNengLan::qtv_JieHuan_JieShuReng_Onclick(QModelIndex index)
{
    dianJi(jieShuReng(), index, qtv_JieHuan_TuShuGuan);
}

bool JieHuanGongNengLan::eventFilter(QObject* o, QEvent* e)
{
    // Enter in the query box searches instead of breaking the line: a line break in the
    // text would make the search find nothing.
    if (o == qte_JieHuan_ChaXun && e->type() == QEvent::KeyPress) {
        // The KeyPress check guarantees the event is a QKeyEvent. Key_Enter is the keypad key,
        // Key_Return the main one.
        const int jian = static_cast<QKeyEvent*>(e)->key();
        if (jian == Qt::Key_Return || jian == Qt::Key_Enter) {
            // click() emits clicked, so the search runs through the same slot as a mouse click.
            // Returning true keeps the key out of the text box.
            qpb_JieHuan_ChaXun->click();
            return true;
        }
    }
    // A table that shows a model always has a selection model, so in practice this never
    // forgets a choice: a choice stays until its side's search is refused or the book moves.
    if (e->type() == QEvent::FocusOut) {
        if (o == qtv_JieHuan_TuShuGuan && !qtv_JieHuan_TuShuGuan->selectionModel()) {
            tuShuGuanId = 0;
            tuShuGuanHang = 0;
        } else if (o == qtv_JieHuan_JieShuReng && !qtv_JieHuan_JieShuReng->selectionModel()) {
            jieShuRengId = 0;
            jieShuRengHang = 0;
        }
    }
    // Every event except Enter in the query box reaches the base filter, which lets it go on to
    // its target, so the tables still handle their own keys and focus.
    return QGroupBox::eventFilter(o, e);
}
