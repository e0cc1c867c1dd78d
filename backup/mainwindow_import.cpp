// Importing a backup over the live database file.
#include "mainwindow.h"

void MainWindow::daoRuShuJuKu()
{
    daKaiShuJuKu();
}
