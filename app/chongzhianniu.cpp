/*
 * A push button that emits Send with a fixed string on a left double-click only.
 */
#include "chongzhianniu.h"

#include <QMouseEvent>

chongZhiAnNiu::chongZhiAnNiu(QWidget* parent) : QPushButton(parent)
{}

chongZhiAnNiu::~chongZhiAnNiu() = default;

void chongZhiAnNiu::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit Send(QStringLiteral("发送"));
}
