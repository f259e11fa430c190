// Run-time design of the entry forms: the class registry of designed controls, their loading
// from FORMDETAY at creation (two passes: make, then parent), the design session with its
// tool window and inspector, and the save of the design.
#include "StdFormDesign.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMetaProperty>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>

#include "FormSettings.h"
#include "TFSDM.h"
#include "TFStdDev.h"
#include "data/TDDSet.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBCurrencyEdit.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLabel.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "dbcontrols/TDBMaskEdit.h"
#include "dbcontrols/TDBMemo.h"
#include "dbcontrols/TDBRadioGroup.h"
#include "design/FormDesigner.h"
#include "forms/FormActions.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"

using namespace Qt::StringLiterals;

// ------------------------------------------------------------------------------ classes

namespace DesignedClasses {

namespace {

struct ControlClass
{
    const char *name;
    QWidget *(*make)(QWidget *parent);
};

const QList<ControlClass> &controlClasses()
{
    static const QList<ControlClass> classes = {
        {"TcxLabel", [](QWidget *p) -> QWidget * { return new QLabel(p); }},
        {"TcxDBLabel", [](QWidget *p) -> QWidget * { return new TDBLabel(p); }},
        {"TcxDBTextEdit", [](QWidget *p) -> QWidget * { return new TDBEdit(p); }},
        {"TcxDBDateEdit", [](QWidget *p) -> QWidget * { return new TDBDateEdit(p); }},
        {"TcxDBMemo", [](QWidget *p) -> QWidget * { return new TDBMemo(p); }},
        {"TcxDBCheckBox", [](QWidget *p) -> QWidget * { return new TDBCheckBox(p); }},
        {"TcxDBRadioGroup", [](QWidget *p) -> QWidget * { return new TDBRadioGroup(p); }},
        {"TcxDBMaskEdit", [](QWidget *p) -> QWidget * { return new TDBMaskEdit(p); }},
        {"TcxDBComboBox", [](QWidget *p) -> QWidget * { return new TDBComboBox(p); }},
        {"TcxDBCurrencyEdit", [](QWidget *p) -> QWidget * { return new TDBCurrencyEdit(p); }},
        {"TcxDBLookupComboBox", [](QWidget *p) -> QWidget * { return new TDBLookupComboBox(p); }},
    };
    return classes;
}

const QList<QPair<const char *, ColumnType>> &fieldClasses()
{
    static const QList<QPair<const char *, ColumnType>> classes = {
        {"TStringField", ColumnType::Text},
        {"TIntegerField", ColumnType::Integer},
        {"TFloatField", ColumnType::Float},
        {"TBlobField", ColumnType::Blob},
        {"TDateTimeField", ColumnType::DateTime}};
    return classes;
}

} // namespace

QStringList controlClassNames()
{
    QStringList names;
    for (const ControlClass &c : controlClasses())
        names << QLatin1String(c.name);
    return names;
}

QStringList fieldClassNames()
{
    QStringList names;
    for (const auto &f : fieldClasses())
        names << QLatin1String(f.first);
    return names;
}

bool isControlClass(const QString &name)
{
    return controlClassNames().contains(name, Qt::CaseInsensitive);
}

QWidget *create(const QString &name, QWidget *parent)
{
    for (const ControlClass &c : controlClasses()) {
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            QWidget *w = c.make(parent);
            w->setProperty("designClass", QLatin1String(c.name));
            w->setProperty("designed", true);
            return w;
        }
    }
    return nullptr;
}

QString classNameOf(const QWidget *control)
{
    return control ? control->property("designClass").toString() : QString();
}

bool fieldType(const QString &name, ColumnType *type)
{
    for (const auto &f : fieldClasses()) {
        if (name.compare(QLatin1String(f.first), Qt::CaseInsensitive) == 0) {
            *type = f.second;
            return true;
        }
    }
    return false;
}

} // namespace DesignedClasses

