/*
 * Copies the central table's header labels and cell texts into a BiaoGeNeiRong, leaving out the
 * password column of a user listing and marking each column numeric when every filled cell passes
 * shiShuZi. duQuBiaoGe repeats duQu until one pass finishes without the model announcing a change.
 * jiaGuanCang can then append four holdings columns to a book listing, matched by id. shuJiHang
 * takes the id and title columns for labels. Because jiLu.lie is rebuilt from the kept columns
 * only, name lookups through jiLu follow the copied rows rather than the model's columns.
 */
#include "biaogeneirong.h"

#include "biaoge.h"
#include "guancang.h"
#include "quanju.h"
#include "shujiziduan.h"
#include "zhongyangmoxing.h"

#include <QRegularExpression>
#include <QAbstractItemModel>
#include <QHash>
#include <QCoreApplication>

namespace liebiaowenjian {

bool shiShuZi(const QString& t)
{
    // "-12.50" and "0" match. "007", "1e5", "+3" and a ten-digit run such as "1234567890" do not,
    // so they stay text.
    static const QRegularExpression shu(QStringLiteral("^-?(0|[1-9][0-9]{0,8})(\\.[0-9]+)?$"));
    return shu.match(t).hasMatch();
}

namespace {

// Rows read between two turns of the event loop: some 30 ms of work.
constexpr int FEN_DUAN = 8000;

bool duQu(BiaoGeNeiRong* n, bool fenDuan)
{
    QAbstractItemModel* m = qsim_BiaoGe;
    bool bianLe = false;
    QVector<QMetaObject::Connection> lian;
    if (fenDuan) {
        // Watched only when reading in parts, since only then does the read hand control to the
        // event loop, where the model could change.
        const auto bian = [&bianLe] { bianLe = true; };
        lian << QObject::connect(m, &QAbstractItemModel::modelAboutToBeReset, bian)
             << QObject::connect(m, &QAbstractItemModel::layoutAboutToBeChanged, bian)
             << QObject::connect(m, &QAbstractItemModel::rowsAboutToBeInserted, bian)
             << QObject::connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, bian)
             << QObject::connect(m, &QAbstractItemModel::columnsAboutToBeInserted, bian)
             << QObject::connect(m, &QAbstractItemModel::columnsAboutToBeRemoved, bian)
             << QObject::connect(m, &QAbstractItemModel::dataChanged, bian)
             << QObject::connect(m, &QAbstractItemModel::headerDataChanged, bian);
    }
    const auto duanKai = [&lian] {
        for (const QMetaObject::Connection& c : lian)
            QObject::disconnect(c);
    };
    const liebiao::JiLu& jl = liebiao::jiLu();
    n->jiLu = jl;
    // Rebuilt in step with the kept columns, so a column name's position matches its cell in each
    // copied row.
    n->jiLu.lie.clear();
    QVector<int> lie;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString ming = jl.lie.value(c);
        // The column is skipped only for a user listing; a "password" column in any other listing
        // is kept.
        if (jl.zhongLei == liebiao::ZhongLei::YongHu && ming == QStringLiteral("password"))
            continue;
        lie << c;
        n->biaoTou << m->headerData(c, Qt::Horizontal).toString();
        n->jiLu.lie << ming;
    }
    n->shuZi.fill(false, lie.size());
    // youZhi records that a column has at least one non-empty cell; quanShu records that no
    // non-empty cell has failed shiShuZi so far.
    QVector<bool> youZhi(lie.size(), false);
    QVector<bool> quanShu(lie.size(), true);
    const int hangShu = m->rowCount();
    n->hang.reserve(hangShu);
    for (int r = 0; r < hangShu; ++r) {
        // The read yields at rows 8000, 16000 and so on, never before the first row. A change
        // noticed during that pause discards the partial copy.
        if (fenDuan && r > 0 && r % FEN_DUAN == 0) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (bianLe) {
                // The connections are dropped before returning, because their lambda holds a
                // reference to the local bianLe.
                duanKai();
                return false;
            }
        }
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
        n->hang << h;
    }
    duanKai();
    for (int i = 0; i < lie.size(); ++i)
        n->shuZi[i] = youZhi[i] && quanShu[i];
    return true;
}

}  // namespace

BiaoGeNeiRong duQuBiaoGe(bool fenDuan)
{
    // Without fenDuan, duQu always succeeds on the first pass. With it, each retry starts from an
    // empty BiaoGeNeiRong.
    for (;;) {
        BiaoGeNeiRong n;
        if (duQu(&n, fenDuan))
            return n;
    }
}

QString biaoTi(const BiaoGeNeiRong& n)
{
    return QStringLiteral("墨舟 ") + n.jiLu.mingCheng();
}

bool jiaGuanCang(BiaoGeNeiRong* n, QString* cuoWu)
{
    const int idLie = n->jiLu.lieHao(QStringLiteral("id"));
    // Anything other than a book listing with an id column is left as it is and still counts as
    // success.
    if (n->jiLu.zhongLei != liebiao::ZhongLei::ShuJi || idLie < 0)
        return true;
    const store::HangJieGuo h = guancang::suoYou();
    if (!h.wan()) {
        *cuoWu = h.cuoWu;
        return false;
    }
    if (h.hang.isEmpty())
        return true;
    QHash<QString, const store::Hang*> anId;
    for (const store::Hang& r : h.hang)
        anId.insert(r.at(0), &r);
    n->biaoTou << guancang::wenJianBiaoQian() << QStringLiteral("库存状态");
    // Four non-numeric flags, one for each value taken from columns 1 to 4 of a holdings row.
    n->shuZi << false << false << false << false;
    for (QStringList& r : n->hang) {
        const store::Hang* g = anId.value(r.value(idLie));
        for (int c = 1; c <= 4; ++c)
            r << (g ? g->at(c) : QString());
    }
    return true;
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
