/*
 * Keeps a form's settings in a FORMLAR row found by the form's object name, and applies them to
 * the window. LoadFormSettings reads that row, or first makes one from the window's present state,
 * then sets size, titles, grid editing, captions and required fields, and lets labels be renamed
 * by double-click. RenameLabel and ChooseMandatoryFields ask for the system password, store one
 * column and only then change the open window. Loading swallows database errors so that the form
 * still opens; the changing functions let them out to their caller.
 */
#include "FormSettings.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>

#include "TFLCSecim.h"
#include "TFSDM.h"
#include "TFStdDev.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "ui/PromptService.h"
#include "data/TDDSet.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace FormSettings {

namespace {

QString q(const QString &s)
{
    return TFSDM::SqlQuote(s);
}

void applyCaption(TFStdDev &form, const QString &name, const QString &caption)
{
    QObject *o = form.findChild<QObject *>(name);
    if (!o && form.objectName() == name)
        o = &form;
    // A name that belongs to no label, button or group box is passed over, so a stored caption for
    // a control the form no longer has changes nothing.
    if (auto *l = qobject_cast<QLabel *>(o))
        l->setText(caption);
    else if (auto *b = qobject_cast<QAbstractButton *>(o))
        b->setText(caption);
    else if (auto *g = qobject_cast<QGroupBox *>(o))
        g->setTitle(caption);
}

// Sizes of the settings' columns: a longer text is refused, never cut.
constexpr int kLabelsSize = 255;
constexpr int kMandatorySize = 100;

// Renames a label on its double-click; one filter per form serves all its labels.
class LabelRenaming : public QObject
{
public:
    explicit LabelRenaming(TFStdDev &form) : QObject(&form), m_form(form)
    {
        // InstallLabelRenaming finds the filter again by this name. As a child of the form it is
        // destroyed with it, so m_form stays valid while the filter exists.
        setObjectName(u"LabelRenaming"_s);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (auto *label = qobject_cast<QLabel *>(watched)) {
                QPointer<QLabel> guard(label);
                FSDM->RunShowingErrors([this, guard] {
                    if (guard)
                        RenameLabel(m_form, guard);
                });
                // The double-click ends here even when the renaming is refused or fails, so the
                // label does not handle it as well.
                return true;
            }
        }
        return false;
    }

private:
    TFStdDev &m_form;
};

void setGridEditing(GridView *grid, bool on)
{
    if (grid)
        grid->setEditTriggers(on ? QAbstractItemView::DoubleClicked |
                                       QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed
                                 : QAbstractItemView::NoEditTriggers);
}

} // namespace

