/*
 * Serves the central table to views as a Qt table model, keeping rows as record handles in a block
 * (kuai_) and header texts in biaoTou_. tianChong swaps in a whole listing together with its
 * record jiLu_, which decides whether cells are editable and which column holds the id; any other
 * reset, column change or horizontal header change drops that record through diuQi. sort reorders
 * the handle vector by a key chosen from the column's name in the record (bytes, first number or
 * year-month-day), breaks ties by id, and moves persistent indexes with their records. gengXinHang
 * replaces, adds or removes one row by id and places it where the current order puts it, using
 * qianYu, which must rank rows exactly as sort's comparator does. While the model writes its own
 * cells, the global zhengZaiTianChong is 1.
 */
#include "zhongyangmoxing.h"

#include "quanju.h"

#include <QBrush>
#include <QHeaderView>
#include <QTableView>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// How a column's cells compare: as raw bytes, by their first number, or by year, month and day.
enum class LieLei { WenBen, ShuZi, RiQi };

// How a column sorts, by its name in the listing's record.
LieLei lieLei(const QString& ming)
{
    static const QSet<QString> shuZi{QStringLiteral("id"),          QStringLiteral("yeShu"),  QStringLiteral("jiaGe"),
                                     QStringLiteral("yuQiTianShu"), QStringLiteral("zaiJie"), QStringLiteral("jiLuShu")};
    static const QSet<QString> riQi{QStringLiteral("chuBanRiQi"), QStringLiteral("jieChuRiQi"),
                                    QStringLiteral("yingHuanRiQi"), QStringLiteral("guiHuanRiQi"),
                                    QStringLiteral("chuangJian")};
    if (shuZi.contains(ming))
        return LieLei::ShuZi;
    if (riQi.contains(ming))
        return LieLei::RiQi;
    return LieLei::WenBen;
}

// The value of a number typed by hand ("12.5", "¥12.5", "320页"): the first number in the text.
// A text without one sorts after every number.
bool shuZhi(const char* p, int n, double* zhi)
{
    int i = 0;
    // Skips to the first digit; a minus sign right before it makes the value negative. For example
    // "¥12.5" gives 12.5, "320页" gives 320 and "a-3" gives -3.
    while (i < n && !(p[i] >= '0' && p[i] <= '9'))
        ++i;
    if (i == n)
        return false;
    const bool fu = i > 0 && p[i - 1] == '-';
    double v = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i)
        v = v * 10 + (p[i] - '0');
    // A fraction is read only when a digit follows the dot, so "12." gives 12.
    if (i + 1 < n && p[i] == '.' && p[i + 1] >= '0' && p[i + 1] <= '9') {
        double bei = 0.1;
        for (++i; i < n && p[i] >= '0' && p[i] <= '9'; ++i, bei /= 10)
            v += (p[i] - '0') * bei;
    }
    *zhi = fu ? -v : v;
    return true;
}

// A date as year, month and day, whatever separates them ("2020-1-5", "2020/01/05",
// "2020年1月"): yyyymmdd. A text without a year sorts after every date.
bool riQiZhi(const char* p, int n, double* zhi)
{
    // Reads at most three runs of digits, and a missing month or day counts as 0. For example
    // "2020/01/05" gives 20200105, "2020年1月" gives 20200100, and "1-2-3-4" stops after 3.
    int bu[3] = {0, 0, 0};
    int k = 0;
    for (int i = 0; i < n && k < 3;) {
        if (p[i] >= '0' && p[i] <= '9') {
            int v = 0;
            for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i)
                v = v * 10 + (p[i] - '0');
            bu[k++] = v;
        } else {
            ++i;
        }
    }
    if (k == 0)
        return false;
    *zhi = double(bu[0]) * 10000 + bu[1] * 100 + bu[2];
    return true;
}

bool jianZhi(LieLei l, const char* p, int n, double* zhi)
{
    // Anything that is not a number column is read as a date here; both callers only call this for
    // non-text columns.
    return l == LieLei::ShuZi ? shuZhi(p, n, zhi) : riQiZhi(p, n, zhi);
}

int ziJieBi(const char* a, int na, const char* b, int nb)
{
    // UTF-8 bytes compare as their code points do.
    const int r = std::memcmp(a, b, size_t(qMin(na, nb)));
    // When one text is a prefix of the other, the shorter one comes first, so "ab" sorts before
    // "abc".
    return r != 0 ? r : (na < nb ? -1 : na > nb ? 1 : 0);
}

}  // namespace

