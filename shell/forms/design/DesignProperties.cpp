/*
 * Presents a designed control to a property inspector as Qt properties, each getter reading the
 * live widget and each setter writing straight back to it. DesignProperties covers place, size,
 * name and caption, and on construction decides whether the control also gets a binding object and
 * an object for its kind-specific properties. Getters answer an invalid QVariant for what a
 * control lacks, while setters that turn a value down leave the widget as it was and record a
 * reason on the facade. Visibility and tab order are held as dynamic properties of the widget
 * instead of being applied while designing.
 */
#include "DesignProperties.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>

#include "data/TDDSet.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "dbcontrols/TDBMaskEdit.h"
#include "dbcontrols/TDBRadioGroup.h"
#include "forms/StdFormDesign.h"

using namespace Qt::StringLiterals;

namespace {

// A property setter has no result to hand back, so the reason is left as a dynamic property on the
// facade itself. Setters return through here before they change anything, which keeps a refused
// value from being half applied.
void refuse(QObject *facade, const QString &why)
{
    facade->setProperty("refusal", why);
}

// Finds the data-aware side of a widget at run time. A null widget and a plain one both give null,
// so callers need to test one pointer only.
DBControl *dbControlOf(QWidget *w)
{
    return w ? dynamic_cast<DBControl *>(w) : nullptr;
}

} // namespace

// ------------------------------------------------------------------------------ binding

DesignBindingProperties::DesignBindingProperties(QWidget *control, QWidget *form, QObject *parent)
    : QObject(parent), m_control(control), m_form(form)
{}

// Answers an empty string, not an invalid QVariant, when there is no dataset to name, so an
// unbound control still counts as having the property and can be given a source.
QVariant DesignBindingProperties::dataSource() const
{
    DBControl *db = dbControlOf(m_control);
    return db && m_form ? FormSettings::SourceNameOf(*m_form, db->dataSet()) : QString();
}

void DesignBindingProperties::setDataSource(const QVariant &name)
{
    DBControl *db = dbControlOf(m_control);
    if (!db || !m_form)
        return;
    const QString source = name.toString().trimmed();
    if (source.isEmpty()) {
        // Clearing the source keeps the field name, so choosing a source again later restores the
        // binding without retyping the field.
        db->bind(nullptr, db->dataField());
        return;
    }
    TDDSet *ds = FormSettings::DataSetNamed(*m_form, source);
    // An unknown name is refused before bind runs, so the previous source stays in force.
    if (!ds)
        return refuse(this, u"%1 adlı veri kaynağı formda yok."_s.arg(source));
    db->bind(ds, db->dataField());
}

QVariant DesignBindingProperties::dataField() const
{
    DBControl *db = dbControlOf(m_control);
    return db ? db->dataField() : QString();
}

void DesignBindingProperties::setDataField(const QVariant &name)
{
    DBControl *db = dbControlOf(m_control);
    if (!db)
        return;
    // Field names are kept trimmed and in upper case: " adet " is bound as "ADET".
    const QString field = name.toString().trimmed().toUpper();
    TDDSet *ds = db->dataSet();
    // The name is checked only against an open dataset. With no dataset, a closed one or an empty
    // name the field is taken as typed, which lets the field be set before its source and lets it
    // be cleared.
    if (!field.isEmpty() && ds && ds->Active() &&
        !FormSettings::FieldNamesOf(ds).contains(field, Qt::CaseInsensitive))
        return refuse(this, u"%1 veri kaynağında %2 alanı yok."_s.arg(
                                FormSettings::SourceNameOf(*m_form, ds), field));
    db->bind(ds, field);
}

// ------------------------------------------------------------------------------ properties

DesignControlProperties::DesignControlProperties(QWidget *control, QWidget *form, QObject *parent)
    : QObject(parent), m_control(control), m_form(form)
{}

// Asks the getters themselves, so the answer follows the same rules as what is shown. The list and
// key field names need no test of their own: they are valid exactly when listSource is, all three
// depending on the same lookup cast.
bool DesignControlProperties::hasAny() const
{
    return readOnly().isValid() || listSource().isValid() || items().isValid() ||
           editFormat().isValid();
}

QVariant DesignControlProperties::readOnly() const
{
    // A label is left out even when it is data-aware, as the user cannot type into it and
    // read-only would mean nothing.
    DBControl *db = dbControlOf(m_control);
    if (!db || qobject_cast<QLabel *>(m_control))
        return {};
    return db->isReadOnly();
}

void DesignControlProperties::setReadOnly(const QVariant &on)
{
    if (DBControl *db = dbControlOf(m_control))
        db->setReadOnly(on.toBool());
}

QVariant DesignControlProperties::listSource() const
{
    auto *lookup = qobject_cast<TDBLookupComboBox *>(m_control);
    if (!lookup)
        return {};
    // The name of the attached dataset wins; without one, the name remembered by setListSource is
    // shown.
    return lookup->listSource() && m_form
               ? FormSettings::SourceNameOf(*m_form, lookup->listSource())
               : lookup->property("listSourceName").toString();
}