void LoadFormSettings(TFStdDev &form)
{
    TSarvonaDB &db = FSDM->DB;
    const QString name = form.objectName();
    const QString select = u"SELECT  * FROM FORMLAR WHERE FORMADI="_s + q(name);
    // A missing row and a failed query both give an empty record. Either way an insert is tried,
    // and the second read decides whether there are settings to apply.
    auto readRow = [&]() -> QSqlRecord {
        try {
            QSqlQuery query = db.exec(select);
            if (query.next())
                return query.record();
        } catch (const DbError &) {}
        return {};
    };
    QSqlRecord row = readRow();
    if (row.isEmpty()) {
        TDDSet *list = form.ListDataSet();
        const bool listEditing =
            form.DBG && form.DBG->editTriggers() != QAbstractItemView::NoEditTriggers;
        const bool detailEditing =
            form.DBD && form.DBD->editTriggers() != QAbstractItemView::NoEditTriggers;
        bool ok = false;
        const int maxRecords = FSDM->MaxListRecords.toInt(&ok);
        try {
            // Texts are cut to the lengths given here before they are stored. The table, filter,
            // columns and order are only recorded: nothing below applies them to the dataset. A
            // MaxListRecords that is not a number is stored as 1000.
            db.exec(u"INSERT INTO FORMLAR (FORMADI, CAPTION, WSTATE, MAXKAYIT, LBASLIK, KBASLIK, "
                    "DBASLIK,  LGIRIS, DGIRIS, ETABLENAME, EFILTER, ECOLUMNS, EORDER,WIDTH,HEIGHT )"
                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s,
                    {name, form.windowTitle().left(50),
                     form.windowState().testFlag(Qt::WindowMaximized) ? 2 : 0,
                     ok ? maxRecords : 1000, form.windowTitle().left(50),
                     form.windowTitle().left(50), form.windowTitle().left(50), listEditing ? 1 : 0,
                     detailEditing ? 1 : 0, list ? list->eTableName.left(50) : QString(),
                     list ? list->eFilter.left(50) : QString(),
                     list ? list->eColumns.left(100) : QString(),
                     list ? list->eOrder.left(15) : QString(), form.width(), form.height()});
        } catch (const DbError &) {
            // The settings are a convenience: a form opens without its row.
        }
        // Reading back also brings the columns the insert leaves out, such as ETIKETLER. If there
        // is still no row, the form keeps its own look and its labels get no renaming filter.
        row = readRow();
        if (row.isEmpty())
            return;
    }
    auto text = [&](const char *column) { return row.value(QLatin1String(column)).toString(); };
    auto number = [&](const char *column) { return row.value(QLatin1String(column)).toInt(); };

    if (number("WSTATE") == 2) {
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
    } else {
        form.setWindowState(form.windowState() & ~Qt::WindowMaximized);
        // Sizes up to 100, and a NULL read as 0, count as not set. WIDTH 80 with HEIGHT 600 keeps
        // the form's own width and takes the stored height.
        const int w = number("WIDTH"), h = number("HEIGHT");
        form.resize(w > 100 ? w : form.width(), h > 100 ? h : form.height());
    }
    form.ListTitle = text("LBASLIK");
    form.RecordTitle = text("KBASLIK");
    form.DetailTitle = text("DBASLIK");
    // The limit lives in FSDM and not in the form, so the form loaded last sets it for the others;
    // a NULL leaves it as it was.
    if (!row.value(u"MAXKAYIT"_s).isNull())
        FSDM->MaxListRecords = QString::number(number("MAXKAYIT"));
    // Only the value 1 allows editing; NULL or another number takes away the triggers the form
    // gave its grid.
    setGridEditing(form.DBG, number("LGIRIS") == 1);
    setGridEditing(form.DBD, number("DGIRIS") == 1);
    form.DateField = text("TARIHALANI");
    form.TabField = text("TABALAN");
    form.TabWidth = number("TABGENISLIK");
    form.TabSql = text("TABSQL");
    form.TabList = text("TABS");
    form.RequiredFields = text("ZORUNLUALAN");

    ApplyLabelCaptions(form, text("ETIKETLER"));
    // Mandatory fields: the dataset refuses to post them empty.
    if (TDDSet *list = form.ListDataSet()) {
        // Cleared first so that a second load does not add to the first. "Adi, Kod," gives ADI and
        // KOD, in upper case as ChooseMandatoryFields compares them.
        list->RequiredFieldNames.clear();
        for (const QString &f : form.RequiredFields.split(QLatin1Char(','), Qt::SkipEmptyParts))
            list->RequiredFieldNames << f.trimmed().toUpper();
    }
    InstallLabelRenaming(form);
}

void ApplyLabelCaptions(TFStdDev &form, const QString &labels)
{
    // "Name=Caption;" entries.
    for (const QString &entry : labels.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only the first "=" divides, so "LAdi=Ad=Soyad" gives LAdi the caption "Ad=Soyad". An
        // entry with no name before the sign is skipped.
        const int eq = entry.indexOf(QLatin1Char('='));
        if (eq > 0)
            applyCaption(form, entry.left(eq).trimmed(), entry.mid(eq + 1));
    }
}

bool LabelsFit(const QString &labels)
{
    return labels.size() <= kLabelsSize;
}

void InstallLabelRenaming(TFStdDev &form)
{
    // May be called again after labels were added: the one filter is reused and sits once on each
    // label, so a double-click asks once. A label created later is not covered until the next
    // call.
    auto *filter = form.findChild<LabelRenaming *>(u"LabelRenaming"_s, Qt::FindDirectChildrenOnly);
    if (!filter)
        filter = new LabelRenaming(form);
    for (QLabel *label : form.findChildren<QLabel *>()) {
        label->removeEventFilter(filter);
        label->installEventFilter(filter);
    }
}

QString WithLabelCaption(const QString &labels, const QString &name, const QString &caption)
{
    QString result;
    for (const QString &entry : labels.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = entry.indexOf(QLatin1Char('='));
        // The old entry is dropped and the new one goes to the end: "LAdi=Ad;LKod=Kod;" with LAdi
        // and "Isim" becomes "LKod=Kod;LAdi=Isim;". Entries without a name are dropped too, and an
        // empty caption just removes the entry.
        if (eq <= 0 || entry.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            continue;
        result += entry + QLatin1Char(';');
    }
    if (!caption.isEmpty())
        result += name + QLatin1Char('=') + caption + QLatin1Char(';');
    return result;
}

bool IsOneSelect(const QString &sql)
{
    const QString text = sql.trimmed();
    // The word must be followed by a space of some kind, so "SELECTED" and a bare "SELECT" are
    // refused.
    if (!text.startsWith("SELECT"_L1, Qt::CaseInsensitive) || text.size() < 7 ||
        !text.at(6).isSpace())
        return false;
    // A ";" outside quotes may only end the statement.
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes only the same quote character ends the text. A doubled quote closes and
        // reopens at once, so "SELECT 'a'';b'" passes.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';') && !text.mid(i + 1).trimmed().isEmpty()) {
            return false;
        }
    }
    // A quote still open at the end means the text is not a whole statement.
    return quote.isNull();
}

