#include "biaogeneirong.h"

#include "biaoge.h"
#include "quanju.h"
#include "shujiziduan.h"
#include "zhongyangmoxing.h"

#include <QRegularExpression>

namespace liebiaowenjian {

bool shiShuZi(const QString& t)
{
    static const QRegularExpression shu(QStringLiteral("^-?(0|[1-9][0-9]{0,8})(\\.[0-9]+)?$"));
    return shu.match(t).hasMatch();
}

BiaoGeNeiRong duQuBiaoGe()
{
    BiaoGeNeiRong n;
    const ZhongYangMoXing* m = qsim_BiaoGe;
    const liebiao::JiLu& jl = liebiao::jiLu();
    n.jiLu = jl;
    n.jiLu.lie.clear();
    QVector<int> lie;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString ming = jl.lie.value(c);
        if (jl.zhongLei == liebiao::ZhongLei::YongHu && ming == QStringLiteral("password"))
            continue;
        lie << c;
        n.biaoTou << m->headerData(c, Qt::Horizontal).toString();
        n.jiLu.lie << ming;
    }
    n.shuZi.fill(false, lie.size());
    QVector<bool> youZhi(lie.size(), false);
    QVector<bool> quanShu(lie.size(), true);
    n.hang.reserve(m->rowCount());
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList h;
        h.reserve(lie.size());
        for (int i = 0; i < lie.size(); ++i) {
            const QString t = m->index(r, lie[i]).data().toString();
            if (!t.isEmpty()) {
                youZhi[i] = true;
                if (quanShu[i] && !shiShuZi(t))
                    quanShu[i] = false;
            }
            h << t;
        }
        n.hang << h;
    }
    for (int i = 0; i < lie.size(); ++i)
        n.shuZi[i] = youZhi[i] && quanShu[i];
    return n;
}

QString biaoTi(const BiaoGeNeiRong& n)
{
    return QStringLiteral("墨舟 ") + n.jiLu.mingCheng();
}

bool shuJiHang(const BiaoGeNeiRong& n, QStringList* id, QStringList* shuMing)
{
    const int idLie = n.jiLu.lieHao(QStringLiteral("id"));
    const int mingLie = n.jiLu.lieHao(QStringLiteral("shuMing"));
    if (n.jiLu.zhongLei != liebiao::ZhongLei::ShuJi || idLie < 0 || mingLie < 0)
        return false;
    for (const QStringList& h : n.hang) {
        *id << h.at(idLie);
        *shuMing << h.at(mingLie);
    }
    return true;
}

}  // namespace liebiaowenjian
