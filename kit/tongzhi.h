#pragma once
// The one place that says the books or their loans changed. Every panel calls
// shuJiBianLe() after a write that succeeded; the window listens and brings every loan list
// and count on screen up to date. It sits below the panels, so no panel knows the window.
#include <QObject>

class shuJiTongZhi : public QObject
{
    Q_OBJECT
public:
    // The program's one, made on first use and owned by the application object.
    static shuJiTongZhi* zhiYou();

signals:
    void bianLe();

private:
    explicit shuJiTongZhi(QObject* parent) : QObject(parent) {}
};

namespace tongzhi {

// A lend, return, undo, add, delete, modify, cell edit or import of books succeeded.
void shuJiBianLe();

}  // namespace tongzhi
