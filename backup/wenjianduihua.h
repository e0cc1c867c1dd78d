#pragma once
// The two file dialogs of backup and import, behind replaceable pointers so that
// tests can hand in exact path spellings that a dialog would tidy up.
#include <QFileDialog>
#include <QString>

class QWidget;

namespace beifen {

// Modal save dialog; the empty text when cancelled.
using BaoCunDuiHua = QString (*)(QWidget* fu, const QString& biaoTi, const QString& moRen, const QString& guoLv,
                                 QFileDialog::Options xuanXiang);
// Modal open dialog in detail view; the selected file, or the empty text when cancelled.
using DaKaiDuiHua = QString (*)(QWidget* fu, const QString& biaoTi, const QString& muLu, const QString& guoLv);

QString zhenBaoCunDuiHua(QWidget* fu, const QString& biaoTi, const QString& moRen, const QString& guoLv,
                         QFileDialog::Options xuanXiang);
QString zhenDaKaiDuiHua(QWidget* fu, const QString& biaoTi, const QString& muLu, const QString& guoLv);

extern BaoCunDuiHua baoCunDuiHua;  // zhenBaoCunDuiHua unless replaced
extern DaKaiDuiHua daKaiDuiHua;    // zhenDaKaiDuiHua unless replaced

}  // namespace beifen
