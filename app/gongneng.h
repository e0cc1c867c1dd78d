#pragma once
// The window's functions, one row each. Whatever builds the button row, fades the buttons
// in, enables them at login, fills the function bar, switches the help or decides whether
// the central table may be edited reads these rows, so a new function is a new row (and a
// folder and pictures of its own), not a new case in each of those places.
#include <QString>
#include <QVector>
#include <functional>

class MainWindow;
class QGroupBox;
class QPushButton;
class QWidget;

namespace gongneng {

// The value of dangQianGongNeng while a function is chosen is its row's place in the table;
// the functions with prescribed names have these.
enum Hao : int { DengLu = 0, YongHu = 1, ShuJi = 2, JieHuan = 3, BeiFeng = 4, JieYueJiLu = 5 };

struct GongNeng {
    int hao = -1;  // set by the table: the row's place
    // Picture group under :/res/ of the button on the row above the bar; empty: no button
    // (the login, which is what the bar shows when nothing is chosen).
    QString zu;
    QString tiShi;           // the button's tool tip
    QString lanBiaoTi;       // title of the function bar while it is chosen
    int biaoTiLaShen = 250;  // the title's stretch in the bar; its content gets 1000 minus this
    QString biaoGeBiaoTi;    // caption above the central table once it is chosen
    // Help: the sentence after the header, and the numbered lines from 7 on.
    QString bangZhuJieMian;
    QString (*bangZhu)(bool yiDengLu) = nullptr;
    // Whether a logged-in user of this type may choose it; null: every type.
    bool (*keKaiQi)(const QString& leiXing) = nullptr;
    // Whether a stored table listed in the central table may be edited while it is chosen.
    bool keBianJi = false;
    // Builds the content of the bar into `box` and answers it.
    QWidget* (*jian)(MainWindow& w, QGroupBox* box) = nullptr;
    // The window's member for the button and the slot its click goes to, where the function
    // has names of its own; null otherwise.
    QPushButton* MainWindow::*anNiu = nullptr;
    void (MainWindow::*cao)() = nullptr;
    // The field the search key (Ctrl+F) goes to, opening the form that holds it where the
    // function has one; null: no search here.
    QWidget* (*souSuo)(MainWindow& w) = nullptr;
    // Steps through the forms of the freshly built content, calling `liang` on each, so the
    // window can measure the room every one needs; null: the content alone.
    void (*ceLiang)(MainWindow& w, const std::function<void()>& liang) = nullptr;
};

// Every function in the order of its button on the row.
const QVector<GongNeng>& biao();
// The row of function `hao`, null for none.
const GongNeng* zhao(int hao);
// Whether a user of type `leiXing` may choose `g`.
bool keKaiQi(const GongNeng& g, const QString& leiXing);
// The key that chooses `g` ("Ctrl+1" ...), empty for a function without a button.
QString kuaiJieJian(const GongNeng& g);

}  // namespace gongneng
