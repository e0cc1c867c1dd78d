#pragma once
// The statistics page as one PDF report: its title, the period, the class and the date it was
// made, then every chart as vectors with its table beneath.
#include "tongjishuju.h"

#include <QDateTime>
#include <QString>

namespace tongjiye {

// The report's title, also its document title.
QString baoGaoBiaoTi();

// Writes the report of `ye` to `lu`, replacing the file only once it is whole. False with the
// reason in `cuoWu`. Runs on the window's thread (the charts are graphics items).
bool xieBaoGao(const QString& lu, const Ye& ye, const QDateTime& shiJian, QString* cuoWu);

}  // namespace tongjiye
