#pragma once
// Where an output of the program (database export, spreadsheet, PDF, labels) may be written:
// never over the database, its journal, its safety copies or the dated backups, and over an
// existing file only when the user said so for that very name.
#include <QString>

class QWidget;

namespace beifen {

// `xuanZe` is the name the save dialog returned, `mu` the file that will be written: xuanZe
// with the suffix the program appended, or xuanZe itself. Refuses with a prompt when either
// names a file that must never be replaced. Asks once before an existing `mu` is replaced
// when the dialog saw another name. True when the output may go ahead.
bool keYiXieRu(QWidget* fu, const QString& xuanZe, const QString& mu);

// Just before an output is written into the folder of `mu`: removes what killed exports left
// there and remembers the folder, so that the next start removes such leftovers too.
void zhunBeiXieRu(const QString& mu);

// At start: the same in the folders that the last exports wrote to.
void qingLiDaoChuMuLu();

}  // namespace beifen
