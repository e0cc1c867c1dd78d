#pragma once
// What the benchmarks share: a throwaway home, the number of rounds, timing and medians.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <algorithm>
#include <functional>

namespace bench {

// Offscreen unless told otherwise, and HOME in `jia` with a documents folder, so the real
// database is never touched. Call before the application object exists.
inline void linShiJia(const QTemporaryDir& jia)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", jia.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    QDir(jia.path()).mkpath(QStringLiteral("Documents"));
}

// "--runs N" among the arguments, else `moRen`.
inline int lunShu(const QStringList& can, int moRen = 5)
{
    const int k = can.indexOf(QStringLiteral("--runs"));
    return k > 0 && k + 1 < can.size() ? qMax(1, can[k + 1].toInt()) : moRen;
}

inline double haoMiao(const std::function<void()>& f)
{
    QElapsedTimer e;
    e.start();
    f();
    return e.nsecsElapsed() / 1e6;
}

inline double zhongWei(QVector<double> t)
{
    std::sort(t.begin(), t.end());
    return t.isEmpty() ? 0 : t[t.size() / 2];
}

}  // namespace bench
