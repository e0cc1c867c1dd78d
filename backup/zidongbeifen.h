#pragma once
// Dated backups kept without being asked: after the first login of a day and before every
// import and reset.
#include "database.h"

#include <QString>

class QWidget;

namespace beifen {

// The folder "墨舟-ink-skiff-备份" in the documents folder.
QString beiFenMuLu();
// How many dated backups are kept: the key "keepBackups" of the settings file, else 30.
int baoLiuShu();

struct BeiFenJieGuo : store::JieGuo {
    QString luJing;  // the backup written (the damaged copy when sunHuai)
    // The copy did not pass the check of an import: it was kept apart under luJing, counts
    // for nothing and removed no other backup. It is a failure (ShiBai).
    bool sunHuai = false;
    QString zuiXinHao;  // then: the newest backup that counts, empty when there is none
    // The backup is written, but rotation could not leave baoLiuShu() of them (the names and
    // reasons, for the status bar); empty when it could.
    QString lunHuan;
};

// Writes a snapshot of the live file as "墨舟-ink-skiff-yyyy-MM-dd-HHmmss.dat" into the
// backup folder (created when missing, private to the user). Only a copy that passes the
// check of an import gets that name; one that does not is kept as "…-损坏.dat". Then the
// oldest beyond baoLiuShu() are removed, by the age of the files, never the one just written.
// Nothing is written while there is no live file.
BeiFenJieGuo xieBeiFen();
// Same, but only when the folder holds no backup of today yet.
BeiFenJieGuo meiRiBeiFen();
// Either of the two off the window's thread, with a progress dialog when it takes long (a
// large file); no cancel: an import or a reset waits for its backup.
BeiFenJieGuo houTaiBeiFen(QWidget* fu, bool meiRi);

}  // namespace beifen
