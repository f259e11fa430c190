#pragma once
#include "forms/TFStdDev.h"

class ConfigModel;

// The settings table "Konfigürasyon Tablosu" over CONFIG, an entry form of the base family;
// the open-form routine narrows its list (the callers name the program and the sections).
// Values are edited in the list grid DBG; "Ekle" asks a new row's section, key and value. A password setting (TFSDM::IsPasswordSetting) is stored as its hash, never as
// the typed text, and shown masked. Closing empties the settings cache so that changed values
// are read again.
class TFConfig : public TFStdDev
{
    Q_OBJECT
public:
    TFConfig();
    ~TFConfig() override;

    ConfigModel *model() const { return m_model; }

    // The value a setting is stored with: the hash of a password setting's value (an empty
    // value clears it, a hash stays as it is), any other value as it stands. Empty when a
    // password's hash cannot be made.
    static QString StoredValue(const QString &section, const QString &key, const QString &value);

    void AEkleExecute() override;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    ConfigModel *m_model = nullptr;
};
