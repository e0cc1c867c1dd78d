#pragma once
// Drawing the central table and book labels onto a printer (or a PDF printer).
#include "biaogeneirong.h"

#include <QFont>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;
class QRectF;

namespace liebiaowenjian {

// Portrait, or landscape when the columns at their natural width need it.
void sheZhiFangXiang(QPrinter* p, const BiaoGeNeiRong& n);
// Pages with the title, the print date and "第 i 页，共 N 页"; the header row on every page.
void huaBiaoGe(QPrinter* p, const QString& biaoTi, const BiaoGeNeiRong& n);

// An A4 sheet of 3 x 8 labels of 70 x 37 mm.
constexpr int BIAO_QIAN_LIE = 3;
constexpr int BIAO_QIAN_HANG = 8;
constexpr int BIAO_QIAN_SHU = BIAO_QIAN_LIE * BIAO_QIAN_HANG;
void sheZhiBiaoQianZhi(QPrinter* p);
// One label per book, from position `qiShi` (1 = top left, row by row) of the first
// sheet: the title shortened to fit, a Code 128 barcode of the id and the id.
// False, with the barcode library's text, when an id cannot be encoded.
bool huaBiaoQian(QPrinter* p, const QStringList& id, const QStringList& shuMing, int qiShi, QString* cuoWu);
// The same sheet as spine labels: the call number `suoShuHao` in large type on top (left blank
// for a book without one), the title shortened to fit, the barcode of the id and the id.
bool huaShuJiBiaoQian(QPrinter* p, const QStringList& id, const QStringList& shuMing, const QStringList& suoShuHao,
                      int qiShi, QString* cuoWu);

// A Code 128 barcode of `shuJu` in black, centred in `qu` of a device with `mm` pixels per
// millimetre: modules up to 0.5 mm wide, a quiet zone of ten modules on both sides. False,
// with the barcode library's text, when `shuJu` cannot be encoded (nothing drawn).
bool huaTiaoMa(QPainter& hua, double mm, const QRectF& qu, const QString& shuJu, QString* cuoWu);
// The same font every printout of the program uses, at `dian` points on `d`.
QFont ziTi(QPaintDevice* d, double dian, bool cu = false);

}  // namespace liebiaowenjian
