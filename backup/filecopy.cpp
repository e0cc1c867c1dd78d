#include "filecopy.h"

#include "anquanfuben.h"
#include "daochu.h"
#include "database.h"
#include "fuwuqibeifen.h"
#include "kuaizhao.h"
#include "quanju.h"
#include "zidongbeifen.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QProgressDialog>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVector>

#include <atomic>
#include <sys/stat.h>

namespace beifen {

QString baoLiuLuJing()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/墨舟-ink-skiff-数据库文件-导入前.dat");
}

QString chongZhiQianLuJing()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/墨舟-ink-skiff-数据库文件-重置前.dat");
}

QString guiFanLuJing(const QString& luJing)
{
    QFileInfo xx(luJing);
    const QString ziJi = xx.canonicalFilePath();
    if (!ziJi.isEmpty())
        return ziJi;
    // A writer that follows a link whose target does not exist yet creates that target.
    for (int i = 0; i < 40 && xx.isSymLink(); ++i)
        xx.setFile(xx.symLinkTarget());
    const QString muLu = QFileInfo(xx.absolutePath()).canonicalFilePath();
    if (!muLu.isEmpty())
        return muLu + QLatin1Char('/') + xx.fileName();
    return QDir::cleanPath(xx.absoluteFilePath());
}

bool tongYiWenJian(const QString& a, const QString& b)
{
    return guiFanLuJing(a) == guiFanLuJing(b);
}

namespace {

bool tongYiJieDian(const QString& a, const struct stat& b)
{
    struct stat s;
    return ::stat(QFile::encodeName(a).constData(), &s) == 0 && s.st_dev == b.st_dev && s.st_ino == b.st_ino;
}

}  // namespace

