#pragma once
// Dated backups kept without being asked: after the first login of a day and before every
// import and reset.
#include "database.h"

#include <QString>

namespace beifen {

// The folder "墨舟-ink-skiff-备份" in the documents folder.
QString beiFenMuLu();
// How many dated backups are kept: the key "keepBackups" of the settings file, else 30.
int baoLiuShu();

// Writes a snapshot of the live file as "墨舟-ink-skiff-yyyy-MM-dd-HHmmss.dat" into the
// backup folder (created when missing) and removes the oldest beyond baoLiuShu().
// Nothing is written while there is no live file.
store::JieGuo xieBeiFen();
// Same, but only when the folder holds no backup of today yet.
store::JieGuo meiRiBeiFen();

}  // namespace beifen