// ------------------------------------------------------------------------------ loading

namespace FormSettings {

namespace {

QString text(const QSqlRecord &row, const char *column)
{
    return row.value(QLatin1String(column)).toString().trimmed();
}

int number(const QSqlRecord &row, const char *column)
{
    return row.value(QLatin1String(column)).toInt();
}

TDDSet *datasetNamed(TFStdDev &form, const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    for (TDDSet *ds : form.findChildren<TDDSet *>())
        if (ds->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

void bindToField(TFStdDev &form, QWidget *control, const QSqlRecord &row)
{
    auto *db = dynamic_cast<DBControl *>(control);
    const QString field = text(row, "ALANADI");
    if (!db || field.isEmpty())
        return;
    const QString source = text(row, "TABLOADI");
    TDDSet *ds = datasetNamed(form, source);
    if (!ds) {
        if (!source.isEmpty())
            throw DbError(u"%1 veri kaynağı formda yok"_s.arg(source));
        return;
    }
    bool hasField = ds->FindField(field) != nullptr;
    if (!hasField && !ds->Active()) {
        for (const TField &f : ds->DeclaredFields())
            if (f.FieldName.compare(field, Qt::CaseInsensitive) == 0)
                hasField = true;
        // A dataset of declared fields reads only those: the designed field joins them.
        bool declaresData = false;
        for (const TField &f : ds->DeclaredFields())
            declaresData = declaresData || f.Kind == FieldKind::Data;
        if (!hasField && declaresData) {
            ColumnType type = ColumnType::Text;
            const QString fieldClass = text(row, "ALANTIPI");
            if (!fieldClass.isEmpty() && !DesignedClasses::fieldType(fieldClass, &type))
                throw DbError(u"%1 alan sınıfı tanınmıyor"_s.arg(fieldClass));
            TField &f = ds->AddField(field, type, FieldKind::Data, number(row, "ALANUZUNLUK"));
            f.DisplayLabel = text(row, "ALANETIKETI");
        }
        hasField = true; // the columns of the result become fields at opening
    }
    if (!hasField)
        throw DbError(u"%1 verisinde %2 alanı yok"_s.arg(ds->objectName(), field));
    db->bind(ds, field);
}

void createDesignedControl(TFStdDev &form, const QSqlRecord &row)
{
    const QString name = text(row, "OBJEADI");
    if (name.isEmpty() || form.findChild<QObject *>(name))
        return;
    const QString className = text(row, "CLASSNAME");
    QWidget *control = DesignedClasses::create(className, &form);
    if (!control)
        throw DbError(u"%1 sınıfı tanınmıyor"_s.arg(className));
    control->setObjectName(name);
    control->hide();
    try {
        bindToField(form, control, row);
        if (auto *combo = qobject_cast<TDBComboBox *>(control))
            combo->setItems(text(row, "SECIMLISTESI")
                                .split(QRegularExpression(u"\r?\n"_s), Qt::SkipEmptyParts));
        if (auto *lookup = qobject_cast<TDBLookupComboBox *>(control)) {
            lookup->setKeyFieldNames(text(row, "LKEYALANI"));
            lookup->setListFieldNames(text(row, "LLISTEALANI"));
            const QString sourceName = text(row, "LVERIKAYNAGI");
            const QString sql = text(row, "LTABLOSQL");
            lookup->setProperty("listSourceName", sourceName);
            lookup->setProperty("listSql", sql);
            if (!sourceName.isEmpty()) {
                TDDSet *list = datasetNamed(form, sourceName);
                if (!list)
                    throw DbError(u"%1 veri kaynağı formda yok"_s.arg(sourceName));
                lookup->setListSource(list);
            } else if (!sql.isEmpty()) {
                if (!IsOneSelect(sql))
                    throw DbError(u"Liste sorgusu tek bir SELECT olmalıdır: "_s + sql);
                lookup->setListSql(sql);
            }
        }
    } catch (...) {
        delete control;
        throw;
    }
    control->setGeometry(number(row, "SOL"), number(row, "UST"), number(row, "GENISLIK"),
                         number(row, "YUKSEKLIK"));
    control->setProperty("designOrder", number(row, "SIRALAMA"));
    const QVariant shown = row.value(u"GORUNUR"_s);
    control->setProperty("designVisible", shown.isNull() || shown.toInt() != 0);
}

} // namespace

QList<QWidget *> DesignedControls(const TFStdDev &form)
{
    QList<QWidget *> list;
    for (QWidget *w : form.findChildren<QWidget *>())
        if (w->property("designed").toBool())
            list << w;
    std::stable_sort(list.begin(), list.end(), [](QWidget *a, QWidget *b) {
        return a->property("designOrder").toInt() < b->property("designOrder").toInt();
    });
    return list;
}

QString MakeUniqueComponentName(const QWidget &form, const QString &className)
{
    const QString base = className.mid(1);
    for (int n = 1; n <= 32768; ++n) {
        const QString name = base + QString::number(n);
        if (!form.findChild<QObject *>(name) && form.objectName() != name)
            return name;
    }
    return {};
}

void LoadDesignedControls(TFStdDev &form)
{
    QList<QSqlRecord> rows;
    try {
        QSqlQuery q =
            FSDM->DB.exec(u"SELECT * FROM FORMDETAY WHERE FORMDETAY.FORMADI = "_s +
                          TFSDM::SqlQuote(form.objectName()) + u" ORDER BY FORMDETAYID"_s);
        while (q.next())
            rows << q.record();
    } catch (const DbError &) {
        return; // a database without the table: the form has its designed controls only
    }
    for (const QSqlRecord &row : rows) {
        try {
            createDesignedControl(form, row);
        } catch (const DbError &e) {
            FSDM->ShowError(u"LoadControl Hata :"_s + e.message());
        }
    }
    for (const QSqlRecord &row : rows) {
        auto *control = form.findChild<QWidget *>(text(row, "OBJEADI"));
        if (!control || !control->property("designed").toBool())
            continue;
        const QRect at = control->geometry();
        auto *parent = form.findChild<QWidget *>(text(row, "PARENT"));
        control->setParent(parent && parent != control ? parent : &form);
        control->setGeometry(at);
        control->setVisible(control->property("designVisible").toBool());
    }
    QWidget *previous = nullptr;
    for (QWidget *w : DesignedControls(form)) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    InstallLabelRenaming(form);
}

} // namespace FormSettings

// ------------------------------------------------------------------------------ windows

TfrmToolForm::TfrmToolForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmToolForm"_s);
    setWindowTitle(u"Form Dizayn"_s);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *root = new QVBoxLayout(this);
    Palette = new QListWidget(this);
    Palette->setObjectName(u"Palette"_s);
    Palette->addItem(u"İşaretçi"_s);
    Palette->addItems(DesignedClasses::controlClassNames());
    Palette->setCurrentRow(0);
    cmpList = new QListWidget(this);
    cmpList->setObjectName(u"cmpList"_s);
    BtnKaydet = new QPushButton(u"&Kaydet"_s, this);
    BtnKaydet->setObjectName(u"BtnKaydet"_s);
    BtnKaydet->setAutoDefault(false);
    root->addWidget(new QLabel(u"Kontroller"_s, this));
    root->addWidget(Palette, 2);
    root->addWidget(new QLabel(u"Formdaki Kontroller"_s, this));
    root->addWidget(cmpList, 1);
    root->addWidget(BtnKaydet);
    resize(220, 480);
}

void TfrmToolForm::ResetPalette()
{
    Palette->setCurrentRow(0);
}

TfrmObjectInspector::TfrmObjectInspector(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmObjectInspector"_s);
    setWindowTitle(u"Özellikler"_s);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *root = new QVBoxLayout(this);
    Props = new QTableWidget(0, 2, this);
    Props->setObjectName(u"Props"_s);
    Props->setHorizontalHeaderLabels({u"Özellik"_s, u"Değer"_s});
    Props->horizontalHeader()->setStretchLastSection(true);
    Props->verticalHeader()->hide();
    root->addWidget(Props);
    connect(Props, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (column == 1 && !m_filling)
            write(row);
    });
    resize(300, 480);
}

