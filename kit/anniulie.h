#pragma once
// The button column on the right of a records panel: list everything over the full width,
// then add, delete, modify and query, as far as the account's rights go.
#include <QString>

class QFrame;
class QGridLayout;
class QPushButton;
class QWidget;

namespace anniulie {

// The texts of the five buttons.
struct WenZi {
    QString lieChu;
    QString zeng;
    QString shan;
    QString gai;
    QString cha;
};

struct AnNiuLie {
    QFrame* fenGe = nullptr;  // the line between the form and the column
    QWidget* w = nullptr;
    QGridLayout* g = nullptr;
    QPushButton* lieChu = nullptr;
    QPushButton* cha = nullptr;
    QPushButton* zeng = nullptr;  // add, delete and modify: administrators only, else null
    QPushButton* shan = nullptr;
    QPushButton* gai = nullptr;
};

// Builds the column in `fu` and puts it, behind a separating line, in the panel's grid `wai`,
// whose column 0 holds the form. An administrator gets all five buttons, a normal account list
// and query; any other type gets those two hidden and placed nowhere. `jianJu` is the spacing
// between the buttons, the style's own when negative.
AnNiuLie jian(QWidget* fu, QGridLayout* wai, const WenZi& wenZi, const QString& leiXing, int jianJu = -1);

// Every button the rights allow enabled but `anXia`, the one whose form is shown (null: none).
void zhuangTai(const AnNiuLie& lie, QPushButton* anXia, const QString& leiXing);

}  // namespace anniulie
