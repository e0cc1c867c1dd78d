#pragma once
#include "listing.h"

#include <QString>

// Statements on users. Plain values in; rows or a result with the driver's text out.
namespace yonghu {

// True when a row has this exact name and its password matches by the password rule;
// `leiXing` gets that row's type (the first such row SQLite returns).
bool dengLu(const QString& ming, const QString& miMa, QString* leiXing);

// All users in id order as (id, user, leiXing).
HangJi suoYou();

// Fills the central model with all users: four columns with the mask for "admin",
// three for everyone else. Raises the fill guard.
void tianChongYongHu();

} // namespace yonghu
