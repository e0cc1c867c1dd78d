#pragma once
// Long jobs held at a chosen moment: the test sees the job's dialog while its worker waits.
#include "houtai.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>

namespace ceshi {

// Holds the worker of one long job (the `tiao`+1-th from now) until the test releases `fang`:
// before it starts (qian) or after it has done its work.
struct TingZhu {
    int tiao = 0;
    bool qian = true;
    QSemaphore fang;
};

inline TingZhu*& tingZhu()
{
    static TingZhu* t = nullptr;
    return t;
}

inline bool tingYunXing(QWidget* fu, const houtai::GongZuo& g, const std::function<void(houtai::JinDu&)>& zuo)
{
    TingZhu* t = tingZhu() && tingZhu()->tiao-- == 0 ? tingZhu() : nullptr;
    return houtai::zhenYunXing(fu, g, [&](houtai::JinDu& jd) {
        if (t && t->qian)
            t->fang.acquire();
        zuo(jd);
        if (t && !t->qian)
            t->fang.acquire();
    });
}

// While it lives, every long job shows its dialog at once and the chosen one is held.
struct ChangGongZuo {
    TingZhu ting;
    ChangGongZuo(int tiao, bool qian)
    {
        ting.tiao = tiao;
        ting.qian = qian;
        tingZhu() = &ting;
        houtai::yunXing = tingYunXing;
        houtai::xianShiHaoMiao = 0;
    }
    ~ChangGongZuo()
    {
        tingZhu() = nullptr;
        houtai::yunXing = houtai::zhenYunXing;
        houtai::xianShiHaoMiao = 400;
    }
    // The held job has begun (its worker waits or has done its work).
    bool zhuZhu() const { return ting.tiao < 0; }
};

// The visible dialog of a long job, if any.
inline QProgressDialog* jinDuDuiHua()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Its cancel button, when it has one.
inline QPushButton* quXiaoAnNiu(QProgressDialog* d)
{
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("取消"))
            return b;
    return nullptr;
}

}  // namespace ceshi
