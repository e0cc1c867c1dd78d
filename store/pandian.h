#pragma once
// Stocktaking: the books on the shelves are counted by scanning each one found there. Every scan
// is stored as it is made, in a statement of its own, so a stocktake survives a crash of the
// program and any number of desks may scan into the same one.
#include "database.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVector>

namespace pandian {

using store::Id;

// What a stocktake counts (panDian.fanWeiLeiXing): every book (the empty text), the books of
// one location, or those whose call number starts with a text (fanWei).
inline const QString QUAN_BU = QStringLiteral("");
inline const QString WEI_ZHI = QStringLiteral("位置");
inline const QString SUO_SHU_HAO = QStringLiteral("索书号");

// The flag a scan is stored with (panDianSaoMa.biaoJi); the empty text for a book as expected.
// A book in a holdings state (遗失, 损坏, 剔除) is flagged with that state.
inline const QString YI_JIE = QStringLiteral("已借");
inline const QString WEI_ZHI_BU_FU = QStringLiteral("位置不符");
inline const QString WEI_ZHI_MA = QStringLiteral("未知");
inline const QString CHONG_FU = QStringLiteral("重复");
// The holdings state the missing books are given.
inline const QString YI_SHI = QStringLiteral("遗失");

struct PanDian {
    Id id = 0;
    QString leiXing;  // QUAN_BU, WEI_ZHI or SUO_SHU_HAO
    QString fanWei;
    QString kaiShiShiJian;  // yyyy-MM-dd HH:mm:ss
    QString kaiShiRen;
    QString jieShuShiJian;  // empty while open
};
// "全部", "位置：三楼A架", "索书号：I247".
QString fanWeiMiaoShu(const PanDian& p);

// The locations stored for books, sorted, for the choice of a scope.
store::HangJieGuo weiZhiLieBiao();

// Opens a stocktake. Refused (ShiBai, cuoWu in words) for an unknown kind of scope or an empty
// location or prefix.
struct KaiShiJieGuo : store::JieGuo {
    Id id = 0;
};
KaiShiJieGuo kaiShi(const QString& leiXing, const QString& fanWei, const QString& ren, const QDateTime& shiJian);

// The stocktakes not yet finished, newest first.
struct LieBiaoJieGuo : store::JieGuo {
    QVector<PanDian> panDian;
};
LieBiaoJieGuo weiJieShu();

struct DuJieGuo : store::JieGuo {
    bool youHang = false;
    PanDian panDian;
};
DuJieGuo duQu(Id id);

// One scanned code, resolved as the scanner desk resolves it (jiehuan::anMa: the book's id, or
// its ISBN when one book has it; a label's barcode holds the id), stored with its flag by one
// INSERT that is committed before this returns. Priority of the flags: unknown code (also a
// code that names several books), duplicate, the book's holdings state, lent, outside the
// scope. Nothing is stored (BeiZhan) when the stocktake is finished or gone meanwhile.
struct SaoMaJieGuo : store::JieGuo {
    Id shuJiId = 0;        // 0: no single book has this code
    bool duoBen = false;   // several books have it (an ISBN shared by copies)
    QString shuMing, suoShuHao, weiZhi, zhuangTai, jieYueRen, kuCunZhuangTai;
    QString biaoJi;        // the flag stored
    bool xinShu = false;   // the first scan of a book the stocktake expects: progress moves on
};
SaoMaJieGuo saoMa(Id panDianId, const QString& ma, const QString& ren, const QDateTime& shiJian);

// Progress: distinct books the stocktake expects that were scanned, and how many it expects
// (the books in scope that are in no holdings state).
struct JinDuJieGuo : store::JieGuo {
    qlonglong yiSao = 0;
    qlonglong yingYou = 0;
};
JinDuJieGuo jinDu(Id panDianId);

// The latest `shu` scans, newest first: time, code, title, call number, location, flag, who.
store::HangJieGuo zuiJin(Id panDianId, int shu);
const QStringList& zuiJinBiaoTou();

// The report. Missing: books in scope, on the shelf by the records (未借), in no holdings state,
// never scanned. Lent: books scanned that are recorded as lent. Unknown: codes that named no
// single book (or a book deleted since), each once with how often and when first scanned.
struct BaoGaoJieGuo : store::JieGuo {
    store::HangJi queShi;    // queShiBiaoTou()
    store::HangJi jieChu;    // jieChuBiaoTou()
    store::HangJi weiZhiMa;  // weiZhiMaBiaoTou()
};
BaoGaoJieGuo baoGao(Id panDianId);
const QStringList& queShiBiaoTou();
const QStringList& jieChuBiaoTou();
const QStringList& weiZhiMaBiaoTou();

// Finishes the stocktake; no more scans go in. BeiZhan when it was finished already.
store::JieGuo jieShu(Id panDianId, const QDateTime& shiJian);

// In one transaction: every book of the missing list as it stands now gets the state 遗失, dated
// `jinTian`, with a remark naming the stocktake, and the stocktake is finished (if it was not).
// A book scanned by another desk up to the commit is not marked. `shu`: how many were marked.
struct BiaoJiJieGuo : store::JieGuo {
    int shu = 0;
};
BiaoJiJieGuo biaoJiYiShi(Id panDianId, const QDateTime& shiJian);

}  // namespace pandian
