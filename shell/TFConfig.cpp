#include "TFConfig.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QStyledItemDelegate>

#include "ShellHooks.h"
#include "grid/GridView.h"
#include "ProgramProfile.h"
#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "db/SqlDialect.h"
#include "ui/PromptService.h"
#include "ui/ScriptedPromptService.h"

using namespace Qt::StringLiterals;

namespace {

const QString kMask = u"********"_s;

QString fieldText(TDDSet &ds, int row, const char *field)
{
    return ds.ValueAt(row, ds.FieldIndex(QLatin1String(field))).toString();
}

TFSDM::SecretKind secretOfRow(TDDSet &ds, int row)
{
    return TFSDM::SecretSettingKind(fieldText(ds, row, "SECTIONSTR"),
                                    fieldText(ds, row, "KEYNAME"));
}

// The list's columns: a secret in its stored form (a hash, a sealed text, the settings key)
// is read as the mask, so that no print or export of the list, which run its statement
// again, carries it.
QString listColumns()
{
    const QString mask = SqlDialect::quote(kMask);
    return u"CONFIGID,PROGNAME,SECTIONSTR,KEYNAME,CASE WHEN SUBSTR(VALUESTR,1,10)='$argon2id$' "
           "OR SUBSTR(VALUESTR,1,4)='SK1:' OR KEYNAME=%1 THEN %2 ELSE VALUESTR END AS VALUESTR"_s
               .arg(SqlDialect::quote(TFSDM::SettingsKeyName), mask);
}

} // namespace

// The grid's model: each change is posted at once, secret values show masked (the row of the
// settings key cannot be edited), and a scripted line is a new row unless the list holds its
// setting already.
class ConfigModel : public TDDSetEditModel, public ScriptableGrid
{
public:
    using TDDSetEditModel::TDDSetEditModel;

    bool isValueColumn(int column) const
    {
        const int f = fieldOfColumn(column);
        return f >= 0 && dataset()->Fields(f).FieldName == "VALUESTR"_L1;
    }
    bool isPasswordValue(const QModelIndex &index) const
    {
        return index.isValid() && isValueColumn(index.column()) &&
               index.row() < dataset()->FetchedCount() &&
               secretOfRow(*dataset(), index.row()) != TFSDM::SecretKind::None;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        const Qt::ItemFlags f = TDDSetEditModel::flags(index);
        const bool key = index.isValid() && index.row() < dataset()->FetchedCount() &&
                         secretOfRow(*dataset(), index.row()) == TFSDM::SecretKind::Key;
        return key ? f & ~Qt::ItemIsEditable : f;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && isPasswordValue(index)) {
            const QVariant stored = TDDSetEditModel::data(index, Qt::EditRole);
            return stored.toString().isEmpty() ? QVariant(QString()) : QVariant(kMask);
        }
        return TDDSetEditModel::data(index, role);
    }

    bool appendScriptedRow(const QVariantMap &fieldValues) override
    {
        return appendRow(fieldValues);
    }

    // The row of the list that holds the setting, -1 when none.
    int rowOfSetting(const QString &program, const QString &section, const QString &key)
    {
        TDDSet &ds = *dataset();
        ds.FetchAll();
        for (int row = 0; row < ds.FetchedCount(); ++row) {
            if (fieldText(ds, row, "PROGNAME") == program &&
                fieldText(ds, row, "SECTIONSTR") == section && fieldText(ds, row, "KEYNAME") == key)
                return row;
        }
        return -1;
    }

    // A new row; a setting the list already holds takes the new values instead, since the
    // store reads a setting from one row.
    bool appendRow(const QVariantMap &fieldValues)
    {
        const auto given = [&](const char *field, const QString &def) {
            for (auto it = fieldValues.cbegin(); it != fieldValues.cend(); ++it)
                if (it.key().compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                    return it.value().toString();
            return def;
        };
        return writeRow(rowOfSetting(given("PROGNAME", ProgramProfile::current().settingsPrefix),
                                     given("SECTIONSTR", QString()), given("KEYNAME", QString())),
                        fieldValues);
    }

protected:
    // A failure shows the engine's message as it stands.
    void showWriteError(const DbError &error) const override { FSDM->ShowError(error.message()); }
};

