#pragma once
// Read-only figures of the lending and of the collection, for the statistics page. Each figure
// is one aggregate statement run in the database: nothing is summed over rows here, so a large
// library costs the engine's work and not a copy of its records.
//
// Dates are the texts the records keep ('yyyy-MM-dd', the desk's local calendar day when it
// lent or took back), compared and cut as texts: a figure never converts them through a time
// zone, so a loan made at 23:30 on a month's last day counts in that month on every desk.
// Records whose date is unknown (lent before records were kept) fall outside every period.
#include "database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tongji {

// What a page asks about: the days from `cong` to `dao`, both included, and one class of
// readers (empty: every class, and loans to names outside the register too).
struct TiaoJian {
    QDate cong;
    QDate dao;
    QString banJi;
};

// A label and its count.
struct Tiao {
    QString ming;
    qint64 shu = 0;
};

struct TiaoJieGuo : store::JieGuo {
    QVector<Tiao> tiao;
};

// Periods up to this many days are shown per week, longer ones per month.
constexpr int AN_ZHOU_ZUI_CHANG = 62;
bool anZhou(const TiaoJian& t);

// Loans over time: per month ('yyyy-MM') or per week (the week's first day, 'yyyy-MM-dd';
// weeks are counted from the period's first day, the last one may be shorter), every bucket of
// the period present, empty ones as 0. jieChu: loans lent in the bucket; guiHuan: loans taken
// back in it (a loan closed because its book was deleted, or written off as lost, was not);
// yuQiGuiHuan: of those, the ones taken back after their due day.
struct QuShi {
    QStringList qi;
    QVector<qint64> jieChu;
    QVector<qint64> guiHuan;
    QVector<qint64> yuQiGuiHuan;
    bool anZhou = false;
};
struct QuShiJieGuo : store::JieGuo {
    QuShi quShi;
};
QuShiJieGuo quShi(const TiaoJian& t);

// The books lent most in the period, most first (ties by title), at most `shu`: label the
// book's title; a book deleted since keeps the title its records hold, marked as deleted
// (jieyue::YI_SHAN_CHU after it), and comes after the catalogue's books of the same count.
TiaoJieGuo reMenShu(const TiaoJian& t, int shu = 10);

// Books of the catalogue that no loan of the period (of the class, when one is chosen) took
// out: how many, and the first `shu` of them by title (each as its title with count 0).
struct WeiJieJieGuo : store::JieGuo {
    qint64 zongShu = 0;
    QVector<Tiao> shu;
};
WeiJieJieGuo congWeiJie(const TiaoJian& t, int shu = 50);

// The readers who borrowed most in the period, most first, at most `shu`. A reader is counted
// by the register's id, under the name the register holds now (a reader renamed after a loan
// counts once, under the new name); a removed reader under the name the records kept, after the
// others of the same count. Without a class, loans to names outside the register count by that
// name. Ties by label.
TiaoJieGuo reMenDuZhe(const TiaoJian& t, int shu = 10);
// The same ranking without any name: each reader's label is the reader's class (empty for a
// name outside the register or a reader without a class). What a page shows to a user who may
// not see readers' names, so that such a page never holds them.
TiaoJieGuo reMenDuZheNiMing(const TiaoJian& t, int shu = 10);

// Loans of the period per class of the reader (the class the register holds now), most first;
// loans to names outside the register or to readers without a class under the empty label.
TiaoJieGuo reMenBanJi(const TiaoJian& t);

// Open loans now: how many, how many of them past their due day on `jinTian`, and those by
// how long (1–7, 8–30, more than 30 days). The class applies; the period does not.
struct YuQi : store::JieGuo {
    qint64 kaiQi = 0;
    qint64 yuQi = 0;
    qint64 duan[3] = {0, 0, 0};
    double bi() const { return kaiQi > 0 ? double(yuQi) / double(kaiQi) : 0.0; }
};
YuQi yuQi(const TiaoJian& t, const QDate& jinTian);
// The overdue open loans per class, most first (labels as reMenBanJi).
TiaoJieGuo yuQiBanJi(const TiaoJian& t, const QDate& jinTian);

// The collection now (period and class do not apply).
// Books by state, always these five labels in this order: ZAI_JIA (on the shelf), 已借, and
// the stocktaking states 遗失, 损坏, 剔除 (which take precedence over lent or not: a lent book
// written off as lost counts as 遗失). Only books of the catalogue count, whatever rows of
// deleted books the holdings table may keep.
inline const QString ZAI_JIA = QStringLiteral("在架");
TiaoJieGuo anZhuangTai();
// Books by location, most first; books without a location under the empty label.
TiaoJieGuo anWeiZhi();
// Books added per year ('yyyy'), oldest first; books without a date added (every book
// catalogued before that date was kept) under the empty label, last.
TiaoJieGuo anRuCangNian();

// The classes of the register (readers in use or not: their loans are history), sorted.
struct BanJiJieGuo : store::JieGuo {
    QStringList banJi;
};
BanJiJieGuo banJi();

}  // namespace tongji
