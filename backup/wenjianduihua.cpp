/*
 * Supplies the real dialogs behind the replaceable pointers: the save dialog through the static
 * helper, and the open dialog built by hand so that its view mode can be set.
 */
#include "wenjianduihua.h"

namespace beifen {

QString zhenBaoCunDuiHua(QWidget* fu, const QString& biaoTi, const QString& moRen, const QString& guoLv,
                         QFileDialog::Options xuanXiang)
{
    return QFileDialog::getSaveFileName(fu, biaoTi, moRen, guoLv, nullptr, xuanXiang);
}

QString zhenDaKaiDuiHua(QWidget* fu, const QString& biaoTi, const QString& muLu, const QString& guoLv)
{
    QFileDialog duiHua(fu);
    duiHua.setWindowTitle(biaoTi);
    duiHua.setDirectory(muLu);
    duiHua.setNameFilter(guoLv);
    duiHua.setViewMode(QFileDialog::Detail);
    if (duiHua.exec() != QDialog::Accepted)
        return QString();
    // value(0) yields the empty text should the selection list be empty.
    return duiHua.selectedFiles().value(0);
}

BaoCunDuiHua baoCunDuiHua = zhenBaoCunDuiHua;
DaKaiDuiHua daKaiDuiHua = zhenDaKaiDuiHua;

}  // namespace beifen
