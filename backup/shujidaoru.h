#pragma once
// Books read from a CSV file, checked row by row before anything is written.
#include "books.h"
#include "guancang.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVector>

namespace liebiaowenjian {

struct DaoRuHang {
    int hangHao = 0;  // line of the file where the row starts (the header is line 1)
    shuji::ShuJi shu;
    QString wenTi;  // empty for a row that can be added (or, with gengXin, written)
    // The optional columns 索书号, 位置, 入藏日期 (guancang::wenJianBiaoQian()).
    guancang::GuanCang guanCang;
    // A book of the catalogue by its title: only its holdings are written, from the non-empty
    // cells of those columns.
    bool gengXin = false;
    bool youGuanCang() const;
};

struct DaoRuJieXi {
    QString cuoWu;   // set when the file as a whole cannot be used
    QString bianMa;  // "UTF-8" or "GB18030"
    QVector<DaoRuHang> hang;
    int haoHang() const;  // rows without a problem
};

// Valid UTF-8 (with or without a byte-order mark) is read as such, anything else as
// GB18030, the default of spreadsheet programs on Chinese systems.
QString jieMa(const QByteArray& yuan, QString* bianMa);

// Columns by the labels of the book fields (书名, 作者, ISBN ... 备注; any order, missing
// ones empty, others such as ID ignored), each checked by its field's rules, and the optional
// holdings columns. `yiYou` holds the titles already in the catalogue: such a row is refused,
// unless it carries holdings, which then go to that book.
DaoRuJieXi jieXi(const QByteArray& yuan, const QSet<QString>& yiYou);

}  // namespace liebiaowenjian
