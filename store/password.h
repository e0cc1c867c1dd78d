#pragma once
#include <QString>

// The password rule: argon2id strings are stored; anything else is a clear value
// from an older file and is compared unchanged.
namespace mima {

bool chuShiHua();                      // sodium_init; false when the library cannot start
QString haXi(const QString& mingWen);  // stored form; empty when hashing failed
bool shiHaXi(const QString& cunChu);   // is this a stored hash (not a clear value)?
bool yanZheng(const QString& cunChu, const QString& shuRu);
// The cost of one yanZheng against a hash, for a name that has no account: the answer
// must not tell which names exist.
void kongYanZheng(const QString& shuRu);

// Every byte of the UTF-8 form lies between 0x20 and 0x7E; the empty text passes.
bool jianPanZiFu(const QString& s);

// Initial password of the built-in administrator: INKSKIFF_INITIAL_PASSWORD, else the
// key "initialPassword" of the settings file, else "tulip".
QString chuShiMiMa();
bool chuShiMiMaShiMoRen();  // true while the setting is the built-in default
inline const QString MO_REN_MI_MA = QStringLiteral("tulip");
inline const QString YAN_MA = QStringLiteral("******");  // shown wherever a password would be

}  // namespace mima
