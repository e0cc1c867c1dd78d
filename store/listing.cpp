#include "listing.h"

#include "books.h"
#include "database.h"
#include "quanju.h"
#include "tishi.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVariant>

// A large listing is dominated by memory: one QStandardItem per cell, each with its
// private part, its list of role values and its text. On this kind of machine every
// fresh megabyte costs milliseconds, so the fill keeps each cell small, shares texts
// that repeat, overwrites the cells a refill finds in place instead of freeing and
// re-making them, and reads rows straight from the statement into the model without
// holding a second copy of the result.

namespace liebiao {

namespace {

// A text cell that keeps its text itself instead of in QStandardItem's list of role
// values, which saves an allocation per cell. Any write through setData (a new text,
// flags, any other role) first hands the text over to QStandardItem's own storage for
// good, so from then on the item behaves, and signals itemChanged, exactly like a
// plain one. Only an item never written that way is overwritten in place by a fill.
class WenBenXiang final : public QStandardItem
{
public:
    explicit WenBenXiang(const QString& t) : wenBen_(t) {}

    QVariant data(int role) const override
    {
        if (ziCun() && (role == Qt::DisplayRole || role == Qt::EditRole))
            return wenBen_;
        return QStandardItem::data(role);
    }

    void setData(const QVariant& v, int role) override
    {
        if (ziCun()) {
            if ((role == Qt::DisplayRole || role == Qt::EditRole) && v.userType() == QMetaType::QString
                && v.toString() == wenBen_)
                return;  // unchanged: no signal, as for a plain item
            jiaoChu();
        }
        QStandardItem::setData(v, role);
    }

    QStandardItem* clone() const override { return new WenBenXiang(*this); }

    // True while the text is kept here and nothing else was set on the item.
    bool ziCun() const { return wenBen_.constData() != jiaoChuBiaoJi().constData(); }
    // Overwrites the text without a signal; only for a fill, under its guard.
    void chongXie(const QString& t) { wenBen_ = t; }

private:
    static const QString& jiaoChuBiaoJi()
    {
        static const QString biaoJi = QStringLiteral("\x01");
        return biaoJi;
    }

    // Moves the text into the base's storage without a signal: what the item shows
    // does not change.
    void jiaoChu()
    {
        const QString t = wenBen_;
        wenBen_ = jiaoChuBiaoJi();
        QStandardItemModel* m = model();
        const bool yiZu = !m || m->signalsBlocked();
        if (!yiZu)
            m->blockSignals(true);
        QStandardItem::setData(t, Qt::DisplayRole);
        if (!yiZu)
            m->blockSignals(false);
    }

    QString wenBen_;
};

// Shares one copy of each text that repeats down a column (statuses, authors,
// publishers, dates, empty borrowers). A column whose values turn out mostly distinct
// (ids, titles, ISBNs) is no longer looked up.
class QuChong
{
public:
    explicit QuChong(int lieShu) : lie_(lieShu) {}

    QString operator()(int c, const QString& s)
    {
        Lie& l = lie_[c];
        if (!l.kai || s.isEmpty())
            return s;
        ++l.cha;
        const auto it = l.ji.constFind(s);
        if (it != l.ji.cend()) {
            ++l.zhong;
            return *it;
        }
        if (l.cha == PING_GU && l.zhong * 2 < l.cha) {
            l.kai = false;
            l.ji = QSet<QString>();
            return s;
        }
        if (l.ji.size() < ZUI_DUO)
            l.ji.insert(s);
        return s;
    }

private:
    static constexpr int PING_GU = 4096;  // look-ups before a column is judged
    static constexpr int ZUI_DUO = 1 << 16;
    struct Lie {
        QSet<QString> ji;
        int cha = 0;
        int zhong = 0;
        bool kai = true;
    };
    QVector<Lie> lie_;
};

bool zhiXing(QSqlQuery& q, const QString& sql, const QVariantList& bangDing)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : bangDing)
        q.addBindValue(v);
    return q.exec();
}

// Setting a model on a table view leaves the replaced selection models of the view and
// of its two headers alive and still following the model, so every listing would add
// listeners that react to each inserted row. Only the view's current one is kept.
void qingLiXuanZe(QTableView* v)
{
    QItemSelectionModel* dangQian = v->selectionModel();
    for (QObject* o : {static_cast<QObject*>(v), static_cast<QObject*>(v->horizontalHeader()),
                       static_cast<QObject*>(v->verticalHeader())}) {
        for (QItemSelectionModel* s : o->findChildren<QItemSelectionModel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (s == dangQian)
                continue;
            s->setModel(nullptr);
            s->deleteLater();
        }
    }
}