void RenameLabel(TFStdDev &form, QLabel *label)
{
    if (!label || !FSDM->CheckSystemPassword())
        return;
    const std::optional<QString> answer = PromptService::current().input(
        TFSDM::ApplicationTitle(), u"Yeni Etiket"_s, label->text(), false);
    if (!answer || answer->isEmpty())
        return;
    // The stored string is split at ";", so a caption holding one would be read back as two
    // entries.
    if (answer->contains(QLatin1Char(';')))
        throw DbError(u"Etiket \";\" karakterini içeremez."_s);
    TSarvonaDB &db = FSDM->DB;
    const QString name = form.objectName();
    QSqlQuery row = db.exec(u"SELECT * FROM FORMLAR WHERE FORMADI="_s + q(name));
    // Without a stored row the new caption lasts only as long as this window.
    if (!row.next()) {
        label->setText(*answer);
        return;
    }
    const QString labels =
        WithLabelCaption(row.value(u"ETIKETLER"_s).toString(), label->objectName(), *answer);
    // The limit is on all the form's entries together, so even a short caption can be refused.
    if (labels.size() > kLabelsSize)
        throw DbError(u"Formun etiketleri %1 karakteri geçemez; yeni etiket kaydedilmedi."_s.arg(
            kLabelsSize));
    // Stored before it is shown: if the update throws, the label keeps its old caption.
    db.exec(u"UPDATE FORMLAR SET ETIKETLER=? WHERE FORMADI=?"_s, {labels, name});
    label->setText(*answer);
}

void ChooseMandatoryFields(TFStdDev &form)
{
    TDDSet *list = form.ListDataSet();
    if (!list || !FSDM->CheckSystemPassword())
        return;
    QStringList fields;
    for (int i = 0; i < list->FieldCount(); ++i)
        fields << list->Fields(i).FieldName;
    TFLCSecim chooser(&form);
    QStringList ticked;
    for (const QString &f : fields)
        if (list->RequiredFieldNames.contains(f.toUpper()))
            ticked << f;
    chooser.SetItems(fields, ticked);
    if (Forms::ExecForm(&chooser) != 1)
        return;
    QString value;
    for (const QString &f : chooser.Ticked())
        value += f + QLatin1Char(',');
    // Each name counts with its comma, the last one too: "ADI,KOD," is 8 characters.
    if (value.size() > kMandatorySize)
        throw DbError(u"Zorunlu alanların listesi %1 karakteri geçemez; seçim kaydedilmedi."_s.arg(
            kMandatorySize));
    FSDM->DB.exec(u"UPDATE FORMLAR SET ZORUNLUALAN=? WHERE FORMADI=?"_s,
                  {value, form.objectName()});
    form.RequiredFields = value;
    // The dataset takes the new list at once, without the settings being loaded again.
    list->RequiredFieldNames.clear();
    for (const QString &f : chooser.Ticked())
        list->RequiredFieldNames << f.toUpper();
}

void DeleteFormDesign(TFStdDev &form)
{
    if (!FSDM->CheckSystemPassword() ||
        !FSDM->AskYesNo(u"Kullanıcı Form Dizaynı Silinecektir; Emin misiniz ?"_s))
        return;
    const QString name = q(form.objectName());
    {
        // Both deletions belong to one transaction, so the details do not go without the form's
        // row. The block ends before the next question, so no transaction stays open while the
        // person decides.
        DbTransaction tx(FSDM->DB);
        FSDM->DB.exec(u"DELETE FROM FORMDETAY WHERE FORMADI="_s + name);
        FSDM->DB.exec(u"DELETE FROM FORMLAR WHERE FORMADI="_s + name);
        tx.commit();
    }
    // On a no the window stays open as it is; the next load finds no row and makes a new one.
    if (FSDM->AskYesNo(u"Kolon Tasarımları da Silinsin mi ?"_s)) {
        QFile::remove(form.LayoutFile);
        form.close();
    }
}

void OpenFormSettingsList(TFStdDev &form)
{
    // The registry is asked first, so nobody types a password for a list that cannot be opened.
    if (!FormRegistry::instance().contains(u"TFFormList"_s) || !FSDM->CheckSystemPassword())
        return;
    FSDM->OpenForm(u"TFFormList"_s, 1, true, u"FORMADI="_s + q(form.objectName()));
}

} // namespace FormSettings