namespace {

bool editableType(int type)
{
    switch (type) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QRect:
    case QMetaType::QStringList: return true;
    default: return false;
    }
}

QString shown(const QVariant &v)
{
    if (v.typeId() == QMetaType::QRect) {
        const QRect r = v.toRect();
        return u"%1,%2,%3,%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(';'));
    return v.toString();
}

QVariant typed(const QString &text, int type, bool *ok)
{
    *ok = true;
    switch (type) {
    case QMetaType::Int: return text.toInt(ok);
    case QMetaType::Double: return text.toDouble(ok);
    case QMetaType::Bool: return text == "true"_L1 || text == "1"_L1;
    case QMetaType::QStringList: return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    case QMetaType::QRect: {
        const QStringList p = text.split(QLatin1Char(','));
        if (p.size() != 4) {
            *ok = false;
            return {};
        }
        return QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt());
    }
    default: return text;
    }
}

} // namespace

void TfrmObjectInspector::Inspect(QObject *object)
{
    m_object = object;
    m_filling = true;
    Props->setRowCount(0);
    if (object) {
        const QMetaObject *mo = object->metaObject();
        auto add = [this](const QString &name, const QVariant &value, int type, bool writable) {
            const int row = Props->rowCount();
            Props->insertRow(row);
            auto *key = new QTableWidgetItem(name);
            key->setFlags(Qt::ItemIsEnabled);
            key->setData(Qt::UserRole, type);
            auto *val = new QTableWidgetItem(shown(value));
            if (!writable)
                val->setFlags(Qt::ItemIsEnabled);
            Props->setItem(row, 0, key);
            Props->setItem(row, 1, val);
        };
        for (int i = 0; i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            if (p.isDesignable() && editableType(p.typeId()))
                add(QLatin1String(p.name()), p.read(object), p.typeId(), p.isWritable());
        }
        for (const QByteArray &name : object->dynamicPropertyNames()) {
            const QVariant v = object->property(name.constData());
            if (!name.startsWith("_q_") && editableType(v.typeId()))
                add(QString::fromLatin1(name), v, v.typeId(), true);
        }
    }
    m_filling = false;
}