void DesignControlProperties::setListSource(const QVariant &name)
{
    auto *lookup = qobject_cast<TDBLookupComboBox *>(m_control);
    if (!lookup || !m_form)
        return;
    const QString source = name.toString().trimmed();
    TDDSet *ds = FormSettings::DataSetNamed(*m_form, source);
    // An empty name passes this test and is stored as such; only a name that was given and not
    // found is refused, before either write below.
    if (!source.isEmpty() && !ds)
        return refuse(this, u"%1 adlı veri kaynağı formda yok."_s.arg(source));
    // The name is kept beside the dataset pointer because listSource falls back on it when no
    // dataset is attached.
    lookup->setProperty("listSourceName", source);
    lookup->setListSource(ds);
}

QVariant DesignControlProperties::listFieldNames() const
{
    auto *lookup = qobject_cast<TDBLookupComboBox *>(m_control);
    return lookup ? QVariant(lookup->listFieldNames()) : QVariant();
}

void DesignControlProperties::setListFieldNames(const QVariant &names)
{
    if (auto *lookup = qobject_cast<TDBLookupComboBox *>(m_control))
        lookup->setListFieldNames(names.toString().trimmed());
}

QVariant DesignControlProperties::keyFieldNames() const
{
    auto *lookup = qobject_cast<TDBLookupComboBox *>(m_control);
    return lookup ? QVariant(lookup->keyFieldNames()) : QVariant();
}

void DesignControlProperties::setKeyFieldNames(const QVariant &names)
{
    if (auto *lookup = qobject_cast<TDBLookupComboBox *>(m_control))
        lookup->setKeyFieldNames(names.toString().trimmed());
}

// Combo boxes and radio groups are the two kinds with a list of their own; for other controls the
// invalid value hides the property.
QVariant DesignControlProperties::items() const
{
    if (auto *combo = qobject_cast<TDBComboBox *>(m_control))
        return combo->items();
    if (auto *group = qobject_cast<TDBRadioGroup *>(m_control))
        return group->items();
    return {};
}

void DesignControlProperties::setItems(const QVariant &items)
{
    // QVariant turns a lone string into a list of one, so "A" arrives as a single item, not as an
    // empty list.
    const QStringList list = items.toStringList();
    if (auto *combo = qobject_cast<TDBComboBox *>(m_control))
        combo->setItems(list);
    else if (auto *group = qobject_cast<TDBRadioGroup *>(m_control))
        group->setItems(list);
}

QVariant DesignControlProperties::editFormat() const
{
    auto *mask = qobject_cast<TDBMaskEdit *>(m_control);
    return mask ? QVariant(mask->editMask()) : QVariant();
}

void DesignControlProperties::setEditFormat(const QVariant &mask)
{
    if (auto *edit = qobject_cast<TDBMaskEdit *>(m_control))
        edit->setEditMask(mask.toString());
}

// ------------------------------------------------------------------------------ control

DesignProperties::DesignProperties(QWidget *control, QWidget *form, QObject *parent)
    : QObject(parent), m_control(control), m_form(form)
{
    // The binding object is a child of this one and is deleted with it. For the form or a plain
    // widget the pointer stays null, so DataBinding reads as no object.
    if (!isForm() && dbControlOf(control))
        m_binding = new DesignBindingProperties(control, form, this);
    if (!isForm()) {
        // Built on trial, since only the object itself can tell whether the control has any of
        // these properties. When it has none it is deleted at once and Properties reads as null.
        // The choice is made once, here, and not revisited later.
        auto *p = new DesignControlProperties(control, form, this);
        if (p->hasAny())
            m_properties = p;
        else
            delete p;
    }
}

// Looks up only the part after the last dot: "DataBinding.DataField" becomes "DataField" and gives
// "VeriAlanı", while "Left" has no dot and is used whole. A property added to these classes needs
// an entry here as well, or its caption comes back empty.
QString DesignProperties::CaptionOf(const QString &path)
{
    static const QHash<QString, QString> captions = {{u"Left"_s, u"Sol"_s},
                                                     {u"Top"_s, u"Üst"_s},
                                                     {u"Width"_s, u"Genişlik"_s},
                                                     {u"Height"_s, u"Yükseklik"_s},
                                                     {u"Visible"_s, u"Görünür"_s},
                                                     {u"TabOrder"_s, u"TabSırası"_s},
                                                     {u"DataBinding"_s, u"VeriBağı"_s},
                                                     {u"DataSource"_s, u"VeriKaynağı"_s},
                                                     {u"DataField"_s, u"VeriAlanı"_s},
                                                     {u"Enabled"_s, u"Dokunurluk"_s},
                                                     {u"Properties"_s, u"Özellikler"_s},
                                                     {u"ReadOnly"_s, u"Değiştirilemez"_s},
                                                     {u"ListSource"_s, u"ListeKaynağı"_s},
                                                     {u"ListColumns"_s, u"ListeSutünları"_s},
                                                     {u"KeyFieldNames"_s, u"AnahtarAlanlar"_s},
                                                     {u"Items"_s, u"Elemanlar"_s},
                                                     {u"Caption"_s, u"Başlık"_s},
                                                     {u"EditFormat"_s, u"DüzenlemeFormatı"_s},
                                                     {u"DisplayFormat"_s, u"GörüntülemeFormatı"_s},
                                                     {u"ListFieldNames"_s, u"ListeAlanları"_s},
                                                     {u"Name"_s, u"Adı"_s},
                                                     {u"Depth"_s, u"Derinlik"_s},
                                                     {u"Angle"_s, u"Dağılım"_s}};
    return captions.value(path.section(QLatin1Char('.'), -1));
}

