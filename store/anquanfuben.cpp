/*
 * Saves, lists and restores copies of a database file in the anQuanFuBen table. cunAnQuanFuBen
 * reads the whole file and, in one transaction, inserts it and deletes every row except the newest
 * AN_QUAN_FU_BEN_SHU by id. anQuanFuBenLieBiao lists the copies newest first, with their size from
 * octet_length, and quChuAnQuanFuBen writes one copy's bytes to a device the caller has opened.
 */
#include "anquanfuben.h"

#include <QFile>
#include <QFileInfo>

namespace store {

namespace {

JieGuo shiBai(const QString& cuoWu)
{
    JieGuo jg;
    jg.cuoWu = cuoWu;
    return jg;
}

}  // namespace

JieGuo cunAnQuanFuBen(const QString& wenJian, const QString& zhongLei, const QString& caoZuoRen)
{
    QFile f(wenJian);
    // A missing or unreadable file fails before anything is written.
    if (!QFileInfo(wenJian).isFile() || !f.open(QIODevice::ReadOnly))
        return shiBai(QStringLiteral("cannot read ") + wenJian);
    const QByteArray shuJu = f.readAll();
    // An empty read also fails, so an empty copy never pushes out a stored one.
    if (f.error() != QFileDevice::NoError || shuJu.isEmpty())
        return shiBai(QStringLiteral("cannot read ") + wenJian);
    return shiWu({{QStringLiteral("INSERT INTO anQuanFuBen (zhongLei, caoZuoRen, shuJu) VALUES (?, ?, ?)"),
                   {zhongLei, caoZuoRen, shuJu}},
                  {QStringLiteral("DELETE FROM anQuanFuBen WHERE id NOT IN"
                                  " (SELECT id FROM anQuanFuBen ORDER BY id DESC LIMIT ?)"),
                   {AN_QUAN_FU_BEN_SHU}}});
}

AnQuanFuBenJieGuo anQuanFuBenLieBiao()
{
    AnQuanFuBenJieGuo jg;
    const HangJieGuo h =
        duHang({QStringLiteral("SELECT id, to_char(shiJian, 'YYYY-MM-DD HH24:MI:SS'), zhongLei, caoZuoRen,"
                               " octet_length(shuJu) FROM anQuanFuBen ORDER BY id DESC"),
                {}},
               5);
    // The status and error text of the read carry over to the result.
    static_cast<JieGuo&>(jg) = h;
    for (const Hang& r : h.hang)
        jg.fuBen.append({r.at(0).toLongLong(), r.at(1), r.at(2), r.at(3), r.at(4).toLongLong()});
    return jg;
}

JieGuo quChuAnQuanFuBen(Id id, QFileDevice& mu)
{
    const ZhiJieGuo z = duZhi({QStringLiteral("SELECT shuJu FROM anQuanFuBen WHERE id = ?"), {id}});
    if (!z.wan())
        return z;
    if (!z.youHang)
        return shiBai(QStringLiteral("no safety copy %1").arg(id));
    const QByteArray shuJu = z.zhi.toByteArray();
    // A short write or a failed flush returns the device's own error text.
    if (mu.write(shuJu) != shuJu.size() || !mu.flush())
        return shiBai(mu.errorString());
    JieGuo jg;
    jg.jieJu = JieJu::Wan;
    return jg;
}

}  // namespace store
