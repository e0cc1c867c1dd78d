/*
 * Checks the settings file against the fixed table of keys the program knows, and reports each
 * problem with its line, the line's text and a reason. jianCha reads the raw bytes itself, section
 * by section, to catch what QSettings would read wrongly or drop without notice: a wrong encoding,
 * unknown or miscased sections and keys, and non-ASCII text without a byte-order mark. For keys in
 * known sections, the loop only notes the last line; their values are then read through QSettings
 * and checked as the program will see them. Each problem records whether it touches the database
 * settings, which JieGuo::zuDuan and baoGao use.
 */
#include "peizhi.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSettings>
#include <QTextCodec>

#include <algorithm>
#include <limits>

namespace peizhi {

namespace {

const QString SHU_JU_KU = QStringLiteral("database");

// For example, "[general]" is the top level too.
bool shiDingCeng(const QString& jie)
{
    // QSettings keeps top-level keys under [General], in any case.
    return jie.isEmpty() || jie.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
}

// Named sections must match in case, so "[Database]" is not the known "database".
bool zhiDaoJie(const QString& jie)
{
    if (shiDingCeng(jie))
        return true;
    for (const Jian& j : zhiDaoDeJian())
        if (j.jie == jie)
            return true;
    return false;
}

// Looks up with exact case; top-level keys sit in the table with an empty section. The pointer
// points into the static table, so it stays valid and can serve as a key in jianCha's hash.
const Jian* zhaoJian(const QString& jie, const QString& ming)
{
    const QString zhen = shiDingCeng(jie) ? QString() : jie;
    for (const Jian& j : zhiDaoDeJian())
        if (j.jie == zhen && j.ming == ming)
            return &j;
    return nullptr;
}

// The same name in another case, or in another section: said in the report.
QString tiXing(const QString& jie, const QString& ming)
{
    // Searches case-insensitively, first in the same section and then in all of them. "Port" under
    // [database] gives a hint to write "port", and "port" at the top level says it belongs in
    // [database].
    const QString zhen = shiDingCeng(jie) ? QString() : jie;
    for (const Jian& j : zhiDaoDeJian()) {
        if (j.jie == zhen && j.ming.compare(ming, Qt::CaseInsensitive) == 0)
            return QStringLiteral("（名字区分大小写，应写作“%1”）").arg(j.ming);
    }
    for (const Jian& j : zhiDaoDeJian()) {
        if (j.ming.compare(ming, Qt::CaseInsensitive) == 0)
            return j.jie.isEmpty() ? QStringLiteral("（“%1”应写在所有节之前或 [General] 节里）").arg(j.ming)
                                   : QStringLiteral("（“%1”应写在 [%2] 节里）").arg(j.ming, j.jie);
    }
    return QString();
}

// Tells whether the name is a database key in any case, so an unknown top-level line naming one
// counts as a database problem.
bool shuJuKuJian(const QString& ming)
{
    for (const Jian& j : zhiDaoDeJian())
        if (j.jie == SHU_JU_KU && j.ming.compare(ming, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Only code points above 0x7E fail; control characters pass.
bool quanShiAscii(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() > 0x7E)
            return false;
    return true;
}

QString zhengShuYuanYin(const Jian& j)
{
    // int's maximum stands for no upper bound: keepBackups reads "必须是不小于1的整数", port reads
    // "必须是1到65535之间的整数".
    if (j.zuiDa == std::numeric_limits<int>::max())
        return QStringLiteral("必须是不小于%1的整数").arg(j.zuiXiao);
    return QStringLiteral("必须是%1到%2之间的整数").arg(j.zuiXiao).arg(j.zuiDa);
}

// What is wrong with the value QSettings reads for `j`; empty when it is used as written.
QString zhiCuoWu(const Jian& j, const QVariant& zhi)
{
    // An invalid value means QSettings found no such key.
    if (!zhi.isValid())
        return QStringLiteral("程序读不到这一行（文件开头的BOM标记会粘在第一行的名字上；请在第一行写注释或去掉BOM）");
    // Anything but a string here is the list that QSettings makes of an unquoted value containing
    // commas.
    if (zhi.type() != QVariant::String)
        return QStringLiteral("值里的逗号会把它分成几项，程序读不到；整个值请放在英文双引号里");
    const QString s = zhi.toString();
    if (j.zhong == Zhong::ZhengShu) {
        const QString t = s.trimmed();
        // Digits only: toLongLong would take "+5" and " 5".
        bool shuZi = !t.isEmpty();
        for (const QChar c : t)
            shuZi = shuZi && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // A number too long for qlonglong fails through ok, and "0" for port fails the minimum.
        // Text keys pass with any string.
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok, 10);
        if (!shuZi || !ok || n < j.zuiXiao || n > j.zuiDa)
            return zhengShuYuanYin(j);
    }
    return QString();
}

// Gives the line's text as shown in the report. A secret key's value is replaced after the first
// '=', so "initialPassword=abc" shows "initialPassword=******". Text longer than 80 characters is
// cut and ends with an ellipsis.
QString xianShi(const QString& hang, const Jian* j)
{
    QString t = hang.trimmed();
    if (j && j->miMi)
        t = t.left(t.indexOf(QLatin1Char('=')) + 1) + QStringLiteral("******");
    if (t.size() > 80)
        t = t.left(80) + QStringLiteral("…");
    return t;
}

}  // namespace

const QVector<Jian>& zhiDaoDeJian()
{
    // Each entry gives the section (empty for the top level), the name, the kind, the minimum and
    // maximum for integers, and whether the value is secret; only initialPassword is secret.
    static const QVector<Jian> j{
        {QString(), QStringLiteral("initialPassword"), Zhong::WenBen, 0, 0, true},
        {QString(), QStringLiteral("keepBackups"), Zhong::ZhengShu, 1, std::numeric_limits<int>::max(), false},
        {SHU_JU_KU, QStringLiteral("host"), Zhong::WenBen, 0, 0, false},
        {SHU_JU_KU, QStringLiteral("port"), Zhong::ZhengShu, 1, 65535, false},
        {SHU_JU_KU, QStringLiteral("name"), Zhong::WenBen, 0, 0, false},
        {SHU_JU_KU, QStringLiteral("user"), Zhong::WenBen, 0, 0, false},
        {SHU_JU_KU, QStringLiteral("service"), Zhong::WenBen, 0, 0, false},
        {SHU_JU_KU, QStringLiteral("timeout"), Zhong::ZhengShu, 1, 3600, false},
    };
    return j;
}

bool JieGuo::zuDuan() const
{
    // True when any problem is marked as touching the database.
    for (const WenTi& w : wenTi)
        if (w.shuJuKu)
            return true;
    return false;
}

QString JieGuo::baoGao() const
{
    if (hao())
        return QString();
    QString t = QStringLiteral("设置文件“%1”有误：").arg(wenJian);
    for (const WenTi& w : wenTi) {
        if (w.hang > 0)
            t += QStringLiteral("\n第%1行“%2”：%3。").arg(w.hang).arg(w.wenBen, w.yuanYin);
        else
            t += QStringLiteral("\n%1。").arg(w.yuanYin);
    }
    if (zuDuan())
        t += QStringLiteral("\n数据库的设置无法照所写的使用：为免把本机的数据库文件误当成设置里的数据库，"
                            "程序没有打开任何数据库。请改正设置文件后重新启动程序。");
    return t;
}

QString wenJianLu()
{
    // The path QSettings uses for this organisation and application name.
    return QSettings(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff")).fileName();
}

JieGuo jianCha(const QString& wenJian)
{
    JieGuo jg;
    jg.wenJian = wenJian;
    const QFileInfo xinXi(wenJian);
    // A missing file is no problem and gives an empty result. A symlink to nothing goes on and is
    // reported as not a regular file.
    if (!xinXi.exists() && !xinXi.isSymLink())
        return jg;
    // Problems count as database problems unless the call says otherwise.
    auto wenTi = [&](int hang, const QString& wenBen, const QString& yuanYin, bool shuJuKu = true) {
        jg.wenTi.append({hang, wenBen, yuanYin, shuJuKu});
    };
    QFile f(wenJian);
    if (!xinXi.isFile() || !f.open(QIODevice::ReadOnly)) {
        wenTi(0, QString(),
              QStringLiteral("无法读取：") + (xinXi.isFile() ? f.errorString() : QStringLiteral("不是普通文件")));
        return jg;
    }
    QByteArray nei = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        wenTi(0, QString(), QStringLiteral("无法读取：") + f.errorString());
        return jg;
    }
    // UTF-16 and UTF-32 carry NUL bytes in every ASCII character; QSettings sees no line of them.
    if (nei.startsWith("\xff\xfe") || nei.startsWith("\xfe\xff") || nei.contains('\0')) {
        // Gives the line of the first NUL byte: the newlines before it plus one. With a UTF-16
        // mark and no NUL, indexOf gives -1, qMax makes it 0, and the line is 1.
        wenTi(nei.left(qMax(0, nei.indexOf('\0'))).count('\n') + 1, QString(),
              QStringLiteral("文件不是UTF-8文本（像是UTF-16编码），请另存为UTF-8"));
        return jg;
    }
    // With its byte-order mark QSettings reads the file as UTF-8, without it as Latin-1.
    const bool utf8Biao = nei.startsWith("\xef\xbb\xbf");
    // The mark is dropped so that the first line's name is compared without it.
    if (utf8Biao)
        nei.remove(0, 3);

    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    const QList<QByteArray> hangJi = nei.split('\n');
    QString jie;  // the section the line is in
    // Lines before any section are at the top level, which is known.
    bool jieZhiDao = true;
    // A section the program knows in another case ("[Database]"): its lines are checked as
    // the section's, so that one report names every line to correct.
    QString xiangJie;
    bool youXiangJie = false;
    // Overwritten by each later line, so the line kept is the last one that sets the key.
    QHash<const Jian*, QPair<int, QString>> yongDao;  // the line that sets each known key last
    for (int i = 0; i < hangJi.size(); ++i) {
        // Taken before continuation lines are joined, so a continued value is reported under its
        // first line.
        const int hangHao = i + 1;
        QByteArray yuan = hangJi.at(i);
        if (yuan.endsWith('\r'))
            yuan.chop(1);
        // A value may go on over the next line after a backslash.
        while (yuan.endsWith('\\') && i + 1 < hangJi.size()) {
            yuan.chop(1);
            QByteArray xia = hangJi.at(++i);
            if (xia.endsWith('\r'))
                xia.chop(1);
            yuan += xia;
        }
        QTextCodec::ConverterState zhuangTai;
        const QString hang = utf8->toUnicode(yuan.constData(), yuan.size(), &zhuangTai);
        const QString t = hang.trimmed();
        // Blank and comment lines are skipped before the encoding test, so bad bytes in a comment
        // are not reported.
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
            continue;
        if (zhuangTai.invalidChars > 0) {
            wenTi(hangHao, xianShi(hang, nullptr), QStringLiteral("含有不是UTF-8的字节"));
            continue;
        }
        if (t.startsWith(QLatin1Char('['))) {
            // Without a closing ']', the rest of the line after '[' is taken as the name.
            jie = t.mid(1, t.endsWith(QLatin1Char(']')) ? t.size() - 2 : -1).trimmed();
            jieZhiDao = t.endsWith(QLatin1Char(']')) && zhiDaoJie(jie);
            if (!t.endsWith(QLatin1Char(']'))) {
                wenTi(hangHao, xianShi(hang, nullptr), QStringLiteral("节名缺少“]”"));
            } else if (!jieZhiDao) {
                QString tiShi;
                // Reset for each unknown section, then set when a known section matches it in
                // another case; for example, "[Database]" makes its keys checked as database keys.
                youXiangJie = false;
                for (const Jian& j : zhiDaoDeJian()) {
                    if (!j.jie.isEmpty() && j.jie.compare(jie, Qt::CaseInsensitive) == 0) {
                        tiShi = QStringLiteral("（名字区分大小写，应写作“[%1]”）").arg(j.jie);
                        xiangJie = j.jie;
                        youXiangJie = true;
                    }
                }
                wenTi(hangHao, xianShi(hang, nullptr), QStringLiteral("程序不认识这个节") + tiShi);
            }
            continue;
        }
        const int deng = t.indexOf(QLatin1Char('='));
        // No '=' gives -1 and a leading '=' gives 0; both are lines with no name.
        if (deng <= 0) {
            wenTi(hangHao, xianShi(hang, nullptr), QStringLiteral("这一行既不是“[节名]”，也不是“名字=值”"));
            continue;
        }
        if (!jieZhiDao && !youXiangJie)
            continue;  // the section's own line is reported already
        const QString anJie = jieZhiDao ? jie : xiangJie;
        const QString ming = t.left(deng).trimmed();
        const Jian* j = zhaoJian(anJie, ming);
        if (!j) {
            // The problem blocks the database when it lies in a named section, or when the
            // top-level name is a database key; any other unknown top-level key does not block.
            wenTi(hangHao, xianShi(hang, nullptr), QStringLiteral("程序不认识这个设置项") + tiXing(anJie, ming),
                  !shiDingCeng(anJie) || shuJuKuJian(ming));
            continue;
        }
        // Only keys of a named section make this a database problem.
        if (!utf8Biao && !quanShiAscii(hang)) {
            wenTi(hangHao, xianShi(hang, j),
                  QStringLiteral("含有英文以外的字符，程序会把它读错（文件开头没有UTF-8的BOM标记）"),
                  !shiDingCeng(anJie));
            continue;
        }
        if (jieZhiDao) {
            // Values in known sections are checked after the loop, as QSettings reads them.
            yongDao[j] = qMakePair(hangHao, xianShi(hang, j));
            continue;
        }
        // QSettings reads nothing of this section: the value is checked as written.
        QString zhi = t.mid(deng + 1).trimmed();
        // Mimics how the value would be read: surrounding quotes are removed, and otherwise a
        // comma makes a list, which zhiCuoWu rejects.
        QVariant duDao(zhi);
        if (zhi.size() >= 2 && zhi.startsWith(QLatin1Char('"')) && zhi.endsWith(QLatin1Char('"')))
            duDao = zhi.mid(1, zhi.size() - 2);
        else if (zhi.contains(QLatin1Char(',')))
            duDao = zhi.split(QLatin1Char(','));
        const QString cuoWu = zhiCuoWu(*j, duDao);
        if (!cuoWu.isEmpty())
            wenTi(hangHao, xianShi(hang, j), cuoWu);
    }

    // Reads the file in INI format; a key in a section is looked up as, for example,
    // "database/port".
    const QSettings sheZhi(wenJian, QSettings::IniFormat);
    for (const Jian& j : zhiDaoDeJian()) {
        const auto it = yongDao.constFind(&j);
        // Only keys seen on a line of a known section are checked, each reported at the last line
        // that set it.
        if (it == yongDao.constEnd())
            continue;
        const QString cuoWu = zhiCuoWu(j, sheZhi.value(j.jie.isEmpty() ? j.ming : j.jie + QLatin1Char('/') + j.ming));
        if (!cuoWu.isEmpty())
            wenTi(it->first, it->second, cuoWu, !j.jie.isEmpty());
    }
    std::stable_sort(jg.wenTi.begin(), jg.wenTi.end(), [](const WenTi& a, const WenTi& b) { return a.hang < b.hang; });
    return jg;
}

}  // namespace peizhi
