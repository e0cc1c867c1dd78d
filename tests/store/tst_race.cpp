// Two desks, two processes, one book: each round both lend it at the same moment; exactly
// one wins, the other writes nothing, and the loan records name the winners in order.
#include "books.h"
#include "cihui.h"
#include "circulation.h"
#include "database.h"
#include "kujia.h"

#include <QProcess>
#include <QtTest>

class tst_race : public QObject
{
    Q_OBJECT
private slots:
    void twoDesksLendOneBook();
};

void tst_race::twoDesksLendOneBook()
{
    const QString chengXu = QString::fromLocal8Bit(qgetenv("INKSKIFF_RACE_DESK"));
    QVERIFY2(QFileInfo(chengXu).isExecutable(), "INKSKIFF_RACE_DESK names no program");
    KuJia k;
    QVERIFY2(k.jg.chengGong, qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    shuji::ShuJi s;
    s.shuMing = QStringLiteral("一");
    s.zhuangTai = WEI_JIE;
    QVERIFY(shuji::zengJia(1, s, QDate(2026, 1, 1)).chengGong);

    // The desks read the same settings file (the test's home) and so the same database.
    QProcess tai[2];
    const QStringList ming{QStringLiteral("甲"), QStringLiteral("乙")};
    for (int i = 0; i < 2; ++i) {
        tai[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tai[i].start(chengXu, {ming[i]});
        QVERIFY(tai[i].waitForStarted());
    }
    for (QProcess& t : tai) {
        QVERIFY(t.waitForReadyRead(30000));
        QCOMPARE(t.readLine().trimmed(), QByteArray("ready"));
    }

    QStringList yingJia;
    const int lunShu = 100;
    for (int lun = 0; lun < lunShu; ++lun) {
        for (QProcess& t : tai)
            t.write("go\n");
        QByteArray da[2];
        for (int i = 0; i < 2; ++i) {
            while (!tai[i].canReadLine())
                QVERIFY(tai[i].waitForReadyRead(30000));
            da[i] = tai[i].readLine().trimmed();
        }
        const QByteArray yiDui = da[0] + '/' + da[1];
        QVERIFY2(yiDui == "won/lost" || yiDui == "lost/won", yiDui.constData());
        yingJia << ming[da[0] == "won" ? 0 : 1];
        QCOMPARE(shuji::duQu(1).shu.jieYueReng, yingJia.last());
        QVERIFY(jiehuan::huanHui(1, QDate(2026, 1, 2)).chengGong);
    }
    for (QProcess& t : tai) {
        t.closeWriteChannel();
        QVERIFY(t.waitForFinished(30000));
        QCOMPARE(t.exitCode(), 0);
    }
    const store::HangJieGuo jiLu = store::duHang(
        {QStringLiteral("SELECT jieYueRen FROM jieYueJiLu WHERE shuId = 1 AND guiHuan = 1 ORDER BY id"), {}}, 1);
    QVERIFY(jiLu.chengGong);
    QStringList jiLuMing;
    for (const store::Hang& h : jiLu.hang)
        jiLuMing << h.first();
    QCOMPARE(jiLuMing, yingJia);
    QCOMPARE(store::duZhi({QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE guiHuan = 0"), {}}).zhi.toInt(), 0);
}

QTEST_GUILESS_MAIN(tst_race)
#include "tst_race.moc"
