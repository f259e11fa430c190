#include "TFConfig.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "ShellHooks.h"
#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "secrets/Secrets.h"
#include "ui/PromptService.h"
#include "ui/ScriptedPromptService.h"

using namespace Qt::StringLiterals;

namespace {

const QString kMask = u"********"_s;

QString fieldText(TDDSet &ds, int row, const char *field)
{
    return ds.ValueAt(row, ds.FieldIndex(QLatin1String(field))).toString();
}

bool isPasswordRow(TDDSet &ds, int row)
{
    return TFSDM::IsPasswordSetting(fieldText(ds, row, "SECTIONSTR"),
                                    fieldText(ds, row, "KEYNAME"));
}

} // namespace

// The grid's model: each change is posted at once, password values show masked, and a
// scripted line is a new row unless the list holds its setting already.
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
               isPasswordRow(*dataset(), index.row());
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
        return writeRow(rowOfSetting(given("PROGNAME", TFSDM::SettingsPrefix),
                                     given("SECTIONSTR", QString()), given("KEYNAME", QString())),
                        fieldValues);
    }

protected:
    // A failure shows the engine's message as it stands.
    void showWriteError(const DbError &error) const override { FSDM->ShowError(error.message()); }
};

namespace {

// A password value is typed masked into an empty editor; leaving it empty keeps the value.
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

TFConfig::TFConfig(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FConfig"_s);
    setWindowTitle(u"Konfigürasyon Tablosu"_s);
    setWindowFlags(Qt::Window);
    resize(820, 520);

    m_config = new TDDSet(this, u"tConfig"_s);
    m_config->SetConnection(FSDM ? &FSDM->DB : nullptr);
    m_config->eTableName = u"CONFIG"_s;
    m_config->eOrder = u"SECTIONSTR,KEYNAME"_s;
    m_config->AddField(u"CONFIGID"_s, ColumnType::AutoId).Visible = false;
    m_config->AddField(u"PROGNAME"_s, ColumnType::Text, FieldKind::Data, 30).DisplayLabel =
        u"Program"_s;
    m_config->AddField(u"SECTIONSTR"_s, ColumnType::Text, FieldKind::Data, 30).DisplayLabel =
        u"Bölüm Adı"_s;
    m_config->AddField(u"KEYNAME"_s, ColumnType::Text, FieldKind::Data, 80).DisplayLabel =
        u"Anahtar Adı"_s;
    m_config->AddField(u"VALUESTR"_s, ColumnType::Text, FieldKind::Data, 255).DisplayLabel =
        u"Değer"_s;
    m_config->OnNewRecord = [](TDDSet &ds) {
        ds.FieldByName(u"PROGNAME"_s).SetValue(TFSDM::SettingsPrefix);
    };
    m_config->BeforePost = [](TDDSet &ds) {
        const QString section = ds.FieldByName(u"SECTIONSTR"_s).AsString();
        const QString key = ds.FieldByName(u"KEYNAME"_s).AsString();
        TField &value = ds.FieldByName(u"VALUESTR"_s);
        const QString typed = value.AsString();
        const QString stored = StoredValue(section, key, typed);
        if (stored.isEmpty() && !typed.isEmpty()) {
            FSDM->ShowError(u"Şifre saklanamadı"_s);
            throw OperationAborted();
        }
        if (stored != typed)
            value.SetValue(stored);
    };

    auto *layout = new QVBoxLayout(this);
    DBG = new QTableView(this);
    DBG->setObjectName(u"DBG"_s);
    DBG->setProperty("dataGrid", true);
    DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG->setSelectionMode(QAbstractItemView::SingleSelection);
    DBG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
    DBG->horizontalHeader()->setStretchLastSection(true);
    m_model = new ConfigModel(m_config, this);
    DBG->setModel(m_model);
    DBG->setItemDelegate(new ValueDelegate(m_model, DBG));
    layout->addWidget(DBG, 1);

    auto *buttons = new QHBoxLayout;
    BtnEkle = new QPushButton(u"&Ekle"_s, this);
    BtnEkle->setObjectName(u"BtnEkle"_s);
    BtnSil = new QPushButton(u"&Sil"_s, this);
    BtnSil->setObjectName(u"BtnSil"_s);
    BtnKapat = new QPushButton(u"&Kapat"_s, this);
    BtnKapat->setObjectName(u"BtnKapat"_s);
    buttons->addWidget(BtnEkle);
    buttons->addWidget(BtnSil);
    buttons->addStretch(1);
    buttons->addWidget(BtnKapat);
    for (QPushButton *b : {BtnEkle, BtnSil, BtnKapat})
        b->setAutoDefault(false);
    layout->addLayout(buttons);

    connect(BtnEkle, &QPushButton::clicked, this, &TFConfig::AEkleExecute);
    connect(BtnSil, &QPushButton::clicked, this, &TFConfig::ASilExecute);
    connect(BtnKapat, &QPushButton::clicked, this, [this] { done(1); });
}

TFConfig::~TFConfig() = default;

QString TFConfig::StoredValue(const QString &section, const QString &key, const QString &value)
{
    if (!TFSDM::IsPasswordSetting(section, key) || value.isEmpty() || PasswordHash::isHash(value))
        return value;
    QString plain = value;
    if (key == TFSDM::CounterCodeKeyName) {
        // The counter-code key is a number: "042" and "42" are the same key.
        bool ok = false;
        const qint64 number = value.trimmed().toLongLong(&ok);
        if (ok)
            plain = QString::number(number);
    }
    return PasswordHash::hash(plain);
}

void TFConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    translateShellForm(this);
    FSDM->RunShowingErrors([this] {
        if (!m_config->Active())
            m_config->Open();
    });
    DBG->resizeColumnsToContents();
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
    // A password is typed masked and never traced.
    const std::optional<QString> value =
        prompts.input(title, u"Değer"_s, QString(), TFSDM::IsPasswordSetting(*section, *key));
    if (!value)
        return;
    const bool opened = FSDM->RunShowingErrors([this] {
        if (!m_config->Active())
            m_config->Open();
    });
    if (!opened)
        return;
    m_model->appendRow(
        {{u"SECTIONSTR"_s, *section}, {u"KEYNAME"_s, *key}, {u"VALUESTR"_s, *value}});
}

void TFConfig::ASilExecute()
{
    const QModelIndex current = DBG->currentIndex();
    if (!current.isValid() || !m_config->Active())
        return;
    if (!FSDM->AskYesNo(u"1 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s))
        return;
    FSDM->RunShowingErrors([this, &current] {
        m_config->MoveTo(current.row());
        m_config->Delete();
    });
}

void TFConfig::done(int result)
{
    if (m_config->Active()) {
        try {
            m_config->Post();
        } catch (...) {
            // The window closes whatever the row holds: a change the table refuses is dropped.
            m_config->Cancel();
        }
    }
    QDialog::done(result);
    // Changed values are read anew from the table.
    if (FSDM)
        FSDM->ClearSettingsCache();
}
