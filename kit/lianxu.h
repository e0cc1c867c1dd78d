#pragma once
// The add, delete and modify chain every records panel walks: refuse what was typed with the
// focus in the field at fault, confirm, write, report the outcome, list again. Plain values
// and callbacks only, so that each panel brings its own texts and statements.
#include "jieguo.h"

#include <QString>
#include <QVector>

#include <functional>

class QWidget;

namespace lianxu {

// How a refusal is told: an information prompt (non-modal, or keeping the window until read)
// or a plain prompt.
enum class Ti { XinXi, XinXiMoTai, PuTong };

// Brings `ziDuan` (none when null) into view with the focus, then tells why it was refused:
// the focus is where the user has to type once the prompt is gone.
void juJue(QWidget* fu, QWidget* ziDuan, const QString& wenZi, const QString& biaoTi, Ti ti = Ti::XinXi);

// A read the chain depends on: true when it was done, else its failure told.
bool duDao(QWidget* fu, const store::JieGuo& du);

// The confirmation before a write: true only when accepted.
bool queRen(QWidget* fu, const QString& wenZi);

// What a panel does with each outcome of a write but done. A null step tells that outcome as
// a failure: `shiBai` followed by the driver's text.
struct BaoGao {
    QString shiBai;                  // "添加失败。error：" ...
    std::function<void()> beiZhan;   // another desk was first
    std::function<void()> hangMeiLe; // the row went meanwhile
};
// Tells the outcome of a write unless it was done; true only when done.
bool xieWan(QWidget* fu, const store::JieGuo& jg, const BaoGao& b);

// A write done: tells `wenZi`, empties the form, lists the table again, in that order.
void chengGong(QWidget* fu, const QString& wenZi, bool moTai, const std::function<void()>& qingKong,
               const std::function<void()>& chongLie);

// One field of a modify: its label, the value the user confirmed over, the value the write
// found stored, the value written, and how the stored one reads on screen.
struct TiHuan {
    QString biaoQian;
    QString queRen;
    QString cunDe;
    QString xieRu;
    QString xianShi;
};
// The values another desk wrote between the confirmation and the write, which the write
// replaced: empty when there are none. The later desk wins, but not silently. `duiXiang`
// names what was changed ("这本书").
QString tiHuanShuoMing(const QString& duiXiang, const QVector<TiHuan>& ziDuan);

}  // namespace lianxu
