#pragma once
// File work of backup and import: whole-or-nothing copies, the same-file test and the
// check that a file is a database of this program.
#include <QString>

class QWidget;

namespace beifen {

// The previous live file, kept by every import in the documents folder.
QString baoLiuLuJing();
// The database as it was before the last reset, kept in the documents folder.
QString chongZhiQianLuJing();

// One spelling per file: symbolic links, ".." and doubled "/" resolved; for a file that
// does not exist yet, its folder is resolved and the name kept (a link to it is followed).
QString guiFanLuJing(const QString& luJing);
bool tongYiWenJian(const QString& a, const QString& b);

// Files no output of the program (export, spreadsheet, PDF, labels) may ever replace.
enum class BaoHu {
    Wu,            // none of them: the output may go there
    ShuJuKu,       // the live database file itself
    RiZhi,         // its -journal, -wal or -shm
    AnQuanFuBen,   // a safety copy kept by import or reset, or one of its companions
    ZiDongBeiFen,  // the dated-backup folder or anything in it
};
// Which of them `lu` is, by any spelling: symbolic links (to the file, to a folder on the
// way, or to a file not created yet), ".", "..", doubled "/", and for existing files another
// name of the same file or folder. On a server the live file's path counts all the same.
BaoHu baoHu(const QString& lu);

// Copies the regular file `yuan` to `mu` through a temporary file in mu's folder that
// replaces `mu` only once the whole copy is written; on failure `mu` keeps its bytes.
bool anQuanFuZhi(const QString& yuan, const QString& mu);

// Puts a copy of `xuanZe` in place of the live file, only when the copy is a sound database
// of this program without triggers, converted to rollback-journal mode first, its clear
// passwords hashed (behind a progress dialog over `fu` that can cancel the import). Closes
// shuJuKu, keeps the previous live file as the safety copy and removes a crash's journal or
// WAL before the rename. On failure the live file is left as it was. Choosing the live file
// itself changes nothing.
// On a server the file's rows replace the server's; the server's data as it was is kept on
// this desk and, for every desk, on the server, as a copy by `caoZuoRen`.
bool tiHuanShuJuKu(QWidget* fu, const QString& xuanZe, const QString& caoZuoRen = QString());
// On a server: puts the server's safety copy `id` back in the same way.
bool huiFuAnQuanFuBen(QWidget* fu, qlonglong id, const QString& caoZuoRen);

}  // namespace beifen