void TfrmObjectInspector::write(int row)
{
    if (!m_object)
        return;
    const QString name = Props->item(row, 0)->text();
    const int type = Props->item(row, 0)->data(Qt::UserRole).toInt();
    bool ok = false;
    const QVariant value = typed(Props->item(row, 1)->text(), type, &ok);
    if (!ok || !m_object->setProperty(name.toLatin1().constData(), value)) {
        if (m_object->metaObject()->indexOfProperty(name.toLatin1().constData()) >= 0 || !ok)
            FSDM->ShowError(u"%1 özelliğine bu değer verilemez"_s.arg(name));
    }
    Refresh();
}

// ------------------------------------------------------------------------------ session

FormDesignSession::FormDesignSession(TFStdDev &form)
    : QObject(&form), m_form(form), m_designer(new FormDesigner(&form, this))
{
    m_caption = form.windowTitle();
    m_designer->setFactory([this](const QString &className, QWidget *parent) -> QWidget * {
        const QString name = FormSettings::MakeUniqueComponentName(m_form, className);
        if (name.isEmpty())
            return nullptr;
        QWidget *w = DesignedClasses::create(className, parent);
        if (!w)
            return nullptr;
        w->setObjectName(name);
        w->setProperty("designOrder", int(FormSettings::DesignedControls(m_form).size()));
        if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(name);
        return w;
    });
    for (QWidget *w : FormSettings::DesignedControls(form))
        m_designer->addDesignable(w);
    m_tools = new TfrmToolForm(&form);
    m_inspector = new TfrmObjectInspector(&form);
    for (QWidget *w : FormSettings::DesignedControls(form))
        m_tools->cmpList->addItem(w->objectName());
    connect(m_tools->Palette, &QListWidget::currentRowChanged, this, [this](int row) {
        m_designer->setClassToPlace(row > 0 ? m_tools->Palette->item(row)->text() : QString());
    });
    connectGuarded(m_tools->BtnKaydet, &QPushButton::clicked, this, [this] { Save(); });
    connect(m_designer, &FormDesigner::controlPlaced, this, [this](QWidget *w) {
        if (m_tools->cmpList->findItems(w->objectName(), Qt::MatchExactly).isEmpty())
            m_tools->cmpList->addItem(w->objectName());
        FormSettings::InstallLabelRenaming(m_form);
        m_tools->ResetPalette();
    });
    connect(m_designer, &FormDesigner::selectionChanged, this, [this] { showSelection(); });
    connect(m_designer, &FormDesigner::controlMovedOrSized, this, [this](QWidget *w) {
        showSelection();
        if (m_inspector && m_inspector->Inspected() == w)
            m_inspector->Refresh();
    });
    connect(m_designer, &FormDesigner::controlDoubleClicked, this,
            [this](QWidget *w) { FSDM->ShowInfo(u"Double-click on "_s + w->objectName()); });
    form.installEventFilter(this);
    m_designer->setActive(true);
    m_inspector->Inspect(&form);
    Forms::ShowFormModeless(m_inspector);
    Forms::ShowFormModeless(m_tools);
}

