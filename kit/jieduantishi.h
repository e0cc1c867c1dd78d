#pragma once
// A cell of a table view whose text does not fit shows it whole in a tool tip; a cell that
// fits shows none, so the tip never repeats what is already on screen. A tool tip the model
// gives a cell itself goes first.
class QTableView;

namespace jieduantishi {

// Once per view; lives as long as the view.
void anZhuang(QTableView* v);

}  // namespace jieduantishi
