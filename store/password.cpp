#include "password.h"

#include <QSettings>
#include <sodium.h>

namespace mima {

bool chuShiHua()
{
    return sodium_init() >= 0;
}

QString haXi(const QString& mingWen)
{
    const QByteArray p = mingWen.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, p.constData(), static_cast<unsigned long long>(p.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool shiHaXi(const QString& cunChu)
{
    // A clear password is at most 10 keyboard characters, so it can never carry this prefix.
    return cunChu.startsWith(QLatin1String("$argon2id$"));
}

bool yanZheng(const QString& cunChu, const QString& shuRu)
{
    if (!shiHaXi(cunChu))
        return cunChu == shuRu;
    const QByteArray h = cunChu.toLatin1();
    const QByteArray p = shuRu.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
}

void kongYanZheng(const QString& shuRu)
{
    // Made once with the parameters of every stored hash, so both paths cost the same.
    static const QByteArray jia = haXi(QStringLiteral("ink-skiff")).toLatin1();
    const QByteArray p = shuRu.toUtf8();
    if (!jia.isEmpty()) {
        // Only the time it takes counts; the answer is always "no such account".
        const bool piPei =
            crypto_pwhash_str_verify(jia.constData(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
        Q_UNUSED(piPei);
    }
}

bool jianPanZiFu(const QString& s)
{
    const QByteArray u = s.toUtf8();
    for (char c : u) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b > 0x7E)
            return false;
    }
    return true;
}

QString chuShiMiMa()
{
    const QByteArray env = qgetenv("INKSKIFF_INITIAL_PASSWORD");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    QSettings sheZhi(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff"));
    const QString v = sheZhi.value(QStringLiteral("initialPassword")).toString();
    return v.isEmpty() ? MO_REN_MI_MA : v;
}

bool chuShiMiMaShiMoRen()
{
    return chuShiMiMa() == MO_REN_MI_MA;
}

}  // namespace mima
