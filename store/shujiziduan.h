#pragma once
// The fields of a book, in one table. The statements, the schema, the headers, the forms, the
// CSV import and the cell edits are all built from it and find a field by its column name, so a
// new field is one row here and one member of ShuJi, plus the code that uses it in particular.
#include <QString>
#include <QStringList>
#include <QVector>

namespace shuji {

// The stored values of a book besides its id.
struct ShuJi {
    QString shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi, zhuangTai, jieYueReng, beiZhu;
};

// The rules that set a field apart from plain text.
enum class ZiDuanLei {
    ShuMing,    // the title: never empty, and no two books share one (checked inside each write)
    WenBen,     // plain text
    ZhuangTai,  // one of keXuan; the book's loan record follows it
    JieYueRen,  // the borrower; the book's loan record follows it
    BeiZhu,     // the remark: lines of text
};

struct ZiDuan {
    QString ming;      // column of shuJi
    QString biaoQian;  // as headers, forms, confirmations and CSV files name it
    // Characters a form, a cell edit or an import accepts: the width the file's schema declares.
    int zuiChang = 0;
    ZiDuanLei lei = ZiDuanLei::WenBen;
    QStringList keXuan;             // the only values it takes (the first by default); empty: any text
    QString ShuJi::*zhi = nullptr;  // where a ShuJi keeps it
};

// Every field, in listing order.
const QVector<ZiDuan>& ziDuan();
// The field stored in column `ming` (spelled as in the table); null for any other name, the id's
// included.
const ZiDuan* zhaoZiDuan(const QString& ming);

// The columns of a book listing: "id", then every field.
const QStringList& lieBiaoLie();
// The header of a book listing: "ID", then every field's label.
const QStringList& biaoTou();

// The table as a new database file declares it (these texts stay in the file and are compared
// with those of older files), and as a server gets it when it is missing.
QString jianBiaoWenJian();
QString jianBiaoFuWuQi();

}  // namespace shuji
