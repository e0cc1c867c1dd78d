#include "xianchenglianjie.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

#include <atomic>

namespace store {

namespace {

thread_local QString dangQianMing;
std::atomic<int> xuHao{0};

}  // namespace

XianChengLianJie::XianChengLianJie()
{
    ming_ = QStringLiteral("inkskiff-xiancheng-%1").arg(++xuHao);
    // A copy of the program's connection with its file, server and options.
    QSqlDatabase db = QSqlDatabase::cloneDatabase(QString::fromLatin1(QSqlDatabase::defaultConnection), ming_);
    if (!db.isValid())
        cuoWu_ = QStringLiteral("无法建立数据库连接。");
    // On a server the calls go to the server connection's thread; this handle only says so.
    // Opening creates a missing file, which is the open step's to make (with its schema).
    else if (db.driverName() == QLatin1String("QSQLITE") && !QFileInfo(db.databaseName()).isFile())
        cuoWu_ = QStringLiteral("数据库文件不存在：") + db.databaseName();
    else if (db.driverName() == QLatin1String("QSQLITE") && !db.open())
        cuoWu_ = db.lastError().text();
    dangQianMing = ming_;
}

XianChengLianJie::~XianChengLianJie()
{
    dangQianMing.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(ming_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(ming_);
}

QString xianChengLianJieMing()
{
    return dangQianMing;
}

}  // namespace store
