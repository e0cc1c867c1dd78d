#pragma once
// Safety copies of a server's catalogue, kept on the server itself so that every desk can
// restore them: the database file written before an import or a reset replaced the shared
// rows, with the server's time, the kind and the administrator who did it.
#include "database.h"

#include <QFileDevice>
#include <QVector>

namespace store {

inline const QString DAO_RU_QIAN = QStringLiteral("导入前");
inline const QString CHONG_ZHI_QIAN = QStringLiteral("重置前");
// The newest copies kept; an older one goes when a new one comes.
constexpr int AN_QUAN_FU_BEN_SHU = 10;

// Stores the bytes of the database file `wenJian` as a copy of kind `zhongLei`.
JieGuo cunAnQuanFuBen(const QString& wenJian, const QString& zhongLei, const QString& caoZuoRen);

struct AnQuanFuBen {
    Id id = 0;
    QString shiJian;  // the server's time, "yyyy-MM-dd hh:mm:ss"
    QString zhongLei;
    QString caoZuoRen;
    qlonglong daXiao = 0;  // bytes
};
struct AnQuanFuBenJieGuo : JieGuo {
    QVector<AnQuanFuBen> fuBen;  // newest first
};
AnQuanFuBenJieGuo anQuanFuBenLieBiao();

// Writes the bytes of copy `id` to `mu`; fails when no such copy is stored.
JieGuo quChuAnQuanFuBen(Id id, QFileDevice& mu);

}  // namespace store
