#pragma once
#include "database.h"

#include <QString>

// Statements on users. Plain values in; rows, values or an outcome with the driver's text out.
namespace yonghu {

using store::Id;

struct DengLuJieGuo : store::JieGuo {
    bool tongGuo = false;  // a row has this exact name and its password matches
    QString leiXing;       // that row's type (the first such row SQLite returns)
};
// Looks the name up by the password rule; ShiBai when the read failed. An unknown
// name costs the same check as a known one. A matching clear password from an older file is
// replaced by its hash at once; when that write fails the login still passes.
DengLuJieGuo dengLu(const QString& ming, const QString& miMa);

// All users in id order as (id, user, leiXing).
store::HangJieGuo suoYou();
// Users whose id, user or leiXing is LIKE %t% (t bound; "%" and "_" stay wildcards),
// in id order as (id, user, leiXing). The password is never searched.
store::HangJieGuo moHuChaXun(const QString& t);

// Whether a row has exactly this name (case and spaces count): youHang.
store::ZhiJieGuo mingCunZai(const QString& ming);
store::ZhiJieGuo idCunZai(Id id);

struct YongHu {
    QString ming;
    QString leiXing;
};
struct DuYongHuJieGuo : store::JieGuo {
    bool youHang = false;
    YongHu yongHu;  // NULL cells read as the empty text
};
DuYongHuJieGuo duQu(Id id);

// Writes. Every password is stored hashed. A name is checked inside the write as well, so of
// two desks giving one name only one succeeds: BeiZhan when another user has it (nothing
// written).
store::JieGuo zengJia(const QString& ming, const QString& miMa, const QString& leiXing);
// Deletes the row and sets the users sequence back to the highest remaining id, together.
store::JieGuo shanChu(Id id);

// What a write of an existing user found: nothing is written when the user is gone
// (HangMeiLe) or the name is another user's (BeiZhan); `jiu` is what the write replaced, so
// the desk can tell when another desk had changed it since it was read.
struct GaiJieGuo : store::JieGuo {
    YongHu jiu;
};
GaiJieGuo xiuGai(Id id, const QString& ming, const QString& miMa, const QString& leiXing);
// Only the password of the built-in administrator (id 1) can change.
store::JieGuo xiuGaiChaoJiMiMa(const QString& miMa);
// One column of the administrator's users listing: 1 user, 2 password (stored hashed),
// 3 leiXing. Any other column is refused without a statement.
GaiJieGuo gengXinLie(Id id, int lie, const QString& zhi);

}  // namespace yonghu
