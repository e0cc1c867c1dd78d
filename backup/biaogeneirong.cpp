#include "biaogeneirong.h"

#include "biaoge.h"
#include "quanju.h"
#include "shujiziduan.h"

#include <QRegularExpression>
#include <QStandardItemModel>

namespace liebiaowenjian {

bool shiShuZi(const QString& t)
{
    static const QRegularExpression shu(QStringLiteral("^-?(0|[1-9][0-9]{0,8})(\\.[0-9]+)?$"));
    return shu.match(t).hasMatch();
}

BiaoGeNeiRong duQuBiaoGe()
{
    BiaoGeNeiRong n;
    QStandardItemModel* m = qsim_BiaoGe;
    QVector<int> lie;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString t = m->headerData(c, Qt::Horizontal).toString();
        if (t == QStringLiteral("密码"))
            continue;
        lie << c;
        n.biaoTou << t;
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

bool shuJiHang(const BiaoGeNeiRong& n, QStringList* id, QStringList* shuMing)
{
    if (n.biaoTou != liebiao::shuJiBiaoTou())
        return false;
    const int idLie = shuji::lieBiaoLie().indexOf(QStringLiteral("id"));
    const int shuMingLie = shuji::lieBiaoLie().indexOf(QStringLiteral("shuMing"));
    for (const QStringList& h : n.hang) {
        *id << h.at(idLie);
        *shuMing << h.at(shuMingLie);
    }
    return true;
}

}  // namespace liebiaowenjian
