#pragma once
#include <memory>
#include <QList>

#include "TFSimple.h"

class QAction;
class QListWidget;
class QToolButton;
class TDDSet;
class TPrnComboBox;
class DesignedReportHost;

// "Rapor Seç": the designed reports of one entry form, kept in its folder RPRTSR\<form>\.
// Shows, prints, designs, creates, copies, renames and deletes them; deleted ones go to the
// folder's SIL\ .
class TFRaporSec : public TFSimple
{
    Q_OBJECT
    // Set by the opener before the showing: the folder, the item chosen first, and the
    // datasets (list, lines, detail) the reports print.
    Q_PROPERTY(QString ReportFolder READ ReportFolder WRITE SetReportFolder)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(QVariantList ReportData WRITE SetReportData READ ReportData)
public:
    explicit TFRaporSec(QWidget *parent = nullptr);
    ~TFRaporSec() override;

    QListWidget *RFLB;
    TPrnComboBox *CBPrinter;
    QPushButton *BitBtn1;  // "Ekran"
    QPushButton *SBYazdir; // "&Yazıcı"
    QAction *Tasarim, *YeniRapor, *Kopyala, *YenidenAdlandir, *RaporSil, *PrnYaziciSabitle;

    QString ReportFolder() const { return m_folder; }
    void SetReportFolder(const QString &folder); // made when missing
    int ItemIndex() const;
    void SetItemIndex(int index);
    QVariantList ReportData() const { return m_data; }
    void SetReportData(const QVariantList &data);
    // The host the reports run on; made on the first use.
    DesignedReportHost *Host();
    // The selected file's full path; empty when none is selected.
    QString SelectedPath() const;
    void Refresh();

    bool PrepareSelectedReport();
    void BitBtn1Click();
    void SBYazdirClick();
    void TasarimExecute();
    void YeniRaporExecute();
    void KopyalaExecute();
    void YenidenAdlandirExecute();
    void RaporSilExecute();
    void PrnYaziciSabitleExecute();

protected:
    void FormShow() override;
    void BtnVazgecClick() override;

private:
    QString m_folder;
    QVariantList m_data;
    std::unique_ptr<DesignedReportHost> m_host;
};
