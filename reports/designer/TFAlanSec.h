#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class TFRaporTas;

// "Alan Seçimi": the fields of the designer's table moved between the two lists and put in
// order; "&Aktar" writes the designer's SELECT line from the chosen ones (or "*").
class TFAlanSec : public QDialog
{
    Q_OBJECT
public:
    // Works on the designer given, else on the open designer window.
    explicit TFAlanSec(QWidget *parent = nullptr);

    QListWidget *SrcList = nullptr; // the table's fields
    QListWidget *DstList = nullptr; // the chosen ones
    QPushButton *IncludeBtn = nullptr, *IncAllBtn = nullptr, *ExcludeBtn = nullptr,
                *ExcAllBtn = nullptr, *UpBtn = nullptr, *DownBtn = nullptr;
    QComboBox *cbSiralama = nullptr; // "Sıralama"
    QCheckBox *CBTum = nullptr;      // "Tüm Alanları Seç (*)"
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

    // The SELECT line "&Aktar" writes.
    QString Statement() const;

    void FormShow();
    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void ExcAllBtnClick();
    void UpBtnClick();
    void DownBtnClick();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void move(QListWidget *from, QListWidget *to, bool all);
    void setButtons();
    TFRaporTas *m_designer = nullptr;
    QString m_table;
};
