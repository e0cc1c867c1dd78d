#pragma once
// The server connection lives on a thread of its own. A statement that waits for a slow or
// locked server then waits there, never inside the caller: a window keeps painting and its
// clock keeps ticking. Store files only; the window sees sheDengDai() in database.h.
#include "jieguo.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <functional>

namespace store {

// Runs `f` on the server connection's thread and returns once it has run; on that thread
// itself at once. While it runs, a caller for which a wait hook is set keeps its event loop
// going without user input (so no handler is entered twice); any other caller just blocks.
// `jieShou` runs on the caller's thread after each jiaoGei() of `f`, and once at the end.
void zaiFuWuQiXianCheng(const std::function<void()>& f, const std::function<void()>& jieShou = {});

// Within `f` above: something is ready for the caller's `jieShou`.
void jiaoGei();

// The current thread is the server connection's.
bool zaiFuWuQiXianChengShang();

// The server connection, as the settings of the default connection make it; only on its
// own thread.
QSqlDatabase fuWuQiLianJie();

// The next call rebuilds the server connection from the default connection's settings.
void fuWuQiLianJieGengXin();

// Opens the server connection with the statement and lock timeout of the settings.
bool lianShang(QSqlDatabase& db, QString* cuoWu);

// What a failed attempt leaves for the decision to try again.
struct ShiBai {
    QSqlError cuo;             // the driver's error of the statement that failed
    bool tiJiaoZhong = false;  // it failed while committing, so it may have taken effect
    bool yiJiaoGei = false;    // part of its answer was handed to the caller already
};

// Runs `zuo` on the server connection's thread, the connection opened first. `zuo` fills
// `jieGuo` (its outcome, whole) and, on failure, `ShiBai`. When the connection turns out
// lost, it is opened again and `zuo` runs once more, unless it failed while committing or
// had handed on part of its answer; a timeout of the server is a failure told in words.
// `jieShou` as for zaiFuWuQiXianCheng.
void fuWuQiDiaoYong(JieGuo& jieGuo, const std::function<void(QSqlDatabase&, ShiBai*)>& zuo,
                    const std::function<void()>& jieShou = {});

}  // namespace store