FormDesignSession::~FormDesignSession()
{
    m_designer->setActive(false);
}

bool FormDesignSession::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_form && (event->type() == QEvent::Close || event->type() == QEvent::Hide))
        End();
    return false;
}

void FormDesignSession::End()
{
    if (!m_designer->isActive())
        return;
    m_designer->setActive(false);
    m_form.setWindowTitle(m_caption);
    for (QDialog *d :
         {static_cast<QDialog *>(m_tools.data()), static_cast<QDialog *>(m_inspector.data())})
        if (d)
            d->close();
}

void FormDesignSession::showSelection()
{
    const QList<QWidget *> selected = m_designer->selection();
    if (m_inspector)
        m_inspector->Inspect(selected.size() == 1 ? static_cast<QObject *>(selected.first())
                                                  : &m_form);
    if (selected.isEmpty()) {
        m_form.setWindowTitle(u"[no selected controls]"_s);
        return;
    }
    const QWidget *w = selected.first();
    m_form.setWindowTitle(u"Name: %1; Class: %2; Left: %3; Top: %4; Width: %5; Height: %6"_s
                              .arg(w->objectName(), DesignedClasses::classNameOf(w))
                              .arg(w->x())
                              .arg(w->y())
                              .arg(w->width())
                              .arg(w->height()));
}