QVariant DesignProperties::name() const
{
    return m_control ? m_control->objectName() : QString();
}

void DesignProperties::setName(const QVariant &name)
{
    // The form's name keys its rows; a control's must stay a free plain name.
    const QString n = name.toString().trimmed();
    // An unchanged name leaves early; otherwise the search below would find the control itself and
    // report its own name as taken.
    if (!m_control || !m_form || isForm() || n == m_control->objectName())
        return;
    // Plain ASCII only, at least one character: "btn_1" passes, "1btn", "ürün" and an empty name
    // do not.
    static const QRegularExpression plain(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    if (!plain.match(n).hasMatch())
        return refuse(this, u"Ad harf ile başlamalı; yalnız harf, rakam ve _ içermelidir."_s);
    // The search is for QObject, not QWidget, and goes through all levels, so a name held by a
    // non-visual object of the form is refused too.
    if (m_form->findChild<QObject *>(n) || m_form->objectName() == n)
        return refuse(this, u"%1 adı formda kullanılıyor."_s.arg(n));
    m_control->setObjectName(n);
}

QVariant DesignProperties::caption() const
{
    // The form and data-aware labels have no caption to edit here.
    if (!m_control || isForm() || (dbControlOf(m_control) && qobject_cast<QLabel *>(m_control)))
        return {};
    if (auto *label = qobject_cast<QLabel *>(m_control))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(m_control))
        return button->text();
    if (auto *group = qobject_cast<QGroupBox *>(m_control))
        return group->title();
    return {};
}

void DesignProperties::setCaption(const QVariant &text)
{
    if (auto *label = qobject_cast<QLabel *>(m_control))
        label->setText(text.toString());
    else if (auto *button = qobject_cast<QAbstractButton *>(m_control))
        button->setText(text.toString());
    else if (auto *group = qobject_cast<QGroupBox *>(m_control))
        group->setTitle(text.toString());
}

// Counted from the parent widget, so a control inside a group box is placed relative to that box,
// not to the form.
QVariant DesignProperties::left() const
{
    return m_control ? m_control->x() : QVariant();
}

void DesignProperties::setLeft(const QVariant &v)
{
    if (m_control)
        m_control->move(v.toInt(), m_control->y());
}

QVariant DesignProperties::top() const
{
    return m_control ? m_control->y() : QVariant();
}

void DesignProperties::setTop(const QVariant &v)
{
    if (m_control)
        m_control->move(m_control->x(), v.toInt());
}

QVariant DesignProperties::width() const
{
    return m_control ? m_control->width() : QVariant();
}

void DesignProperties::setWidth(const QVariant &v)
{
    // At least one pixel is kept: 0, -5 or text that is no number all give 1, so the control
    // cannot shrink to nothing.
    if (m_control)
        m_control->resize(qMax(1, v.toInt()), m_control->height());
}

QVariant DesignProperties::height() const
{
    return m_control ? m_control->height() : QVariant();
}

void DesignProperties::setHeight(const QVariant &v)
{
    if (m_control)
        m_control->resize(m_control->width(), qMax(1, v.toInt()));
}

QVariant DesignProperties::visible() const
{
    if (!m_control || isForm())
        return {};
    // Reads the design's wish, not the widget's real state, which stays shown during design. A
    // control never given a value counts as visible.
    const QVariant shown = m_control->property("designVisible");
    return shown.isValid() ? shown.toBool() : true;
}

void DesignProperties::setVisible(const QVariant &v)
{
    // The control stays shown while the form is designed; the form shows it so when opened.
    if (m_control && !isForm())
        m_control->setProperty("designVisible", v.toBool());
}

QVariant DesignProperties::enabled() const
{
    // Qt's isEnabled also answers false while a parent widget is disabled, so the value can change
    // without this control being set.
    return m_control && !isForm() ? QVariant(m_control->isEnabled()) : QVariant();
}

void DesignProperties::setEnabled(const QVariant &v)
{
    if (m_control && !isForm())
        m_control->setEnabled(v.toBool());
}

QVariant DesignProperties::tabOrder() const
{
    // A control without a stored order reads as 0.
    return m_control && !isForm() ? QVariant(m_control->property("designOrder").toInt())
                                  : QVariant();
}

void DesignProperties::setTabOrder(const QVariant &v)
{
    // Only records the number, negative ones raised to 0 (-3 becomes 0); Qt's own focus chain is
    // not touched here.
    if (m_control && !isForm())
        m_control->setProperty("designOrder", qMax(0, v.toInt()));
}
