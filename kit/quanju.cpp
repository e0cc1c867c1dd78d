#include "quanju.h"

#include "biaoge.h"
#include "zhongyangmoxing.h"

// Definition order is the order of static initialisation.
QString dangQianLeiXing;
QString dangQianYongHuMing;
ZhongYangMoXing* qsim_BiaoGe = liebiao::xinZhongYangMoXing();
QSqlDatabase shuJuKu;

static void zhuCeZiYuan()
{
    Q_INIT_RESOURCE(res);
}
static void cheXiaoZiYuan()
{
    Q_CLEANUP_RESOURCE(res);
}
namespace {
// The images live in a static library, so they must be registered by hand.
struct ZiYuan {
    ZiYuan() { zhuCeZiYuan(); }
    ~ZiYuan() { cheXiaoZiYuan(); }
} ziYuan;
}  // namespace

int dangQianGongNeng = -1;
int yongHuZiGongNeng = -1;
int zhengZaiTianChong = -1;

QTableView* qtv_BiaoGe = nullptr;
QVector<QGroupBox*> qgb_GongNengLan;
QLabel* qlb_GongNengLanBiaoTi = nullptr;
QVBoxLayout* qvbl_GongNengLan = nullptr;
QWidget* qw_YongHuAnNiu = nullptr;
