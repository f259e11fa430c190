#pragma once
#include <QDialog>
#include <QVector>

#include "QueryReport.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QButtonGroup;
class TDDSet;

// "Sorgu": runs a query report of Rpr\. The user narrows the statement with up to seven
// field conditions and extra conditions, orders and groups it, chooses one of eight outputs
// and runs it; the dialog stays open for the next run. Its second page edits the definition
// file as text.
class TFFilitre : public QDialog
{
    Q_OBJECT
    // Set by the opener before the showing.
    Q_PROPERTY(QString ReportFileName MEMBER ReportFileName)
    // The condition of the last run, which the text-report engine puts into the statements
    // a layout embeds.
    Q_PROPERTY(QString BranchCondition MEMBER ConditionText)
public:
    static constexpr int Rows = 7;

    explicit TFFilitre(QWidget *parent = nullptr);
    ~TFFilitre() override;

    QString ReportFileName;
    QString ConditionText;

    QTabWidget *PC;
    QWidget *TSRapor, *TSTasarim;
    QVector<QComboBox *> TableCB;   // TableCB0 .. TableCB6
    QVector<QLineEdit *> EDeger;    // EDeger0 .. EDeger6: first values
    QVector<QLineEdit *> EDegerS;   // Edeger0s, EDeger1s .. EDeger6s: last values
    QVector<QLabel *> EDegerAdi;    // EDeger0adi ..
    QVector<QLabel *> EDegerSAdi;   // Edeger0sadi ..
    QVector<QPushButton *> BtnCopy; // BtnCopy0 .. BtnCopy6: ">"
    QVector<QComboBox *> RGBaglac;  // "Ve" / "Veya", not shown
    QComboBox *OrderByEdit, *GruplaE;
    QLineEdit *ESS, *EkWhere;
    QGroupBox *GroupBox7; // "Ek Koşullar"
    QGroupBox *RGCiktiTuru;
    QVector<QRadioButton *> CiktiTuru; // RGCiktiTuru0 .. RGCiktiTuru7
    QLabel *PBaslik;                   // the report title
    QCheckBox *cb1;
    QLabel *NRaporAdi;
    QPlainTextEdit *MMTasarim;
    QPushButton *Raporla, *Vazgec, *BitBtn1, *BDizayn;

    // The chosen output kind, -1 when none.
    int OutputKind() const;
    void SetOutputKind(int kind);

    // Opens a query report's statement reading only, under the reports' time limit
    // ("Raporlar"/"Zaman Asimi Suresi", 300 seconds unless set).
    static void OpenReportQuery(TDDSet &query, const QString &statement);

    void FormShow();
    void LoadReportDefinition();
    void RaporlaClick();
    void BuildFilterWhere();
    void ExecuteReportQuery();
    void BitBtn1Click();
    void BDizaynClick();
    void PCChange(int page);
    void RGCiktiTuruClick();
    void BtnCopyClick(int row);
    void FormClose();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void valueKey(QLineEdit *box, QLabel *label, int row, int key);
    QString designName() const;

    QueryReportDefinition m_definition;
    QString m_workingSql;
    QButtonGroup *m_kinds;
    bool m_closed = false;
};
