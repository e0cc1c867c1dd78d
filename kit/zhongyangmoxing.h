#pragma once
// The model behind the central view (qsim_BiaoGe). A listing is one compact block of UTF-8
// rows (store::HangKuai), so a row costs about its texts and a view asks only for the rows it
// paints. It keeps the record of what it lists, sorts by a column (numbers and dates by
// value), and takes single rows in place after a write.
#include "biaoge.h"

#include <QAbstractTableModel>
#include <QStringList>

class ZhongYangMoXing final : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ZhongYangMoXing(QObject* parent = nullptr);

    int rowCount(const QModelIndex& fu = QModelIndex()) const override;
    int columnCount(const QModelIndex& fu = QModelIndex()) const override;
    QVariant data(const QModelIndex& i, int role = Qt::DisplayRole) const override;
    // A text written by anyone but a fill: the row's record is written anew, dataChanged says
    // so (nothing happens for the text the cell already shows, as with a plain item).
    bool setData(const QModelIndex& i, const QVariant& zhi, int role = Qt::EditRole) override;
    QVariant headerData(int duan, Qt::Orientation fangXiang, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int duan, Qt::Orientation fangXiang, const QVariant& zhi, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    // By column `lie`; -1 keeps the order as it is. Ties stay in id order.
    void sort(int lie, Qt::SortOrder shunXu = Qt::AscendingOrder) override;

    // Rows, columns and header gone; it lists nothing.
    void clear();
    // Outside a fill these drop the record, as any change of the header does.
    void setHorizontalHeaderLabels(const QStringList& biaoTou);
    void setRowCount(int n);
    void appendRow(const QStringList& hang);

    // A new listing: header and rows, under the fill guard, in the order given (the listing's
    // own, unsorted). Rows of the listing are drawn red where column `hongLie` holds a text.
    void tianChong(const QStringList& biaoTou, store::HangKuai&& kuai, const liebiao::JiLu& jl, int hongLie = -1);
    // After a write of the row with this id: `xin` holds it as a fresh read gives it (no row
    // when it is gone). It replaces, enters or leaves the listing where the listing's order
    // (or the chosen sort) puts it, without listing the rest again.
    void gengXinHang(qlonglong id, const store::HangKuai& xin);
    // The row whose id column holds `id`, -1 when none does.
    int hangYouId(qlonglong id) const;

    int paiXuLie() const { return paiXuLie_; }
    // Bytes the listing holds (block, row order and header).
    qint64 zhanYong() const;

    liebiao::JiLu jiLu_;

private:
    void diuQi();
    QString ge(int r, int c) const;
    int idLie() const;
    bool qianYu(quint32 a, quint32 b) const;

    store::HangKuai kuai_;
    QStringList biaoTou_;
    int hongLie_ = -1;
    int paiXuLie_ = -1;
    Qt::SortOrder paiXuShunXu_ = Qt::AscendingOrder;
    bool tianChong_ = false;
};