// Refills `m` with the header and the rows of texts that `quHang` writes into the
// array it is given (one text per column; it answers false at the end). Cells that
// exist and were only ever written by a fill are overwritten in place (central model
// only), new rows are appended whole, and rows beyond the new count are dropped. The
// central view is detached meanwhile, so no view reacts row by row.
template <typename QuHang>
void tianChongMoXing(QStandardItemModel* m, const QStringList& biaoTou, bool fangHu, QuHang quHang)
{
    if (fangHu)
        zhengZaiTianChong = 1;
    QTableView* v = (m == qsim_BiaoGe && qtv_BiaoGe && qtv_BiaoGe->model() == m) ? qtv_BiaoGe : nullptr;
    if (v) {
        v->setModel(nullptr);
        qingLiXuanZe(v);
    }
    const int lieShu = biaoTou.size();
    // Cells are overwritten without signals, so only while no view shows the model;
    // another kind of listing has nothing to reuse.
    if (!v || m->columnCount() != lieShu)
        m->clear();
    m->setColumnCount(lieShu);
    m->setHorizontalHeaderLabels(biaoTou);

    const int jiuHangShu = m->rowCount();
    QVector<QString> wenBen(lieShu);
    QList<QStandardItem*> xinHang;  // reused for every appended row; appendRow only reads it
    for (int c = 0; c < lieShu; ++c)
        xinHang << nullptr;
    int r = 0;
    while (quHang(wenBen.data())) {
        if (r < jiuHangShu) {
            for (int c = 0; c < lieShu; ++c) {
                auto* x = dynamic_cast<WenBenXiang*>(m->item(r, c));
                if (x && x->ziCun())
                    x->chongXie(wenBen[c]);
                else
                    m->setItem(r, c, new WenBenXiang(wenBen[c]));
            }
        } else {
            for (int c = 0; c < lieShu; ++c)
                xinHang[c] = new WenBenXiang(wenBen[c]);
            m->appendRow(xinHang);
        }
        ++r;
    }
    if (r < jiuHangShu)
        m->removeRows(r, jiuHangShu - r);

    if (v) {
        v->setModel(m);
        qingLiXuanZe(v);
    }
    if (fangHu)
        zhengZaiTianChong = -1;
}

// Fills `m` from a statement already run whose current row, when `youHang`, is the
// first one to show.
void tianChongYuJu(QStandardItemModel* m, const QStringList& biaoTou, QSqlQuery& q, bool youHang)
{
    const int lieShu = biaoTou.size();
    QuChong quChong(lieShu);
    tianChongMoXing(m, biaoTou, true, [&](QString* wenBen) {
        if (!youHang)
            return false;
        for (int c = 0; c < lieShu; ++c)
            wenBen[c] = quChong(c, q.value(c).toString());  // NULL reads as empty text
        youHang = q.next();
        return true;
    });
}

} // namespace

HangJi duQu(const QString& sql, const QVariantList& bangDing, int lieShu, bool* ok)
{
    HangJi jg;
    QSqlQuery q;
    const bool hao = zhiXing(q, sql, bangDing);
    if (hao) {
        while (q.next()) {
            Hang h;
            h.reserve(lieShu);
            for (int c = 0; c < lieShu; ++c)
                h << q.value(c).toString();  // NULL becomes the empty text
            jg << h;
        }
    }
    if (ok)
        *ok = hao;
    return jg;
}

void tianChong(QStandardItemModel* m, const QStringList& biaoTou, const HangJi& hang, bool fangHu)
{
    const int lieShu = biaoTou.size();
    QuChong quChong(lieShu);
    int r = 0;
    tianChongMoXing(m, biaoTou, fangHu, [&](QString* wenBen) {
        if (r >= hang.size())
            return false;
        const Hang& h = hang[r++];
        for (int c = 0; c < lieShu; ++c)
            wenBen[c] = c < h.size() ? quChong(c, h[c]) : QString();
        return true;
    });
}

void zhengLiShiTu()
{
    if (!qtv_BiaoGe)
        return;
    qtv_BiaoGe->setModel(qsim_BiaoGe);
    qtv_BiaoGe->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    qtv_BiaoGe->setAlternatingRowColors(true);
    qtv_BiaoGe->setStyleSheet(QStringLiteral("alternate-background-color:white;alternate-background-color:lightGray"));
    qtv_BiaoGe->setFocus(Qt::OtherFocusReason);
}

void qingKong()
{
    qsim_BiaoGe->clear();
}

const QStringList& shuJiBiaoTou()
{
    static const QStringList t = {
        QStringLiteral("ID"), QStringLiteral("书名"), QStringLiteral("作者"), QStringLiteral("ISBN"),
        QStringLiteral("页数"), QStringLiteral("价格"), QStringLiteral("出版社"), QStringLiteral("出版日期"),
        QStringLiteral("状态"), QStringLiteral("借阅人"), QStringLiteral("备注")};
    return t;
}

bool lieChuSuoYouShuJi(QWidget* zhuRen, bool jianCha)
{
    if (jianCha && !store::jianChaShuJuKu(zhuRen))
        return false;
    const shuji::YuJu y = shuji::suoYouYuJu();
    QSqlQuery q;
    // A statement that fails lists no rows under the header.
    const bool youHang = zhiXing(q, y.sql, y.bangDing) && q.next();
    tianChongYuJu(qsim_BiaoGe, shuJiBiaoTou(), q, youHang);
    zhengLiShiTu();
    return true;
}

void moHuChaXunShuJi(QWidget* zhuRen, const QString& t)
{
    if (t.isEmpty()) {
        tishi::xinXi(zhuRen, tishi::TI_SHI, QStringLiteral("要查询的内容不能为空。"));
        qingKong();
        return;
    }
    const shuji::YuJu y = shuji::moHuChaXunYuJu(t);
    QSqlQuery q;
    if (!zhiXing(q, y.sql, y.bangDing) || !q.next()) {
        tishi::xinXi(zhuRen, tishi::TI_SHI, QStringLiteral("没有符合查询条件的记录。"));
        qingKong();
        return;
    }
    tianChongYuJu(qsim_BiaoGe, shuJiBiaoTou(), q, true);
    zhengLiShiTu();
}

} // namespace liebiao