ZhongYangMoXing::ZhongYangMoXing(QObject* parent) : QAbstractTableModel(parent)
{
    // Emptying the model, or changing its header or columns by any other means than a fill,
    // drops the record, so it never outlives what it describes.
    connect(this, &QAbstractItemModel::modelReset, this, &ZhongYangMoXing::diuQi);
    connect(this, &QAbstractItemModel::columnsInserted, this, &ZhongYangMoXing::diuQi);
    connect(this, &QAbstractItemModel::columnsRemoved, this, &ZhongYangMoXing::diuQi);
    // Changes to the row headers keep the record.
    connect(this, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
        if (o == Qt::Horizontal)
            diuQi();
    });
}

namespace {

// A new listing comes in its own order: the central view's header shows no sort.
void qingPaiXuBiaoZhi(const QAbstractItemModel* m)
{
    // Acts only when the central view shows this very model and has a sort indicator.
    if (qtv_BiaoGe && qtv_BiaoGe->model() == m && qtv_BiaoGe->horizontalHeader()->sortIndicatorSection() >= 0)
        qtv_BiaoGe->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

}  // namespace

void ZhongYangMoXing::diuQi()
{
    // During a fill the record is set only after the reset and header signals have fired, so these
    // drops are skipped.
    if (!tianChong_)
        jiLu_ = liebiao::JiLu();
}

int ZhongYangMoXing::rowCount(const QModelIndex& fu) const
{
    // The table is flat, so a valid parent has no children.
    return fu.isValid() ? 0 : kuai_.hangShu();
}

int ZhongYangMoXing::columnCount(const QModelIndex& fu) const
{
    return fu.isValid() ? 0 : biaoTou_.size();
}

QString ZhongYangMoXing::ge(int r, int c) const
{
    return kuai_.wenBen(r, c);
}

QVariant ZhongYangMoXing::data(const QModelIndex& i, int role) const
{
    if (!i.isValid() || i.row() >= kuai_.hangShu() || i.column() >= biaoTou_.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return ge(i.row(), i.column());
    case Qt::ForegroundRole:
        // hongLie_ is -1 when no column marks rows. A row is red when its cell in that column has
        // any bytes at all, whatever they say.
        if (hongLie_ >= 0) {
            int n = 0;
            kuai_.ziJie(kuai_.hang().at(i.row()), hongLie_, &n);
            if (n > 0)
                return QBrush(Qt::red);
        }
        return QVariant();
    default:
        return QVariant();
    }
}

bool ZhongYangMoXing::setData(const QModelIndex& i, const QVariant& zhi, int role)
{
    if (!i.isValid() || i.row() >= kuai_.hangShu() || i.column() >= biaoTou_.size()
        || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    const QString xin = zhi.toString();
    const int r = i.row();
    // The block holds whole rows as records, so the row is copied as texts, one cell is changed,
    // and the row's slot is pointed at a newly made record after fangQi gives up the old one.
    QVector<QString> hang(biaoTou_.size());
    for (int c = 0; c < hang.size(); ++c)
        hang[c] = ge(r, c);
    // The same text given as a QString returns true with no signal. Any other type, such as
    // QVariant(5) on a cell holding "5", is still written and signalled.
    if (hang[i.column()] == xin && zhi.userType() == QMetaType::QString)
        return true;  // unchanged: no signal, as for a plain item
    hang[i.column()] = xin;
    kuai_.fangQi(r);
    kuai_.hang()[r] = kuai_.xinJiLu(hang.constData());
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant ZhongYangMoXing::headerData(int duan, Qt::Orientation fangXiang, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QAbstractTableModel::headerData(duan, fangXiang, role);
    if (fangXiang == Qt::Vertical)
        return duan >= 0 && duan < kuai_.hangShu() ? QVariant(duan + 1) : QVariant();
    return duan >= 0 && duan < biaoTou_.size() ? QVariant(biaoTou_.at(duan)) : QVariant();
}

bool ZhongYangMoXing::setHeaderData(int duan, Qt::Orientation fangXiang, const QVariant& zhi, int role)
{
    if (fangXiang != Qt::Horizontal || duan < 0 || duan >= biaoTou_.size()
        || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    biaoTou_[duan] = zhi.toString();
    emit headerDataChanged(Qt::Horizontal, duan, duan);
    return true;
}

Qt::ItemFlags ZhongYangMoXing::flags(const QModelIndex& i) const
{
    if (!i.isValid())
        return Qt::ItemIsDropEnabled;
    // What a plain item offers; a cell is editable only while the listing is a stored table.
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (jiLu_.cunChu())
        f |= Qt::ItemIsEditable;
    return f;
}

int ZhongYangMoXing::idLie() const
{
    return jiLu_.lieHao(QStringLiteral("id"));
}

int ZhongYangMoXing::hangYouId(qlonglong id) const
{
    const int lie = idLie();
    if (lie < 0)
        return -1;
    // The id's decimal bytes are compared exactly, so a cell holding "007" does not match 7. The
    // scan is linear and the first match wins.
    const QByteArray z = QByteArray::number(id);
    for (int r = 0; r < kuai_.hangShu(); ++r) {
        int n = 0;
        const char* p = kuai_.ziJie(kuai_.hang().at(r), lie, &n);
        if (n == z.size() && std::memcmp(p, z.constData(), size_t(n)) == 0)
            return r;
    }
    return -1;
}

// Whether record `a` comes before record `b` in the listing as it is ordered now: by the chosen
// column, ties (and an unsorted listing) by id.
bool ZhongYangMoXing::qianYu(quint32 a, quint32 b) const
{
    // qianYu works each key out per call, with the same rules as sort's comparator. gengXinHang's
    // binary search depends on both giving the same order.
    if (paiXuLie_ >= 0) {
        int na = 0, nb = 0;
        const char* pa = kuai_.ziJie(a, paiXuLie_, &na);
        const char* pb = kuai_.ziJie(b, paiXuLie_, &nb);
        const LieLei l = lieLei(jiLu_.lie.value(paiXuLie_));
        int bi = 0;
        if (l == LieLei::WenBen) {
            bi = ziJieBi(pa, na, pb, nb);
        } else {
            double va = 0, vb = 0;
            const bool ya = jianZhi(l, pa, na, &va), yb = jianZhi(l, pb, nb, &vb);
            bi = ya && yb ? (va < vb ? -1 : va > vb ? 1 : 0) : ya ? -1 : yb ? 1 : 0;
            if (ya != yb)
                return ya;  // texts without a value stay last in either order
        }
        // When the chosen column ties, the id decides.
        if (bi != 0)
            return paiXuShunXu_ == Qt::AscendingOrder ? bi < 0 : bi > 0;
    }
    const int lie = idLie();
    // Without an id column, the handle order breaks ties, as in sort.
    if (lie < 0)
        return a < b;
    int na = 0, nb = 0;
    const char* pa = kuai_.ziJie(a, lie, &na);
    const char* pb = kuai_.ziJie(b, lie, &nb);
    double va = 0, vb = 0;
    // The results are ignored, so an id with no digits counts as 0.
    shuZhi(pa, na, &va);
    shuZhi(pb, nb, &vb);
    return va < vb;
}

void ZhongYangMoXing::sort(int lie, Qt::SortOrder shunXu)
{
    // A column out of range, or the same column and order again, does nothing and emits no
    // signals.
    if (lie < 0 || lie >= biaoTou_.size() || (lie == paiXuLie_ && shunXu == paiXuShunXu_))
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes, such as the selection and the current cell, are remembered by record
    // handle rather than by row, so they follow their records to the new rows.
    const QModelIndexList jiu = persistentIndexList();
    QVector<quint32> jiLuJiu;
    jiLuJiu.reserve(jiu.size());
    for (const QModelIndex& i : jiu)
        jiLuJiu << kuai_.hang().at(i.row());

    paiXuLie_ = lie;
    paiXuShunXu_ = shunXu;
    QVector<quint32>& h = kuai_.hang();
    const LieLei l = lieLei(jiLu_.lie.value(lie));
    // Each row's key is worked out once, not once per comparison: a text's bytes where they
    // lie in the block, a number's or a date's value.
    struct Jian {
        const char* zi;
        int chang;
        bool you;
        double zhi;
        double id;
        quint32 jiLu;
    };
    const int il = idLie();
    std::vector<Jian> j;
    j.reserve(size_t(h.size()));
    for (quint32 p : std::as_const(h)) {
        // you starts as true, so a text column never splits its rows into those with a value and
        // those without.
        Jian k{nullptr, 0, true, 0, 0, p};
        k.zi = kuai_.ziJie(p, lie, &k.chang);
        if (l != LieLei::WenBen)
            k.you = jianZhi(l, k.zi, k.chang, &k.zhi);
        if (il >= 0) {
            int n = 0;
            const char* z = kuai_.ziJie(p, il, &n);
            shuZhi(z, n, &k.id);
        }
        j.push_back(k);
    }
    const bool sheng = shunXu == Qt::AscendingOrder;
    const bool wenBen = l == LieLei::WenBen;
    // Rows whose key has no value stay last in both directions. For example, on jiaGe the cells
    // "3", "12.5" and "无" sort as 3, 12.5, 无 ascending and as 12.5, 3, 无 descending.
    std::stable_sort(j.begin(), j.end(), [&](const Jian& a, const Jian& b) {
        if (a.you != b.you)
            return a.you;  // texts without a value stay last in either order
        int bi = 0;
        if (wenBen)
            bi = ziJieBi(a.zi, a.chang, b.zi, b.chang);
        else if (a.you)
            bi = a.zhi < b.zhi ? -1 : a.zhi > b.zhi ? 1 : 0;
        if (bi != 0)
            return sheng ? bi < 0 : bi > 0;
        // Equal keys fall back to the id, or to the handle when there is no id column.
        return il >= 0 ? a.id < b.id : a.jiLu < b.jiLu;
    });
    for (int r = 0; r < h.size(); ++r)
        h[r] = j[size_t(r)].jiLu;

    if (!jiu.isEmpty()) {
        // Maps each record handle to its row after sorting.
        QHash<quint32, int> weiZhi;
        for (int r = 0; r < h.size(); ++r)
            weiZhi.insert(h.at(r), r);
        QModelIndexList xin;
        for (int k = 0; k < jiu.size(); ++k)
            xin << index(weiZhi.value(jiLuJiu.at(k)), jiu.at(k).column());
        changePersistentIndexList(jiu, xin);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ZhongYangMoXing::clear()
{
    beginResetModel();
    // A fresh empty block with no columns; the record goes through modelReset and diuQi.
    kuai_ = store::HangKuai();
    biaoTou_.clear();
    hongLie_ = -1;
    paiXuLie_ = -1;
    endResetModel();
    qingPaiXuBiaoZhi(this);
}

void ZhongYangMoXing::setHorizontalHeaderLabels(const QStringList& biaoTou)
{
    // With the same count only the texts change and the rows are left as they are; the header
    // signal still drops the record.
    if (biaoTou.size() == biaoTou_.size()) {
        biaoTou_ = biaoTou;
        if (!biaoTou.isEmpty())
            emit headerDataChanged(Qt::Horizontal, 0, biaoTou.size() - 1);
        return;
    }
    // Other columns: the rows are written again with as many cells.
    store::HangKuai xin(biaoTou.size());
    QVector<QString> hang(biaoTou.size());
    for (int r = 0; r < kuai_.hangShu(); ++r) {
        for (int c = 0; c < hang.size(); ++c)
            hang[c] = c < biaoTou_.size() ? ge(r, c) : QString();
        xin.jiaHang(hang.constData());
    }
    const int jiuLie = biaoTou_.size();
    if (biaoTou.size() > jiuLie) {
        beginInsertColumns(QModelIndex(), jiuLie, biaoTou.size() - 1);
        kuai_ = std::move(xin);
        biaoTou_ = biaoTou;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), biaoTou.size(), jiuLie - 1);
        kuai_ = std::move(xin);
        biaoTou_ = biaoTou;
        endRemoveColumns();
    }
    // A full header signal is sent even with no columns; qMax turns the range into 0..0.
    emit headerDataChanged(Qt::Horizontal, 0, qMax(0, biaoTou.size() - 1));
}

void ZhongYangMoXing::setRowCount(int n)
{
    // New rows get empty cells. Shrinking drops the handles from row n onward.
    const int jiu = kuai_.hangShu();
    if (n > jiu) {
        beginInsertRows(QModelIndex(), jiu, n - 1);
        const QVector<QString> kong(biaoTou_.size());
        for (int r = jiu; r < n; ++r)
            kuai_.jiaHang(kong.constData());
        endInsertRows();
    } else if (n < jiu) {
        beginRemoveRows(QModelIndex(), n, jiu - 1);
        kuai_.hang().resize(n);
        endRemoveRows();
    }
}

void ZhongYangMoXing::appendRow(const QStringList& hang)
{
    // Values past the column count are ignored, and missing ones are empty because
    // QStringList::value returns an empty string.
    QVector<QString> h(biaoTou_.size());
    for (int c = 0; c < h.size(); ++c)
        h[c] = hang.value(c);
    const int r = kuai_.hangShu();
    beginInsertRows(QModelIndex(), r, r);
    kuai_.jiaHang(h.constData());
    endInsertRows();
}

void ZhongYangMoXing::tianChong(const QStringList& biaoTou, store::HangKuai&& kuai, const liebiao::JiLu& jl,
                                int hongLie)
{
    // Both flags are set before any signal, so diuQi and outside listeners reacting to the reset
    // see a fill in progress.
    zhengZaiTianChong = 1;
    tianChong_ = true;
    // Views that query the model during the reset see no record, so no cell is editable and there
    // is no id column until the listing is complete.
    jiLu_ = liebiao::JiLu();  // half a listing is none
    beginResetModel();
    kuai_ = std::move(kuai);
    kuai_.shouJin();
    biaoTou_ = biaoTou;
    hongLie_ = hongLie;
    // A new listing is unsorted, so the model's order state is cleared to match the cleared header
    // indicator.
    paiXuLie_ = -1;
    endResetModel();
    qingPaiXuBiaoZhi(this);
    emit headerDataChanged(Qt::Horizontal, 0, qMax(0, biaoTou_.size() - 1));
    // The record is set last, after modelReset and headerDataChanged have passed diuQi while it
    // was held off by tianChong_.
    jiLu_ = jl;
    tianChong_ = false;
    zhengZaiTianChong = -1;
}

void ZhongYangMoXing::gengXinHang(qlonglong id, const store::HangKuai& xin)
{
    zhengZaiTianChong = 1;
    const int jiu = hangYouId(id);
    // The new row counts only when it has at least one row and the same column count. Otherwise a
    // known id is just removed, and an unknown id changes nothing.
    const bool you = xin.hangShu() > 0 && xin.lieShu() == biaoTou_.size();
    // upper_bound with qianYu gives the row where p goes after any equal rows; this holds only
    // because the rows are already in qianYu's order.
    auto weiZhi = [this](quint32 p) {
        const QVector<quint32>& hang = kuai_.hang();
        return int(std::upper_bound(hang.begin(), hang.end(), p, [this](quint32 a, quint32 b) { return qianYu(a, b); })
                   - hang.begin());
    };
    // The old record is given up before the new one is made.
    if (jiu >= 0)
        kuai_.fangQi(jiu);
    quint32 p = 0;
    if (you) {
        QVector<QString> h(biaoTou_.size());
        for (int c = 0; c < h.size(); ++c)
            h[c] = xin.wenBen(0, c);
        p = kuai_.xinJiLu(h.constData());
    }
    if (jiu >= 0 && you) {
        // Where the row belongs with its new values, the others as they are.
        const quint32 jiuJiLu = kuai_.hang().at(jiu);
        kuai_.hang().remove(jiu);
        const int r = weiZhi(p);
        kuai_.hang().insert(jiu, jiuJiLu);
        if (r == jiu) {
            // Same place: the row keeps its selection and the view repaints one row.
            kuai_.hang()[jiu] = p;
            emit dataChanged(index(jiu, 0), index(jiu, biaoTou_.size() - 1), {Qt::DisplayRole, Qt::EditRole});
            zhengZaiTianChong = -1;
            return;
        }
    }
    // A moved row, a removed id or a new id (jiu < 0) goes through separate remove and insert
    // signals, so views drop that row's selection.
    if (jiu >= 0) {
        beginRemoveRows(QModelIndex(), jiu, jiu);
        kuai_.hang().remove(jiu);
        endRemoveRows();
    }
    if (you) {
        const int r = weiZhi(p);
        beginInsertRows(QModelIndex(), r, r);
        kuai_.hang().insert(r, p);
        endInsertRows();
    }
    zhengZaiTianChong = -1;
}

qint64 ZhongYangMoXing::zhanYong() const
{
    // Header texts add two bytes per UTF-16 unit.
    qint64 n = kuai_.zhanYong();
    for (const QString& t : biaoTou_)
        n += t.size() * 2;
    return n;
}
