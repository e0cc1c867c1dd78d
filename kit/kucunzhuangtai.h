#pragma once
// Setting or clearing a book's state (lost, damaged, withdrawn) as an administrator does it
// from any view: a confirmation naming the book, the write, then the listing of the books and
// every loan list follow and the outcome is told.
#include <QString>

class QWidget;

namespace kucunzhuangtai {

// `zhuangTai` empty clears the state. True when it was written.
bool sheZhi(QWidget* fu, qlonglong id, const QString& shuMing, const QString& zhuangTai);

}  // namespace kucunzhuangtai
