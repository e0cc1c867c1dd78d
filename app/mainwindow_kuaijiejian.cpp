// Keys that reach the functions, the search and the help from anywhere in the window.
#include "mainwindow.h"

#include "buju.h"
#include "gongneng.h"
#include "quanju.h"

#include <QApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace {

const QString BANG_ZHU_JIAN = QStringLiteral("F1");
const QString SOU_SUO_JIAN = QStringLiteral("Ctrl+F");

}  // namespace

void MainWindow::jianKuaiJieJian()
{
    // A window shortcut: a modal prompt is a window of its own, so its keys stay its own. A
    // scanner sends digits and Enter only, none of these.
    auto jian = [this](const QString& xuLie, auto cao) {
        auto* k = new QShortcut(QKeySequence(xuLie), this);
        k->setContext(Qt::WindowShortcut);
        connect(k, &QShortcut::activated, this, [this, cao] {
            if (kuaiJieJianKeYong())
                cao();
        });
    };
    for (const gongneng::GongNeng& g : gongneng::biao()) {
        const QString xuLie = gongneng::kuaiJieJian(g);
        if (xuLie.isEmpty())
            continue;
        jian(xuLie, [this, hao = g.hao] { kuaiJieJianGongNeng(hao); });
    }
    jian(SOU_SUO_JIAN, [this] { kuaiJieJianSouSuo(); });
    jian(BANG_ZHU_JIAN, [this] { bangZhuAnNiuTiShi(); });
}

bool MainWindow::kuaiJieJianKeYong() const
{
    return yiDengLu == 1 && !QApplication::activeModalWidget();
}

void MainWindow::kuaiJieJianGongNeng(int hao)
{
    const gongneng::GongNeng* g = gongneng::zhao(hao);
    QPushButton* b = anNiuHao(hao);
    // The chosen function's button is disabled: choosing it again would drop what its forms hold.
    if (!g || !b || !b->isEnabled() || !gongneng::keKaiQi(*g, dangQianLeiXing))
        return;
    if (g->cao)
        (this->*g->cao)();
    else
        xuanZeGongNeng(hao);
}

void MainWindow::kuaiJieJianSouSuo()
{
    const gongneng::GongNeng* g = gongneng::zhao(dangQianGongNeng);
    if (!g || !g->souSuo)
        return;
    if (gongNengLanXianShi == 0)
        qpb_onclick();  // the field lives in the function bar
    if (QWidget* ziDuan = g->souSuo(*this))
        buju::xianShiZiDuan(ziDuan);
}
