#pragma once
// The loan-records panel: the current loans, the overdue list and the loan history
// listed into the central table, the loan period, and the scanner desk that lends and
// takes back books by their code without the mouse.
#include "database.h"

#include <QGroupBox>
#include <QPointer>
#include <QQueue>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QTimer;
class saoMaJiLu;

class jieYueJiLuGongNengLan : public QGroupBox
{
    Q_OBJECT
public:
    explicit jieYueJiLuGongNengLan(QWidget* parent);

    QPointer<QPushButton> qpb_JiLu_DangQian;
    QPointer<QPushButton> qpb_JiLu_YuQi;
    QPointer<QPushButton> qpb_JiLu_WeiDengJi;  // borrower names that are no reader yet
    QPointer<QLineEdit> qle_JiLu_LiShi;
    QPointer<QPushButton> qpb_JiLu_LiShi;
    QPointer<QComboBox> qcb_JiLu_BanJi;  // the three lists for one class of readers, or all
    QPointer<QSpinBox> qsb_JiLu_JieQi;
    QPointer<QLineEdit> qle_JiLu_SaoMa;
    QPointer<QLabel> qlb_JiLu_ZhuangTai;
    QPointer<QTableView> qtv_JiLu_DongZuo;  // the desk's actions, newest first
    QPointer<QPushButton> qpb_JiLu_CheXiao;

    // The reader whose card was scanned: every shelf book scanned next is lent to them, until
    // Esc, another card or the idle time ends the reader (0 = none: shelf books are refused).
    store::Id duZheId = 0;
    QPointer<QLabel> qlb_JiLu_DuZhe;            // name, class, card, loans out and left
    QPointer<QTableView> qtv_JiLu_DuZheJieYue;  // the reader's open loans, overdue in red
    QPointer<QPushButton> qpb_JiLu_XuJie;       // renews the chosen loan of the reader
    QPointer<QPushButton> qpb_JiLu_ChaoXian;    // lends the refused book past the overdue block, once
    QPointer<QTimer> qt_JiLu_KongXian;          // ends the reader after the idle time

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private slots:
    void qpb_JiLu_DangQian_onclick();
    void qpb_JiLu_YuQi_onclick();
    void qpb_JiLu_WeiDengJi_onclick();
    void qpb_JiLu_LiShi_onclick();
    void jieQiGaiBian();
    void saoMa();
    void cheXiao();
    void keCheXiaoBianLe();
    void xuJie();
    void chaoXianJieChu();

private:
    // The class chosen for the lists; empty for every class.
    QString banJi() const;
    // What the desk was given: a scanned code, an undo, a renewal, a lend past the overdue block.
    struct ShuRu {
        enum { Ma, CheXiao, XuJie, ChaoXian } lei;
        QString wenBen;
        store::Id id = 0;  // the loan to renew
    };
    // Handles what the desk was given in the order it came, each to its end.
    void banLiDuiLie(const ShuRu& shuRu);
    void banLi(const QString& ma);
    void cheXiaoShangYiBi();
    // A line on what was done, in red with the platform's short sound for a refusal.
    void xianShi(const QString& jieGuo, bool hong = false);
    // A refusal: in red in the status line and in the list of actions.
    void juJue(const QString& ma, const QString& shuMing, const QString& jieYueRen, const QString& yuanYin);
    // Back to the empty scan field.
    void huiDaoSaoMa();

    // The reader at the desk (jieyuejilugongnenglan_duzhe.cpp).
    void xuanDuZhe(store::Id id, const QString& ma);
    void jieShuDuZhe(const QString& yuanYin);
    // Reads the reader again into the desk; a reader removed meanwhile ends.
    void shuaXinDuZhe();
    void jieGeiDuZhe(store::Id shuId, const QString& ma, const QString& shuMing, const QString& queRen);
    void xuJieJiLu(store::Id jiLuId);
    // The reader's row chosen in the list of loans, else the only one (0 = none).
    store::Id xuanDeJieYue() const;

    QQueue<ShuRu> daiBan;  // given and not yet handled, oldest first
    bool banLiZhong = false;
    saoMaJiLu* jiLu = nullptr;

    QString duZheMing;  // the reader's name, for the desk's lines
    // The book refused for the reader's overdue loans, which an administrator may lend anyway.
    store::Id chaoXianShuId = 0;
    QString chaoXianMa;
    QString chaoXianShuMing;
    QStandardItemModel* qsim_DuZheJieYue = nullptr;
};
