#pragma once
// Printouts about readers: library cards on an A4 sheet, and the overdue notices that a
// class teacher gets, one page per class, with the same spreadsheet as a file.
#include "duzhe.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QPrinter;
class QWidget;

namespace liebiaowenjian {

// Cards of 85.6 x 54 mm (a bank card's size), 2 x 5 on an A4 sheet with thin cutting lines:
// the name, the class (the kind when there is none), the card number as a Code 128 barcode
// and in text. False, with the barcode library's text, when a card cannot be encoded.
constexpr int KA_LIE = 2;
constexpr int KA_HANG = 5;
constexpr int KA_SHU = KA_LIE * KA_HANG;
bool huaDuZheKa(QPrinter* p, const QVector<duzhe::DuZhe>& duZhe, QString* cuoWu);

// The overdue loans of one class, rows of duzhe::yuQiTongZhi by pupil.
struct TongZhiBan {
    QString banJi;
    QVector<QStringList> hang;
};
QVector<TongZhiBan> fenBan(const store::HangJi& hang);
// The columns of a notice, and of its spreadsheet (which puts 班级 first).
const QStringList& tongZhiBiaoTou();  // 学生 卡号 书名 应还日期 逾期天数
// Every class on a page of its own (more when its list is long): title, date, the table.
void huaYuQiTongZhi(QPrinter* p, const QVector<TongZhiBan>& ban);

}  // namespace liebiaowenjian

namespace beifen {

// The 在用 readers of class `banJi` (every reader in use when empty), in card order.
store::JieGuo banJiDuZhe(const QString& banJi, QVector<duzhe::DuZhe>* duZhe);
// Print preview of the cards of `duZhe`; a prompt when there is none or one cannot be encoded.
void daYinDuZheKa(QWidget* fu, const QVector<duzhe::DuZhe>& duZhe);
// Print preview of the overdue notices of class `banJi` (every class when empty).
void daYinYuQiTongZhi(QWidget* fu, const QString& banJi);
// The same notices as a spreadsheet, through the save dialog and the rules of every output.
void daoChuYuQiTongZhi(QWidget* fu, const QString& banJi);

}  // namespace beifen
