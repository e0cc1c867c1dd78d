/*
 * Builds the button column beside a records panel's form and keeps its buttons' enabled state in
 * step with the form shown. `jian` creates the separator and the button container, puts them in
 * columns 1 and 2 of the panel's grid, and lays out the buttons the account type allows. The
 * caller keeps the returned struct and later passes it to `zhuangTai`, which reads only its button
 * pointers.
 */
#include "anniulie.h"

#include "cihui.h"

#include <QFrame>
#include <QGridLayout>
#include <QPushButton>

namespace anniulie {

AnNiuLie jian(QWidget* fu, QGridLayout* wai, const WenZi& wenZi, const QString& leiXing, int jianJu)
{
    AnNiuLie lie;
    lie.fenGe = new QFrame(fu);
    lie.fenGe->setStyleSheet(QStringLiteral("background-color:gray"));
    lie.fenGe->setFrameShape(QFrame::VLine);
    lie.fenGe->setFrameShadow(QFrame::Plain);
    lie.fenGe->setLineWidth(1);
    lie.w = new QWidget(fu);
    lie.lieChu = new QPushButton(wenZi.lieChu, lie.w);
    lie.lieChu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    lie.cha = new QPushButton(wenZi.cha, lie.w);

    wai->setRowStretch(0, 1);
    // The three columns share 700:2:288, so of 990 stretch units the form takes about 71% of the
    // width and the column about 29%.
    wai->setColumnStretch(0, 700);
    wai->setColumnStretch(1, 2);
    wai->setColumnStretch(2, 288);
    wai->addWidget(lie.fenGe, 0, 1);
    wai->addWidget(lie.w, 0, 2);

    lie.g = new QGridLayout(lie.w);
    // Row 0 holds the list button and gets twice the stretch of rows 1 and 2, so it is drawn twice
    // as tall as a single button.
    lie.g->setRowStretch(0, 2);
    lie.g->setRowStretch(1, 1);
    lie.g->setRowStretch(2, 1);
    lie.g->setColumnStretch(0, 1);
    lie.g->setColumnStretch(1, 1);
    if (jianJu >= 0)
        lie.g->setSpacing(jianJu);

    if (leiXing == LEI_XING_ADMIN) {
        lie.zeng = new QPushButton(wenZi.zeng, lie.w);
        lie.shan = new QPushButton(wenZi.shan, lie.w);
        lie.gai = new QPushButton(wenZi.gai, lie.w);
        lie.g->addWidget(lie.lieChu, 0, 0, 1, 2);
        lie.g->addWidget(lie.zeng, 1, 0);
        lie.g->addWidget(lie.shan, 1, 1);
        lie.g->addWidget(lie.gai, 2, 0);
        lie.g->addWidget(lie.cha, 2, 1);
    } else if (leiXing == LEI_XING_NORMAL) {
        lie.g->addWidget(lie.lieChu, 0, 0, 1, 2);
        // A normal account fills rows 0 and 2 only; row 1 stays empty but keeps its stretch, so
        // the query button sits at the bottom.
        lie.g->addWidget(lie.cha, 2, 0, 1, 2);
    } else {
        // No rights known: nothing to press.
        lie.lieChu->hide();
        lie.cha->hide();
    }
    return lie;
}

void zhuangTai(const AnNiuLie& lie, QPushButton* anXia, const QString& leiXing)
{
    if (leiXing == LEI_XING_ADMIN) {
        // Outside the admin type these three pointers stay null, hence the check; the list button
        // is never in the loop and stays enabled.
        for (QPushButton* b : {lie.zeng, lie.shan, lie.gai, lie.cha})
            if (b)
                b->setEnabled(b != anXia);
    } else if (leiXing == LEI_XING_NORMAL && lie.cha) {
        lie.cha->setEnabled(lie.cha != anXia);
    }
}

}  // namespace anniulie
