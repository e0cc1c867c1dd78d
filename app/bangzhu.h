#pragma once
// The numbered lines of each function's help, from line 7 on (the lines before are the same
// for all of them).
#include <QString>

namespace bangzhu {

QString dengLu(bool yiDengLu);
QString yongHu(bool yiDengLu);
QString shuJi(bool yiDengLu);
QString jieHuan(bool yiDengLu);
QString beiFeng(bool yiDengLu);
QString jieYueJiLu(bool yiDengLu);

}  // namespace bangzhu
