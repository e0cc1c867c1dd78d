#pragma once
// The central table to a file, for any panel: through the program's save dialog and the rules
// of every output, with the prompts of the backup panel's buttons.
#include "biaogeneirong.h"

class QWidget;

namespace beifen {

// A spreadsheet (xlsx, or CSV when chosen) of `n`; a prompt when it lists nothing.
void daoChuBiaoGe(QWidget* fu, const liebiaowenjian::BiaoGeNeiRong& n);
// The same of what the central table shows now.
void daoChuBiaoGe(QWidget* fu);
// What the central table shows, as its printout, straight to a PDF file.
void biaoGeDaoPdf(QWidget* fu);

}  // namespace beifen
