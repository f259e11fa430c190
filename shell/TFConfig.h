#pragma once
#include <QDialog>

#include "forms/OmkForm.h"

class QPushButton;
class QTableView;
class TDDSet;
class ConfigModel;

// The settings table "Konfigürasyon Tablosu" over CONFIG, a list form for the open-form
// routine, which narrows its list (the callers name the program and the sections). Values are
// edited in the grid DBG; "&Ekle" asks a new row's section, key and value, "&Sil" deletes the
// current row. A password setting (TFSDM::IsPasswordSetting) is stored as its hash, never as
// the typed text, and shown masked. Closing empties the settings cache so that changed values
// are read again.
class TFConfig : public QDialog, public OmkForm
{
    Q_OBJECT
public:
    explicit TFConfig(QWidget *parent = nullptr);
    ~TFConfig() override;

    FormFamily Family() const override { return FormFamily::StdDev; }
    TDDSet *ListDataSet() const override { return m_config; }

    QTableView *DBG = nullptr;
    QPushButton *BtnEkle = nullptr;
    QPushButton *BtnSil = nullptr;
    QPushButton *BtnKapat = nullptr;

    ConfigModel *model() const { return m_model; }

    // The value a setting is stored with: the hash of a password setting's value (an empty
    // value clears it, a hash stays as it is), any other value as it stands. Empty when a
    // password's hash cannot be made.
    static QString StoredValue(const QString &section, const QString &key, const QString &value);

    void AEkleExecute();
    void ASilExecute();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDDSet *m_config = nullptr;
    ConfigModel *m_model = nullptr;
};
