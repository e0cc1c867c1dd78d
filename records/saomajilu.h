#pragma once
// The scanner desk's actions since the program started, newest first: what each scan did or
// why it was refused, and the one return or lend that an undo may still take back. The
// window keeps it, so switching functions loses nothing.
#include "circulation.h"

#include <QStandardItemModel>

class QWidget;

class saoMaJiLu : public QStandardItemModel
{
    Q_OBJECT
public:
    // The log of the window `chuangKou`, made on first use.
    static saoMaJiLu* zhiYou(QWidget* chuangKou);

    // One row: the time now, the code, title, borrower and what was done; red for a refusal.
    void tianJia(const QString& ma, const QString& shuMing, const QString& jieYueRen, const QString& banLi,
                 bool hong = false);

    // The last return or lend, until it is undone or another one replaces it.
    struct DongZuo {
        bool you = false;
        bool jie = false;  // a lend; else a return
        store::Id shuId = 0;
        QString ma;
        jiehuan::JieHuanJieGuo jg;
    };
    void jiZhu(bool jie, store::Id shuId, const QString& ma, const jiehuan::JieHuanJieGuo& jg);
    const DongZuo& keCheXiao() const { return keCheXiao_; }
    void wangJi();

signals:
    void keCheXiaoBianLe();

private:
    explicit saoMaJiLu(QObject* parent);
    DongZuo keCheXiao_;
};
