#pragma once
// A class list read from a CSV or xlsx file: columns 姓名 and 班级, optionally 卡号 and 类别,
// by the labels of the first row in any order. The register's own check (duzhe::jianChaDaoRu)
// says which rows cannot be added.
#include "duzhe.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace mingdan {

struct MingDan {
    QString cuoWu;                     // set when the file as a whole cannot be used
    QVector<duzhe::DaoRuHang> hang;    // every row that is not blank, in file order
    QVector<int> hangHao;              // the row of the file each one came from (header: 1)
};

// The rows of the first worksheet of an xlsx file, or of a CSV file (UTF-8 with or without a
// byte-order mark, else GB18030), by the file's suffix.
MingDan duWenJian(const QString& luJing);
MingDan duCsv(const QByteArray& yuan);
MingDan duXlsx(const QString& luJing);
// Records (the first one the header) to rows.
MingDan zhengLi(const QVector<QStringList>& jiLu);

}  // namespace mingdan