BaoHu baoHu(const QString& lu)
{
    const QString mu = guiFanLuJing(lu);
    const QString huo = store::shuJuKuLuJing();
    const QStringList banSheng{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    QVector<QPair<QString, BaoHu>> wenJian{{huo, BaoHu::ShuJuKu}};
    for (const QString& h : banSheng)
        wenJian.append({huo + h, BaoHu::RiZhi});
    for (const QString& fuBen : {baoLiuLuJing(), chongZhiQianLuJing()}) {
        wenJian.append({fuBen, BaoHu::AnQuanFuBen});
        for (const QString& h : banSheng)
            wenJian.append({fuBen + h, BaoHu::AnQuanFuBen});
    }
    // Hard links, bind mounts and case-folding file systems give one file several names.
    struct stat muJieDian;
    const bool cunZai = ::stat(QFile::encodeName(mu).constData(), &muJieDian) == 0;
    for (const auto& w : wenJian)
        if (guiFanLuJing(w.first) == mu || (cunZai && tongYiJieDian(w.first, muJieDian)))
            return w.second;

    const QString beiFen = guiFanLuJing(beiFenMuLu());
    if (mu == beiFen || mu.startsWith(beiFen + QLatin1Char('/')))
        return BaoHu::ZiDongBeiFen;
    struct stat beiFenJieDian;
    if (::stat(QFile::encodeName(beiFen).constData(), &beiFenJieDian) == 0) {
        for (QString d = cunZai ? mu : QFileInfo(mu).absolutePath();; d = QFileInfo(d).absolutePath()) {
            if (tongYiJieDian(d, beiFenJieDian))
                return BaoHu::ZiDongBeiFen;
            if (d == QFileInfo(d).absolutePath())
                break;
        }
    }
    return BaoHu::Wu;
}

bool anQuanFuZhi(const QString& yuan, const QString& mu)
{
    QSaveFile f(mu);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (!store::fuZhiNeiRong(yuan, f)) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

namespace {

// Each hash takes a good part of a second on purpose: a file with many clear passwords is
// hashed on a worker thread while a modal progress dialog keeps the window painted and lets
// the user give up (nothing is imported then).
bool haXiMiMa(QWidget* fu, const QString& lu)
{
    const int shu = store::mingWenMiMaShu(lu);
    if (shu < 0)
        return false;
    if (shu == 0)
        return true;
    std::atomic<int> zuoWan{0};
    std::atomic<bool> quXiao{false};
    store::JieGuo jg;
    QProgressDialog jinDu(QStringLiteral("正在加密导入文件中的明文密码……"), QStringLiteral("取消"), 0, shu, fu);
    jinDu.setWindowTitle(QStringLiteral("提示"));
    jinDu.setWindowModality(Qt::ApplicationModal);
    jinDu.setMinimumDuration(0);
    jinDu.setAutoClose(false);
    jinDu.setAutoReset(false);
    QObject::connect(&jinDu, &QProgressDialog::canceled, [&] { quXiao = true; });
    QEventLoop xunHuan;
    QThread* xianCheng = QThread::create([&] {
        jg = store::haXiMingWenMiMa(lu, [&](int i, int) {
            zuoWan = i;
            return !quXiao;
        });
    });
    QObject::connect(xianCheng, &QThread::finished, &xunHuan, &QEventLoop::quit);
    QTimer shuaXin;
    QObject::connect(&shuaXin, &QTimer::timeout, [&] { jinDu.setValue(zuoWan); });
    shuaXin.start(100);
    jinDu.setValue(0);
    xianCheng->start();
    xunHuan.exec();
    xianCheng->wait();
    delete xianCheng;
    return jg.wan();
}

// On a server the file's rows replace the server's in one transaction, after the server's
// data was kept as the safety copy, here and on the server.
bool tiHuanFuWuQi(QWidget* fu, const QString& xuanZe, const QString& muLu, const QString& caoZuoRen)
{
    // The bytes that are checked are the bytes that are read in.
    store::LinShiWenJian lin(muLu);
    if (!lin.kai() || !store::fuZhiNeiRong(xuanZe, lin.wenJian()))
        return false;
    if (!store::zhunBeiShangXian(lin.lu()).isEmpty() || !haXiMiMa(fu, lin.lu()))
        return false;
    if (!store::daoChu(store::shuJuKuLuJing(), baoLiuLuJing()).wan())
        return false;
    if (!store::cunAnQuanFuBen(baoLiuLuJing(), store::DAO_RU_QIAN, caoZuoRen).wan())
        return false;
    return store::fuWuQiDaoRu(lin.lu()).wan();
}

}  // namespace

bool huiFuAnQuanFuBen(QWidget* fu, qlonglong id, const QString& caoZuoRen)
{
    if (!store::shiFuWuQi())
        return false;
    const QString muLu = QFileInfo(store::shuJuKuLuJing()).absolutePath();
    store::qingLiLinShi(muLu);
    store::LinShiWenJian lin(muLu);
    if (!lin.kai() || !store::quChuAnQuanFuBen(id, lin.wenJian()).wan())
        return false;
    return tiHuanFuWuQi(fu, lin.lu(), muLu, caoZuoRen);
}

bool tiHuanShuJuKu(QWidget* fu, const QString& xuanZe, const QString& caoZuoRen)
{
    // The settings name a database that is not open; the local file is not it.
    if (store::peiZhi().zuDuan())
        return false;
    const QString huo = store::shuJuKuLuJing();
    const QString muLu = QFileInfo(huo).absolutePath();
    store::qingLiLinShi(muLu);
    if (store::shiFuWuQi())
        return tiHuanFuWuQi(fu, xuanZe, muLu, caoZuoRen);
    if (tongYiWenJian(xuanZe, huo))
        return store::shiBenChengXuShuJuKu(huo);

    // SQLite must not have its file renamed away under an open connection.
    shuJuKu.close();

    // The bytes that are checked are the bytes that go live, even if the chosen file
    // changes meanwhile.
    store::LinShiWenJian lin(muLu);
    if (!lin.kai() || !store::fuZhiNeiRong(xuanZe, lin.wenJian()))
        return false;
    if (!store::zhunBeiShangXian(lin.lu()).isEmpty() || !haXiMiMa(fu, lin.lu()))
        return false;
    if (QFileInfo(huo).isFile()) {
        // A temporary file is private to its owner; the live file keeps the access it had.
        lin.wenJian().setPermissions(QFile::permissions(huo));
        // Taken through SQLite, so a crash's hot journal is rolled back and a WAL included;
        // a live file that is no sound database is kept as its bytes.
        if (!store::daoChu(huo, baoLiuLuJing()).wan() && !(store::sunHuai(huo) && anQuanFuZhi(huo, baoLiuLuJing())))
            return false;
    }
    // A journal or WAL left by a crash would be played into the new file.
    store::shanChuBanSheng(huo);
    return lin.tiHuan(huo);
}

}  // namespace beifen
