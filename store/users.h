#pragma once
#include "listing.h"

#include "database.h"

#include <QString>

// Statements on users. Plain values in; rows or a result with the driver's text out.
namespace yonghu {

using XieJieGuo = store::XieJieGuo;

struct DengLuJieGuo {
    bool duChengGong = false;  // false: the read failed, cuoWu holds the driver text
    QString cuoWu;
    bool tongGuo = false;      // a row has this exact name and its password matches
    QString leiXing;           // that row's type (the first such row SQLite returns)
};
// Looks the name up by the password rule. A matching clear password from an older file is
// replaced by its hash at once; when that write fails the login still passes.
DengLuJieGuo dengLu(const QString& ming, const QString& miMa);

// All users in id order as (id, user, leiXing).
HangJi suoYou();

// Users whose id, user or leiXing is LIKE %t% (t bound; "%" and "_" stay wildcards),
// in id order as (id, user, leiXing). The password is never searched.
HangJi moHuChaXun(const QString& t, bool* ok = nullptr);

// Fills the central model with all users: four columns with the mask for "admin",
// three for everyone else. Raises the fill guard.
void tianChongYongHu();
// Same layout for rows already read (id, user, leiXing).
void tianChongYongHu(const HangJi& hang);

// A row has exactly this name (case and spaces count).
bool mingCunZai(const QString& ming);
bool idCunZai(qlonglong id);
// False when no row has this id; the value of a NULL cell is the empty text.
bool duYongHu(qlonglong id, QString* ming);
bool duLeiXing(qlonglong id, QString* leiXing);

// Writes. Every password is stored hashed.
XieJieGuo zengJia(const QString& ming, const QString& miMa, const QString& leiXing);
// Deletes the row and sets the users sequence back to the highest remaining id, together.
XieJieGuo shanChu(qlonglong id);
XieJieGuo xiuGai(qlonglong id, const QString& ming, const QString& miMa, const QString& leiXing);
// Only the password of the built-in administrator (id 1) can change.
XieJieGuo xiuGaiChaoJiMiMa(const QString& miMa);

} // namespace yonghu
