#include "books.h"

namespace shuji {

namespace {
const QString LIE = QStringLiteral(
    "id, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi, zhuangTai, jieYueReng, beiZhu");
}

HangJi suoYou()
{
    return liebiao::duQu(QStringLiteral("SELECT ") + LIE + QStringLiteral(" FROM shuJi ORDER BY id ASC"),
                         {}, 11);
}

HangJi moHuChaXun(const QString& t, bool* ok)
{
    const QString moShi = QStringLiteral("%") + t + QStringLiteral("%");
    QVariantList b;
    for (int i = 0; i < 11; ++i)
        b << moShi;
    return liebiao::duQu(
        QStringLiteral("SELECT ") + LIE
            + QStringLiteral(" FROM shuJi WHERE id LIKE ? OR shuMing LIKE ? OR zuoZhe LIKE ? OR ISBN LIKE ?"
                             " OR yeShu LIKE ? OR jiaGe LIKE ? OR chuBanShe LIKE ? OR chuBanRiQi LIKE ?"
                             " OR zhuangTai LIKE ? OR jieYueReng LIKE ? OR beiZhu LIKE ? ORDER BY id ASC"),
        b, 11, ok);
}

} // namespace shuji
