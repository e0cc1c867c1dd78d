#pragma once
// A chart of the statistics page drawn with Qt Charts, in the program's CJK font, for the
// panel, the image exports and the report alike.
#include "tongjishuju.h"

#include <QFont>
#include <QImage>
#include <QString>

class QPainter;
class QRectF;

namespace QtCharts {
class QChart;
}

namespace tongjiye {

// The CJK font the program ships with (fonts-wqy-microhei) at `dian` points; the
// application's font where it is missing. The charts' own default ("arial") has no Chinese.
QFont ziTi(qreal dian, bool cu = false);

// A new chart of `b`, not animated (an image taken at once shows its final state).
QtCharts::QChart* xinTuBiao(const TuBiao& b);

// `b` drawn into `qu` of `p`, as vectors where `p` paints on a PDF or SVG.
void huaTuBiao(QPainter* p, const TuBiao& b, const QRectF& qu);
// `b` as a picture of `kuan` × `gao` pixels on white.
QImage tuXiang(const TuBiao& b, int kuan = 1000, int gao = 600);

// Writes `b` to `lu` as PNG, or as SVG when `lu` ends in ".svg", replacing the file only once
// it is whole. False with the reason in `cuoWu`.
bool xieTuBiao(const QString& lu, const TuBiao& b, QString* cuoWu);

}  // namespace tongjiye
