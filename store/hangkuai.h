#pragma once
// The rows of a listing held compactly: every row is one record of UTF-8 texts in a single
// block, each text behind its length, so a listing costs about what its texts take as UTF-8
// plus four bytes a row, with no object per cell or per row.
#include <QByteArray>
#include <QString>
#include <QVector>

namespace store {

class HangKuai
{
public:
    explicit HangKuai(int lieShu = 0) : lieShu_(lieShu) {}

    int lieShu() const { return lieShu_; }
    int hangShu() const { return hang_.size(); }

    // Appends a row of lieShu() cells: UTF-8 bytes and their lengths (a null pointer is the
    // empty text).
    void jiaHang(const char* const* zi, const int* chang) { hang_.append(xinJiLu(zi, chang)); }
    // The same from texts.
    void jiaHang(const QString* wenBen) { hang_.append(xinJiLu(wenBen)); }

    // A record of the row's texts at the end of the block, not yet in the row order; its
    // position goes into hang() (a record's bytes are never moved once written).
    quint32 xinJiLu(const char* const* zi, const int* chang);
    quint32 xinJiLu(const QString* wenBen);
    // Row `r`'s record is about to be replaced or dropped: its bytes become dead weight. Called
    // before the new record is written, since it may pack the block (and move every record).
    void fangQi(int r);

    // The record of each row, in the listing's order: sorting permutes it, an update in place
    // inserts, replaces or removes one entry.
    QVector<quint32>& hang() { return hang_; }
    const QVector<quint32>& hang() const { return hang_; }

    // Cell `c` of the record at `jiLu`: its bytes and length.
    const char* ziJie(quint32 jiLu, int c, int* chang) const;
    QString wenBen(int r, int c) const;
    QByteArray utf8(int r, int c) const;

    // Gives back the space the block grew ahead, once filled; packs the block again once
    // replaced records make up half of it.
    void shouJin();
    // Bytes held, the unused capacity included.
    qint64 zhanYong() const;

private:
    quint32 kaiShiJiLu();
    void xieChang(int n);

    int lieShu_ = 0;
    QByteArray zi_;
    QVector<quint32> hang_;
    qint64 feiQi_ = 0;  // bytes of records no row uses any more
};

}  // namespace store