namespace {

// A secret value is typed masked into an empty editor; leaving it empty keeps the value.
class ValueDelegate : public QStyledItemDelegate
{
public:
    ValueDelegate(ConfigModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && m_model->isPasswordValue(index))
            edit->setEchoMode(QLineEdit::Password);
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor);
            edit && m_model->isPasswordValue(index)) {
            edit->clear();
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor);
            edit && m_model->isPasswordValue(index)) {
            if (!edit->text().isEmpty())
                model->setData(index, edit->text(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    ConfigModel *m_model;
};

} // namespace

TFConfig::TFConfig() : TFStdDev(nullptr, u"FConfig"_s)
{
    setWindowTitle(u"Konfigürasyon Tablosu"_s);
    TDDSet *config = tDBG;
    config->eTableName = u"CONFIG"_s;
    config->eColumns = listColumns();
    config->eOrder = u"SECTIONSTR,KEYNAME"_s;
    config->AddField(u"CONFIGID"_s, ColumnType::AutoId).Visible = false;
    config->AddField(u"PROGNAME"_s, ColumnType::Text, FieldKind::Data, 30).DisplayLabel =
        u"Program"_s;
    config->AddField(u"SECTIONSTR"_s, ColumnType::Text, FieldKind::Data, 50).DisplayLabel =
        u"Bölüm Adı"_s;
    config->AddField(u"KEYNAME"_s, ColumnType::Text, FieldKind::Data, 80).DisplayLabel =
        u"Anahtar Adı"_s;
    TField &value = config->AddField(u"VALUESTR"_s, ColumnType::Text, FieldKind::Data, 255);
    value.DisplayLabel = u"Değer"_s;
    value.Secret = true;
    config->SecretRecord = [](const std::function<QString(const QString &)> &textOf) {
        return TFSDM::IsSecretSetting(textOf(u"SECTIONSTR"_s), textOf(u"KEYNAME"_s));
    };
    config->BeforeDelete = [](TDDSet &ds) {
        if (TFSDM::SecretSettingKind(ds.FieldByName(u"SECTIONSTR"_s).AsString(),
                                     ds.FieldByName(u"KEYNAME"_s).AsString()) ==
            TFSDM::SecretKind::Key) {
            FSDM->ShowError(u"Bu anahtar silinemez: şifreli ayarlar onunla açılır."_s);
            throw OperationAborted();
        }
    };
    config->OnNewRecord = [](TDDSet &ds) {
        ds.FieldByName(u"PROGNAME"_s).SetValue(ProgramProfile::current().settingsPrefix);
    };
    config->BeforePost = [](TDDSet &ds) {
        const QString section = ds.FieldByName(u"SECTIONSTR"_s).AsString();
        const QString key = ds.FieldByName(u"KEYNAME"_s).AsString();
        TField &value = ds.FieldByName(u"VALUESTR"_s);
        const QString typed = value.AsString();
        if (typed == kMask && value.OldValue().toString() == kMask)
            return; // a secret left as it was: the list never read it
        const QString stored = StoredValue(section, key, typed);
        if (stored.isEmpty() && !typed.isEmpty()) {
            FSDM->ShowError(u"Şifre saklanamadı"_s);
            throw OperationAborted();
        }
        if (stored != typed)
            value.SetValue(stored);
    };
    SetListDataSet(config);

    // The values are typed in the list grid: its own model posts each change and masks the
    // secrets.
    QAbstractItemModel *plain = DBG->model();
    m_model = new ConfigModel(config, DBG);
    DBG->setModel(m_model);
    delete plain;
    DBG->setProperty("dataGrid", true);
    DBG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
    DBG->setItemDelegate(new ValueDelegate(m_model, DBG));
    FormCreate();
}

TFConfig::~TFConfig() = default;

QString TFConfig::StoredValue(const QString &section, const QString &key, const QString &value)
{
    return FSDM->StoredSettingValue(section, key, value);
}

void TFConfig::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        translateShellForm(this);
    TFStdDev::showEvent(event);
}

void TFConfig::AEkleExecute()
{
    PromptService &prompts = PromptService::current();
    const QString title = windowTitle();
    const std::optional<QString> section = prompts.input(title, u"Bölüm Adı"_s, QString(), false);
    if (!section || section->trimmed().isEmpty())
        return;
    const std::optional<QString> key = prompts.input(title, u"Anahtar Adı"_s, QString(), false);
    if (!key || key->trimmed().isEmpty())
        return;
    // A secret is typed masked and never traced.
    const std::optional<QString> value =
        prompts.input(title, u"Değer"_s, QString(), TFSDM::IsSecretSetting(*section, *key));
    if (!value)
        return;
    if (!tDBG->Active())
        RequeryList();
    m_model->appendRow(
        {{u"SECTIONSTR"_s, *section}, {u"KEYNAME"_s, *key}, {u"VALUESTR"_s, *value}});
}

void TFConfig::done(int result)
{
    if (tDBG->Active()) {
        try {
            tDBG->Post();
        } catch (...) {
            // The window closes whatever the row holds: a change the table refuses is dropped.
            tDBG->Cancel();
        }
    }
    TFStdDev::done(result);
    // Changed values are read anew from the table.
    if (FSDM)
        FSDM->ClearSettingsCache();
}