void FormDesignSession::Save()
{
    TSarvonaDB &db = FSDM->DB;
    const QString form = m_form.objectName();
    DbTransaction tx(db);
    db.exec(u"DELETE FROM FORMDETAY WHERE FORMADI=?"_s, {form});
    qint64 id = db.scalar(u"SELECT MAX(FORMDETAYID) FROM FORMDETAY"_s).toLongLong();
    int order = 0;
    for (QWidget *w : FormSettings::DesignedControls(m_form)) {
        auto *bound = dynamic_cast<DBControl *>(w);
        TDDSet *ds = bound ? bound->dataSet() : nullptr;
        TField *field = bound && ds ? ds->FindField(bound->dataField()) : nullptr;
        QString fieldClass;
        if (field) {
            switch (field->DataType) {
            case ColumnType::Integer:
            case ColumnType::SmallInt:
            case ColumnType::BigInt:
            case ColumnType::AutoId: fieldClass = u"TIntegerField"_s; break;
            case ColumnType::Float:
            case ColumnType::Money: fieldClass = u"TFloatField"_s; break;
            case ColumnType::Date:
            case ColumnType::DateTime: fieldClass = u"TDateTimeField"_s; break;
            case ColumnType::Blob:
            case ColumnType::Memo: fieldClass = u"TBlobField"_s; break;
            default: fieldClass = u"TStringField"_s; break;
            }
        }
        auto *combo = qobject_cast<TDBComboBox *>(w);
        auto *lookup = qobject_cast<TDBLookupComboBox *>(w);
        QWidget *parent = w->parentWidget();
        const QString parentName = parent && parent != &m_form ? parent->objectName() : form;
        const QString sql = w->property("listSql").toString();
        if (!sql.isEmpty() && !FormSettings::IsOneSelect(sql))
            throw DbError(u"Liste sorgusu tek bir SELECT olmalıdır: "_s + sql);
        db.exec(u"INSERT INTO FORMDETAY (FORMDETAYID, FORMADI, SAHIBI, TABLOADI, ALANADI, "
                "ALANTIPI, ALANUZUNLUK, ALANETIKETI, ETIKETUZAKLIGI, UST, SOL, YUKSEKLIK, "
                "GENISLIK, GORUNUR, SIRALAMA, LTABLOSQL, LLISTEALANI, LKEYALANI, SECIMLISTESI, "
                "OBJEADI, CLASSNAME, PARENT, LVERIKAYNAGI) VALUES "
                "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s,
                {++id,
                 form,
                 parentName,
                 ds ? ds->objectName() : QString(),
                 bound ? bound->dataField() : QString(),
                 fieldClass,
                 field ? field->Size : 0,
                 field ? field->DisplayLabel : QString(),
                 0,
                 w->y(),
                 w->x(),
                 w->height(),
                 w->width(),
                 w->property("designVisible").isValid()
                     ? (w->property("designVisible").toBool() ? 1 : 0)
                     : 1,
                 order++,
                 sql,
                 lookup ? lookup->listFieldNames() : QString(),
                 lookup ? lookup->keyFieldNames() : QString(),
                 combo ? combo->items().join(u"\r\n"_s) : QString(),
                 w->objectName(),
                 DesignedClasses::classNameOf(w),
                 parentName,
                 w->property("listSourceName").toString()});
    }
    const QString quoted = TFSDM::SqlQuote(form);
    if (m_form.isMaximized())
        db.exec(u"UPDATE FORMLAR SET WSTATE=2 WHERE FORMADI="_s + quoted);
    else
        db.exec(u"UPDATE FORMLAR SET WSTATE=1,WIDTH="_s + QString::number(m_form.width()) +
                u",HEIGHT="_s + QString::number(m_form.height()) + u" WHERE FORMADI="_s + quoted);
    tx.commit();
}

// ------------------------------------------------------------------------------ the form

void TFStdDev::connectSettingsActions()
{
    auto on = [this](QAction *a, std::function<void()> run) {
        connectGuarded(a, &QAction::triggered, this, run);
    };
    on(AZorunlu, [this] { FormSettings::ChooseMandatoryFields(*this); });
    on(AFormSil, [this] { FormSettings::DeleteFormDesign(*this); });
    on(AFormTasAc, [this] { FormSettings::OpenFormSettingsList(*this); });
    on(AFormDizayn, [this] { AFormDizaynExecute(); });
    AFormTasAc->setEnabled(FormRegistry::instance().contains(u"TFFormList"_s));
}

void TFStdDev::AFormDizaynExecute()
{
    if (m_design && m_design->Designer()->isActive())
        return;
    if (!FSDM->CheckSystemPassword())
        return;
    delete m_design;
    m_design = new FormDesignSession(*this);
}
