#pragma once
// The holdings of a book row of the central table: its tool tip shows the call number,
// location and state; its context menu (an administrator's, while `keGai` says so) sets or
// clears the state lost, damaged or withdrawn, after a confirmation.
#include <QString>

#include <functional>

class QTableView;

namespace guancangcaidan {

void anZhuang(QTableView* v, const std::function<bool()>& keGai);

// The tool tip of the book `id`: its holdings on lines of their own, empty when it has none.
QString tiShi(qlonglong id);

}  // namespace guancangcaidan
