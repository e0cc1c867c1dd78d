#pragma once
#include <QGroupBox>
#include <QModelIndex>

class QCompleter;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QStringListModel;
class QTableView;
class QTextEdit;
class QWidget;

// The lending-and-return panel of the function bar: the shelf table on the left, the
// borrower side on the right, lend and return between them, and the book listing and
// free search of the central table on the far right.
// The prompts when another desk lent, returned or deleted the book first.
inline const QString JIE_CHU_CHONG_TU = QStringLiteral("借出书籍失败：这本书刚被其他终端借出或删除，表格已刷新。");
inline const QString HUAN_HUI_CHONG_TU = QStringLiteral("还回书籍失败：这本书刚被其他终端还回或删除，表格已刷新。");

class JieHuanGongNengLan : public QGroupBox
{
    Q_OBJECT
public:
    explicit JieHuanGongNengLan(QWidget* parent);

    // The book last clicked on each side (id 0 = none) and the row it was clicked in.
    int tuShuGuanId = 0;
    int tuShuGuanHang = 0;
    int jieShuRengId = 0;
    int jieShuRengHang = 0;

    QStandardItemModel* qsim_JieHuan_TuShuGuan = nullptr;
    QStandardItemModel* qsim_JieHuan_JieShuReng = nullptr;

    QGridLayout* qgl_JieHuan = nullptr;
    QLabel* qlb_JieHuan_TuShuGuan = nullptr;
    QTableView* qtv_JieHuan_TuShuGuan = nullptr;
    QWidget* qw_JieHuan_TuShuGuan_ChaXun = nullptr;
    QLineEdit* qle_JieHuan_TuShuGuan_ChaXun = nullptr;
    QPushButton* qpb_JieHuan_TuShuGuan_ChaXun = nullptr;
    QPushButton* qpb_JieHuan_TuShuGuan_Jie = nullptr;
    QWidget* qw_JieHuan_JieYueReng = nullptr;
    QLabel* qlb_JieHuan_JieYueReng = nullptr;
    QLineEdit* qle_JieHuan_JieYueReng = nullptr;
    QCompleter* qc_JieHuan_JieYueReng = nullptr;
    QStringListModel* qslm_JieHuan_JieYueReng = nullptr;
    QPushButton* qpb_JieHuan_JieShuReng_Huan = nullptr;
    QTableView* qtv_JieHuan_JieShuReng = nullptr;
    QWidget* qw_JieHuan_JieShuReng_ChaXun = nullptr;
    QLineEdit* qle_JieHuan_JieShuReng_ChaXun = nullptr;
    QPushButton* qpb_JieHuan_JieShuReng_ChaXun = nullptr;
    QLabel* qlb_JieHuan_JieShuReng = nullptr;
    QFrame* qf_JieHuan_FenGeXian = nullptr;
    QPushButton* qpb_JieHuan_LieChuSuoYouShuJi = nullptr;
    QTextEdit* qte_JieHuan_ChaXun = nullptr;
    QPushButton* qpb_JieHuan_ChaXun = nullptr;

private slots:
    void qpb_JieHuan_TuShuGuan_ChaXun_Onclick();
    void qpb_JieHuan_JieShuReng_ChaXun_Onclick();
    void qpb_JieHuan_TuShuGuan_Jie_Onclick();
    void qtv_JieHuan_TuShuGuan_Onclick(QModelIndex index);
    void qtv_JieHuan_JieShuReng_Onclick(QModelIndex index);
    void qpb_JieHuan_JieShuReng_Huan_Onclick();
    void qpb_JieHuan_LieChuSuoYouShuJi_Onclick();
    void qpb_JieHuan_ChaXun_Onclick();
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // One side of the panel: its table, model, search field and recorded choice.
    struct CeBian {
        QTableView* shiTu;
        QStandardItemModel* moXing;
        QLineEdit* chaXun;
        int* id;
        int* hang;
    };
    CeBian tuShuGuan();
    CeBian jieShuReng();

    QTableView* xinBiaoGe(QStandardItemModel* m);
    QWidget* xinChaXunLan(QLineEdit*& shuRu, QPushButton*& anNiu);
    void souSuo(const CeBian& ce, const QString& zhuangTai);
    // The side's last search once more, without prompts: another desk changed the books.
    void chongXinSouSuo(const CeBian& ce, const QString& zhuangTai);
    void dianJi(const CeBian& ce, const QModelIndex& index, QTableView* lingYiBian);
    // Lend (jie) or return the book recorded on the side `yuan`, moving its row to `mu`.
    void jieHuan(bool jie, const CeBian& yuan, const CeBian& mu, const QString& jieYueRen);
    void shuaXinJieYueRen();
};
