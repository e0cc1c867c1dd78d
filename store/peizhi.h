#pragma once
// The settings file, checked before it is used. QSettings passes over what it does not
// understand ("[Database]", "Host=", a UTF-16 file) as if it were not there, so a server
// named in another spelling would quietly become a private local file.
#include <QString>
#include <QVector>

namespace peizhi {

enum class Zhong { WenBen, ZhengShu };

// One key the program reads. Every key any part of the program reads is listed in
// zhiDaoDeJian(), so a new setting is one more row there.
struct Jian {
    QString jie;  // section; empty for the top level ("[General]")
    QString ming;
    Zhong zhong = Zhong::WenBen;
    qlonglong zuiXiao = 0, zuiDa = 0;  // ZhengShu: the range that is used
    bool miMi = false;                 // its value is never shown in a report
};
const QVector<Jian>& zhiDaoDeJian();

struct WenTi {
    int hang = 0;         // 1-based; 0 for the file as a whole
    QString wenBen;       // the line as written (a secret value masked)
    QString yuanYin;      // what is wrong, in Chinese
    bool shuJuKu = true;  // may concern the database choice
};

struct JieGuo {
    QString wenJian;
    QVector<WenTi> wenTi;
    bool hao() const { return wenTi.isEmpty(); }
    // The file may name a server that cannot be used as written: no database is opened.
    bool zuDuan() const;
    // Every problem, naming the file, line number and line text.
    QString baoGao() const;
};

// Said where an action is refused because zuDuan(): the open step has told the details.
inline const QString WEI_DA_KAI = QStringLiteral("没有打开任何数据库（设置文件有误，见启动时的提示）。");

// The settings file of this program (~/.config/ink-skiff/ink-skiff.conf).
QString wenJianLu();
// A missing file is no problem: every setting has its default.
JieGuo jianCha(const QString& wenJian);

}  // namespace peizhi
