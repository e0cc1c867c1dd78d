#pragma once
// The loan-records panel: the current loans, the overdue list and the loan history
// listed into the central table, the loan period, and the scanner desk that lends and
// takes back books by their code without the mouse.
#include "database.h"

#include <QGroupBox>
#include <QPointer>
#include <QQueue>

class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStringListModel;
class QTableView;
class saoMaJiLu;

class jieYueJiLuGongNengLan : public QGroupBox
{
    Q_OBJECT
public:
    explicit jieYueJiLuGongNengLan(QWidget* parent);

    QPointer<QPushButton> qpb_JiLu_DangQian;
    QPointer<QPushButton> qpb_JiLu_YuQi;
    QPointer<QLineEdit> qle_JiLu_LiShi;
    QPointer<QPushButton> qpb_JiLu_LiShi;
    QPointer<QSpinBox> qsb_JiLu_JieQi;
    QPointer<QLineEdit> qle_JiLu_SaoMa;
    QPointer<QLineEdit> qle_JiLu_JieYueRen;
    QPointer<QLabel> qlb_JiLu_ZhuangTai;
    QPointer<QTableView> qtv_JiLu_DongZuo;  // the desk's actions, newest first
    QPointer<QPushButton> qpb_JiLu_CheXiao;

    // The book the scanner found on the shelf, waiting for its borrower (0 = none).
    store::Id saoMaShuId = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private slots:
    void qpb_JiLu_DangQian_onclick();
    void qpb_JiLu_YuQi_onclick();
    void qpb_JiLu_LiShi_onclick();
    void jieQiGaiBian();
    void saoMa();
    void saoMaJieChu();
    void cheXiao();
    void keCheXiaoBianLe();

private:
    void shuaXinJieYueRen();
    // What the desk was given: a scanned code, a borrower's name with its Enter, an undo.
    struct ShuRu {
        enum { Ma, JieYueRen, CheXiao } lei;
        QString wenBen;
    };
    // Handles what the desk was given in the order it came, each to its end.
    void banLiDuiLie(const ShuRu& shuRu);
    void banLi(const QString& ma);
    void jieChu(const QString& ren);
    void cheXiaoShangYiBi();
    // The borrower step ends without a lend; `yuanYin` says why (red when it is a refusal).
    void quXiaoJieChu(const QString& yuanYin, bool hong);
    // A line on what was done, in red with the platform's short sound for a refusal.
    void xianShi(const QString& jieGuo, bool hong = false);
    // A refusal: in red in the status line and in the list of actions.
    void juJue(const QString& ma, const QString& shuMing, const QString& jieYueRen, const QString& yuanYin);
    // Back to the empty scan field.
    void huiDaoSaoMa();

    QQueue<ShuRu> daiBan;  // given and not yet handled, oldest first
    bool banLiZhong = false;
    QString saoMaMa;  // the code and title of the book awaiting its borrower
    QString saoMaShuMing;
    saoMaJiLu* jiLu = nullptr;

    QStringListModel* qslm_JieYueRen = nullptr;
    QCompleter* qc_JieYueRen = nullptr;
};
