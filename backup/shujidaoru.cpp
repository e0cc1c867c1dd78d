#include "shujidaoru.h"

#include "cihui.h"

#include <QHash>
#include <QStringList>
#include <QTextCodec>

#include <csv.h>

namespace liebiaowenjian {

namespace {

// Collects records from libcsv, with the line each one starts on.
struct ShouJi {
    QVector<QStringList> jiLu;
    QVector<int> qiShiHang;
    QStringList dangQian;
    const char* kaiShi = nullptr;  // start of the buffer, to count lines
    const char* weiZhi = nullptr;  // where the parser is, approximately
    int hangHao = 1;
    bool xinJiLu = true;
};

void ziDuan(void* s, size_t len, void* d)
{
    auto* sj = static_cast<ShouJi*>(d);
    if (sj->xinJiLu) {
        sj->qiShiHang << sj->hangHao;
        sj->xinJiLu = false;
    }
    sj->dangQian << QString::fromUtf8(static_cast<const char*>(s), int(len));
}

void jiLuJieShu(int, void* d)
{
    auto* sj = static_cast<ShouJi*>(d);
    if (sj->xinJiLu)
        sj->qiShiHang << sj->hangHao;
    sj->jiLu << sj->dangQian;
    sj->dangQian.clear();
    sj->xinJiLu = true;
}

int buShiKongGe(unsigned char)
{
    return 0;  // fields are taken as typed, blanks included
}

// Feeds one line (record ends included) at a time, so that line numbers are known.
QString fenXi(const QByteArray& nei, ShouJi* sj)
{
    csv_parser p;
    if (csv_init(&p, CSV_STRICT | CSV_STRICT_FINI) != 0)
        return QStringLiteral("无法初始化CSV解析器。");
    csv_set_space_func(&p, buShiKongGe);
    QString cuoWu;
    int qi = 0;
    while (qi < nei.size() && cuoWu.isEmpty()) {
        int mo = nei.indexOf('\n', qi);
        mo = mo < 0 ? nei.size() : mo + 1;
        const size_t chang = size_t(mo - qi);
        if (csv_parse(&p, nei.constData() + qi, chang, ziDuan, jiLuJieShu, sj) != chang)
            cuoWu = QStringLiteral("第%1行格式错误（%2），其后的内容无法读取。")
                        .arg(sj->hangHao)
                        .arg(QString::fromLatin1(csv_strerror(csv_error(&p))));
        ++sj->hangHao;
        qi = mo;
    }
    if (cuoWu.isEmpty() && csv_fini(&p, ziDuan, jiLuJieShu, sj) != 0)
        cuoWu = QStringLiteral("文件末尾的引号没有闭合，最后一条记录无法读取。");
    csv_free(&p);
    return cuoWu;
}

const QStringList& lieMing()
{
    static const QStringList m = {QStringLiteral("书名"),     QStringLiteral("作者"), QStringLiteral("ISBN"),
                                  QStringLiteral("页数"),     QStringLiteral("价格"), QStringLiteral("出版社"),
                                  QStringLiteral("出版日期"), QStringLiteral("状态"), QStringLiteral("借阅人"),
                                  QStringLiteral("备注")};
    return m;
}

QString* ziDuanZhi(shuji::ShuJi& s, int i)
{
    QString* z[10] = {&s.shuMing,   &s.zuoZhe,     &s.ISBN,      &s.yeShu,      &s.jiaGe,
                      &s.chuBanShe, &s.chuBanRiQi, &s.zhuangTai, &s.jieYueReng, &s.beiZhu};
    return z[i];
}

}  // namespace

int DaoRuJieXi::haoHang() const
{
    int n = 0;
    for (const DaoRuHang& h : hang)
        n += h.wenTi.isEmpty() ? 1 : 0;
    return n;
}

QString jieMa(const QByteArray& yuan, QString* bianMa)
{
    QByteArray b = yuan;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QTextCodec::ConverterState zt;
    const QString u = QTextCodec::codecForName("UTF-8")->toUnicode(b.constData(), b.size(), &zt);
    if (zt.invalidChars == 0 && zt.remainingChars == 0) {
        *bianMa = QStringLiteral("UTF-8");
        return u;
    }
    *bianMa = QStringLiteral("GB18030");
    return QTextCodec::codecForName("GB18030")->toUnicode(yuan);
}

DaoRuJieXi jieXi(const QByteArray& yuan, const QSet<QString>& yiYou)
{
    DaoRuJieXi jg;
    const QByteArray nei = jieMa(yuan, &jg.bianMa).toUtf8();
    ShouJi sj;
    const QString geShi = fenXi(nei, &sj);
    if (sj.jiLu.isEmpty()) {
        jg.cuoWu = geShi.isEmpty() ? QStringLiteral("文件是空的。") : geShi;
        return jg;
    }
    // Header: each known name at its first place.
    const QStringList& tou = sj.jiLu.first();
    int weiZhi[10];
    for (int i = 0; i < 10; ++i)
        weiZhi[i] = tou.indexOf(lieMing().at(i));
    if (weiZhi[0] < 0) {
        jg.cuoWu = QStringLiteral("文件的第一行没有【书名】列。");
        return jg;
    }
    QHash<QString, int> wenJianLi;  // title -> line of its first row in the file
    jg.hang.reserve(sj.jiLu.size());
    for (int r = 1; r < sj.jiLu.size(); ++r) {
        const QStringList& j = sj.jiLu.at(r);
        DaoRuHang h;
        h.hangHao = sj.qiShiHang.value(r);
        for (int i = 0; i < 10; ++i)
            if (weiZhi[i] >= 0)
                *ziDuanZhi(h.shu, i) = j.value(weiZhi[i]);
        QStringList wenTi;
        if (j.size() != tou.size())
            wenTi << QStringLiteral("列数为%1，表头为%2列").arg(j.size()).arg(tou.size());
        if (h.shu.shuMing.isEmpty())
            wenTi << QStringLiteral("书名为空");
        else if (yiYou.contains(h.shu.shuMing))
            wenTi << QStringLiteral("书名已在书籍表中");
        else if (wenJianLi.contains(h.shu.shuMing))
            wenTi << QStringLiteral("书名与第%1行重复").arg(wenJianLi.value(h.shu.shuMing));
        else
            wenJianLi.insert(h.shu.shuMing, h.hangHao);
        for (int i = 0; i < 10; ++i) {
            const int zuiDa = i == 9 ? 200 : 100;
            if (ziDuanZhi(h.shu, i)->size() > zuiDa)
                wenTi << QStringLiteral("%1超过%2个字").arg(lieMing().at(i)).arg(zuiDa);
        }
        if (h.shu.zhuangTai.isEmpty())
            h.shu.zhuangTai = WEI_JIE;
        else if (h.shu.zhuangTai != WEI_JIE && h.shu.zhuangTai != YI_JIE)
            wenTi << QStringLiteral("状态只能为<未借>或<已借>");
        h.wenTi = wenTi.join(QStringLiteral("；"));
        jg.hang << h;
    }
    if (!geShi.isEmpty()) {
        DaoRuHang h;
        h.hangHao = sj.hangHao - 1;
        h.wenTi = geShi;
        jg.hang << h;
    }
    return jg;
}

}  // namespace liebiaowenjian
