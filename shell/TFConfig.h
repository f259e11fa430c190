#pragma once
#include "forms/TFStdDev.h"

class ConfigModel;

// The settings table "Konfigürasyon Tablosu" over CONFIG, an entry form of the base family;
// the open-form routine narrows its list (the callers name the program and the sections).
// Values are edited in the list grid DBG; "Ekle" asks a new row's section, key and value. A
// secret setting (TFSDM::SecretSettingKind) is typed and shown masked, stored in its form
// (TFSDM::StoredSettingValue), never as the typed text, and kept out of the change log and
// of the list's prints and exports. Closing empties the settings cache so that changed values
// are read again.
class TFConfig : public TFStdDev
{
    Q_OBJECT
public:
    TFConfig();
    ~TFConfig() override;

    ConfigModel *model() const { return m_model; }

    // The value a setting is stored with (TFSDM::StoredSettingValue).
    static QString StoredValue(const QString &section, const QString &key, const QString &value);

    void AEkleExecute() override;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    ConfigModel *m_model = nullptr;
};
