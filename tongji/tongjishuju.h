#pragma once
// The figures of the statistics page as charts with their tables: what the store's aggregates
// answer, turned into labels and series once, so that the panel, the central table, the image
// exports and the PDF report all show the same thing.
#include "jieguo.h"
#include "tongji.h"

#include <QDate>
#include <QPair>
#include <QStringList>
#include <QVector>

namespace houtai {
class JinDu;
}

namespace tongjiye {

// The periods of the chooser, in its order.
enum class QiJian { BenYue, BenXueQi, BenNian, Jin12GeYue, ZiDingYi };
QString qiJianMing(QiJian q);
// The first and last day of `q` on `jinTian` (ZiDingYi has no days of its own: an invalid
// pair). Whole calendar periods, so a report made before the end already has its final
// shape. A school year has two terms: 秋季 from 1 September to 31 January, 春季 from
// 1 February to 31 August (the summer holidays count with the spring term, so every day
// belongs to one).
QPair<QDate, QDate> qiJianRiQi(QiJian q, const QDate& jinTian);
// "2026-09-01 至 2027-01-31".
QString qiJianWenZi(const tongji::TiaoJian& t);
// "全部班级" or the class.
QString banJiWenZi(const tongji::TiaoJian& t);

struct XiLie {
    QString ming;
    QVector<qint64> zhi;  // one per category
};

struct TuBiao {
    enum class Lei { Zhu, HengZhu, Bing };  // bars up, bars across (rankings), pie
    QString jian;                           // fixed key ("qushi" ...): the listing kind of its table
    QString biaoTi;                         // "借阅趋势" ...
    QString shuoMing;                       // a line under the title; may be empty
    Lei lei = Lei::Zhu;
    QStringList fenLei;    // the categories (slices of a pie), in the order shown
    QVector<XiLie> xiLie;  // one series for a pie
    QStringList biaoTou;   // its table
    QVector<QStringList> hang;
};

// The whole page for one period and class. A user who is no administrator gets no reader's
// name: the ranking of readers is fetched without names, not only drawn without them.
struct Ye {
    store::JieGuo jieGuo;  // the first failure, or done
    tongji::TiaoJian tiaoJian;
    bool guanLiYuan = false;
    QDate jinTian;
    QVector<TuBiao> tuBiao;
    const TuBiao* zhao(const QString& jian) const;
};

// Runs every aggregate of the page, one after the other, on the calling thread's connection
// (a worker's store::XianChengLianJie). Stops early, failed, when `jd` says so.
Ye jiSuan(const tongji::TiaoJian& t, bool guanLiYuan, const QDate& jinTian, houtai::JinDu* jd = nullptr);

// The keys of the page's charts in the order they are listed.
const QStringList& tuBiaoJian();

}  // namespace tongjiye
