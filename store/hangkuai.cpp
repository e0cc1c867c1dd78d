#include "hangkuai.h"

#include <cstring>

namespace store {

quint32 HangKuai::kaiShiJiLu()
{
    // QByteArray keeps at most 2 GiB: a listing never comes near it (1M books take about 170 MB).
    return quint32(zi_.size());
}

void HangKuai::xieChang(int n)
{
    // Seven bits a byte, the high bit saying another follows: most texts need one byte.
    quint32 u = quint32(n);
    while (u >= 0x80) {
        zi_.append(char((u & 0x7f) | 0x80));
        u >>= 7;
    }
    zi_.append(char(u));
}

quint32 HangKuai::xinJiLu(const char* const* zi, const int* chang)
{
    // Written through a pointer into room made once per row: a million rows of eleven cells
    // would otherwise pay two checked appends per cell.
    const quint32 p = kaiShiJiLu();
    int zuiDuo = 0;
    for (int c = 0; c < lieShu_; ++c)
        zuiDuo += (zi[c] ? chang[c] : 0) + 5;
    zi_.resize(int(p) + zuiDuo);
    char* w = zi_.data() + p;
    for (int c = 0; c < lieShu_; ++c) {
        const int n = zi[c] ? chang[c] : 0;
        quint32 u = quint32(n);
        while (u >= 0x80) {
            *w++ = char((u & 0x7f) | 0x80);
            u >>= 7;
        }
        *w++ = char(u);
        if (n > 0) {
            std::memcpy(w, zi[c], size_t(n));
            w += n;
        }
    }
    zi_.resize(int(w - zi_.constData()));
    return p;
}

quint32 HangKuai::xinJiLu(const QString* wenBen)
{
    const quint32 p = kaiShiJiLu();
    for (int c = 0; c < lieShu_; ++c) {
        const QByteArray u = wenBen[c].toUtf8();
        xieChang(u.size());
        zi_.append(u);
    }
    return p;
}

const char* HangKuai::ziJie(quint32 jiLu, int c, int* chang) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(zi_.constData()) + jiLu;
    for (int i = 0;; ++i) {
        quint32 n = 0;
        int yi = 0;
        for (;;) {
            const unsigned char b = *p++;
            n |= quint32(b & 0x7f) << yi;
            if (!(b & 0x80))
                break;
            yi += 7;
        }
        if (i == c) {
            *chang = int(n);
            return reinterpret_cast<const char*>(p);
        }
        p += n;
    }
}

QString HangKuai::wenBen(int r, int c) const
{
    int n = 0;
    const char* p = ziJie(hang_.at(r), c, &n);
    return QString::fromUtf8(p, n);
}

QByteArray HangKuai::utf8(int r, int c) const
{
    int n = 0;
    const char* p = ziJie(hang_.at(r), c, &n);
    return QByteArray(p, n);
}

void HangKuai::fangQi(int r)
{
    if (lieShu_ == 0)
        return;
    const quint32 p = hang_.at(r);
    int n = 0;
    const char* wei = ziJie(p, lieShu_ - 1, &n) + n;
    feiQi_ += wei - (zi_.constData() + p);
    if (feiQi_ * 2 <= zi_.size())
        return;
    // Half the block is dead: copy the live records into a new one, in row order.
    HangKuai xin(lieShu_);
    xin.zi_.reserve(int(zi_.size() - feiQi_));
    QVector<quint32> weiZhi;
    weiZhi.reserve(hang_.size());
    for (int i = 0; i < hang_.size(); ++i) {
        if (i == r) {
            weiZhi.append(0);  // the caller replaces or removes it next
            continue;
        }
        const quint32 q = hang_.at(i);
        const char* mo = ziJie(q, lieShu_ - 1, &n) + n;
        weiZhi.append(quint32(xin.zi_.size()));
        xin.zi_.append(zi_.constData() + q, int(mo - (zi_.constData() + q)));
    }
    zi_ = std::move(xin.zi_);
    hang_ = std::move(weiZhi);
    feiQi_ = 0;
}

void HangKuai::shouJin()
{
    zi_.squeeze();
    hang_.squeeze();
}

qint64 HangKuai::zhanYong() const
{
    return qint64(zi_.capacity()) + qint64(hang_.capacity()) * qint64(sizeof(quint32));
}

}  // namespace store
