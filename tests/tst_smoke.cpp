// Starts the real executable with a fresh home and checks it creates its database
// and keeps running until told to close.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_smoke : public QObject
{
    Q_OBJECT
private slots:
    void startsCreatesDatabaseAndKeepsRunning()
    {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QString::fromLocal8Bit(qgetenv("INKSKIFF_EXE")), QStringList());
        QVERIFY2(p.waitForStarted(10000), qPrintable(p.errorString()));
        const QString db = home.path() + QStringLiteral("/Documents/墨舟-ink-skiff-数据库文件.dat");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(db).size() > 0, 15000);
        // Still running a while later: it did not crash after start-up.
        QVERIFY(!p.waitForFinished(1500));
        QCOMPARE(p.state(), QProcess::Running);
        p.terminate();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_smoke)
#include "tst_smoke.moc"
