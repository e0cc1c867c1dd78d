// How long a book import from CSV takes: 10,000 rows in GB18030 into a catalogue of
// 1,000 books, step by step as the import button runs them (the preview is built but
// not shown). Offscreen, in a temporary home:
//   <build>/bench/inkskiff_bench_import
#include "books.h"
#include "daoruyulan.h"
#include "mainwindow.h"
#include "shujidaoru.h"

#include "bench_common.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cstdio>

int main(int argc, char* argv[])
{
    QTemporaryDir jia;
    bench::linShiJia(jia);
    QApplication app(argc, argv);
    MainWindow w;

    // A catalogue of 1,000 titles that the CSV never repeats, so every CSV row is checked as a new
    // book.
    QVector<shuji::ShuJi> yiYou;
    for (int i = 1; i <= 1000; ++i)
        yiYou << shuji::ShuJi{QStringLiteral("馆藏旧书第%1册").arg(i),
                              QStringLiteral("某作者"),
                              QString(),
                              QString(),
                              QString(),
                              QString(),
                              QString(),
                              QStringLiteral("未借"),
                              QString(),
                              QString()};
    // Seeding failure ends with exit code 1 before anything is timed.
    if (!shuji::piLiangZengJia(yiYou, QDate::currentDate()).wan())
        return 1;

    // The ID column is ignored by jieXi. Each row quotes the publisher because it holds a comma.
    // For i = 42 the row carries ISBN 978-7-5302-0042-1, 342 pages and shelf R42; i = 10000 gives
    // 0000 in the ISBN.
    QString wen = QStringLiteral("ID,书名,作者,ISBN,页数,价格,出版社,出版日期,状态,借阅人,备注\r\n");
    for (int i = 1; i <= 10000; ++i)
        wen += QStringLiteral(",平凡的世界（第%1册）,路遥,978-7-5302-%2-1,%3,39.80,\"北京十月文艺出版社,北京\",2012-03,"
                              ",,架位 R%4\r\n")
                   .arg(i)
                   .arg(i % 10000, 4, 10, QLatin1Char('0'))
                   .arg(300 + i % 500)
                   .arg(i % 100);
    // These Chinese GB18030 bytes are not valid UTF-8, so jieXi reports and decodes the file as
    // GB18030.
    const QByteArray wenJian = QTextCodec::codecForName("GB18030")->fromUnicode(wen);

    QElapsedTimer t;
    t.start();
    // Timing starts with the title lookup, and the set keeps the first column of each row.
    const store::HangJieGuo ming = shuji::suoYouShuMing();
    QSet<QString> you;
    for (const store::Hang& h : ming.hang)
        you.insert(h.at(0));
    const liebiaowenjian::DaoRuJieXi jx = liebiaowenjian::jieXi(wenJian, you);
    const qint64 jieXi = t.elapsed();
    {
        // The scope builds and destroys the preview without showing it, and its cost falls between
        // the first and second marks.
        DaoRuYuLan yuLan(&w, QStringLiteral("bench.csv"), jx);
    }
    const qint64 yuLan = t.elapsed();
    // Only rows without a problem are written, the same rows that haoHang() counts.
    QVector<shuji::ShuJi> hao;
    for (const liebiaowenjian::DaoRuHang& h : jx.hang)
        if (h.wenTi.isEmpty())
            hao << h.shu;
    const store::JieGuo jg = shuji::piLiangZengJia(hao, QDate::currentDate());
    const qint64 xie = t.elapsed();
    std::printf("rows %d (%s), good %d, written %s\n", int(jx.hang.size()), qPrintable(jx.bianMa), int(hao.size()),
                jg.wan() ? "yes" : qPrintable(jg.cuoWu));
    // The marks are cumulative, so each step is the difference of two of them.
    std::printf("decode+parse+check %lld ms, preview built %lld ms, written %lld ms, total %lld ms\n", jieXi,
                yuLan - jieXi, xie - yuLan, xie);
    return jg.wan() ? 0 : 1;
}
