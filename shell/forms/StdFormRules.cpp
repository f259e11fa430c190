/*
 * Holds the behaviour that list and record windows share: building the SQL conditions of a
 * listing, opening and counting it, copying, deleting, saving and cancelling records, applying
 * user rights, and handling keys, focus and window size. A listing is typically put together from
 * TabCondition and JoinCondition, then handed to OpenListWith, which reads again only when the
 * text has changed. Rights are read into a RightsRow first and applied to actions or menus
 * afterwards, with a failed read kept apart from a missing row. Key handling runs a list of
 * bindings in order until one reports the key as taken. State lives mostly in the datasets and in
 * the global FSDM, so callers must keep the datasets alive and respect the order of posting,
 * cancelling and closing.
 */
#include "StdFormRules.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QTableView>

#include "TFSDM.h"
#include "data/HeadLinesSave.h"
#include "data/RecordChanges.h"
#include "data/TDDSet.h"
#include "data/TDDSetModel.h"
#include "db/Schema.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "forms/FormTabHost.h"
#include "forms/OmkForm.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace StdFormRules {

// --- the record page

namespace {

// Wants the size of its card, so that the window opens showing the whole card where the
// screen has the room.
class CardArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    // The width of a vertical scroll bar is added to the card's own width, so that a bar appearing
    // on a low screen does not cut into the card and bring up a horizontal bar as well.
    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame + verticalScrollBar()->sizeHint().width(), frame);
    }
};

} // namespace

// The panel's layout must already exist and be a QVBoxLayout, because the cast below is not
// checked. The card must have its object name by now, since the area's name is derived from it.
// From setWidget on, the scroll area owns the card.
void addRecordCard(QWidget *recordPanel, QWidget *card)
{
    auto *area = new CardArea(recordPanel);
    area->setObjectName(card->objectName() + u"Alani"_s);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // A scroll area accepts focus by default, which would add a Tab stop that is not a field.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(card);
    static_cast<QVBoxLayout *>(recordPanel->layout())->insertWidget(0, area);
}

void ShowPage(QTabWidget *pages, QWidget *page)
{
    // The page stack holds off the updates of every widget of every page while it swaps two of
    // them and then asks each to repaint: two walks of the whole window at every switch. Held
    // off on the stack alone (its pages and their widgets keep their own state), the swap walks
    // only the page hidden and the page shown, and the page shown is repainted once, whole.
    QWidget *stack = page ? page->parentWidget() : nullptr;
    // When the stack's updates are already held off by someone else, the plain switch is used: the
    // guard below would otherwise release a hold that is not its own.
    if (!stack || pages->currentWidget() == page || !stack->updatesEnabled()) {
        pages->setCurrentWidget(page);
        return;
    }
    // The attribute is set directly because setUpdatesEnabled(false) would pass the state on to
    // the child widgets, which is the walk being avoided.
    stack->setAttribute(Qt::WA_UpdatesDisabled, true);
    // Runs when the function is left, also by an exception, so the stack cannot stay frozen. The
    // hold is released before the repaint is asked for.
    const auto release = qScopeGuard([stack, page] {
        stack->setAttribute(Qt::WA_UpdatesDisabled, false);
        page->update();
    });
    pages->setCurrentWidget(page);
}

// Walks the window's Tab order and focuses the first usable field inside the page. A grid is only
// remembered on the way and gets the focus when no ordinary field qualifies, so a record page with
// a lines grid still starts in its fields.
void focusFirstField(QWidget *window, QWidget *page)
{
    if (!page)
        return;
    QWidget *grid = nullptr;
    // The focus chain is a ring, so coming back to the window means every widget has been seen.
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        if (qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w) ||
            qobject_cast<QTabBar *>(w))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->isReadOnly())
            continue;
        if (qobject_cast<GridView *>(w)) {
            if (!grid)
                grid = w;
            continue;
        }
        w->setFocus(Qt::TabFocusReason);
        return;
    }
    if (grid)
        grid->setFocus(Qt::TabFocusReason);
}

// True only when the first parenthesis is closed by the last character. "(A=1 OR B=2)" is wrapped;
// in "(A=1) AND (B=2)" the depth is back at 0 at index 4, which is not the end, so the answer is
// false even though the text begins and ends with parentheses.
bool IsWrapped(const QString &s)
{
    if (!s.startsWith(QLatin1Char('(')) || !s.endsWith(QLatin1Char(')')))
        return false;
    int depth = 0;
    bool inText = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A doubled quote inside a literal flips the state twice and so leaves it unchanged;
        // parentheses within a literal are not counted.
        if (c == QLatin1Char('\''))
            inText = !inText;
        else if (!inText && c == QLatin1Char('('))
            ++depth;
        else if (!inText && c == QLatin1Char(')') && --depth == 0)
            return i == s.size() - 1;
    }
    return false;
}

// Brackets the piece before adding it, so that an OR inside it cannot widen the whole condition:
// "(A=1)" joined with "B=2 OR C=3" gives "(A=1) AND (B=2 OR C=3)". What the condition already
// holds is not bracketed here, so a top-level OR in it must have been wrapped by the caller. A
// blank piece changes nothing.
void JoinCondition(QString &where, const QString &piece)
{
    const QString p = piece.trimmed();
    if (p.isEmpty())
        return;
    if (!where.isEmpty())
        where += u" AND "_s;
    where += IsWrapped(p) ? p : QLatin1Char('(') + p + QLatin1Char(')');
}

// Writes a changed record before the list is read anew. A refused write is thrown on with a
// message saying that the save failed, so the caller does not go on to the listing and lose what
// was typed.
void PostBeforeListing(TDDSet &list)
{
    if (!list.IsEditing() || !list.Modified())
        return;
    try {
        list.Post();
    } catch (const DbError &e) {
        throw DbError(u"Kayıt yapılamadı : "_s + e.message());
    }
}

// A filtered listing carries no row limit, while an unfiltered one gets the given limit.
void ApplyTopRule(TDDSet &list, bool filtered, const QString &limit)
{
    if (filtered)
        list.eTop.clear();
    else if (list.eTop != limit)
        list.eTop = limit;
}

// Returns true when the list was really opened, and false when it already stands open on the same
// text with the same supplied flag, in which case its rows and position are untouched. The status
// text is set in both cases.
bool OpenListWith(TDDSet &list, const QString &text, bool supplied)
{
    TFSDM::ShowStatusText(text, 0);
    if (list.Active() && text == list.CommandText && supplied == list.SuppliedText)
        return false;
    list.Close();
    list.CommandText = text;
    list.SuppliedText = supplied;
    try {
        list.Open();
    } catch (const DbError &) {
        // Unless eNotClrCT asks to keep it, a statement that would not open is dropped from the
        // dataset. The error goes on to the caller either way.
        if (!list.eNotClrCT) {
            list.CommandText.clear();
            list.SuppliedText = false;
        }
        throw;
    }
    return true;
}

// A count equal to the limit is taken as a list cut short, and the text then tells the user to
// filter. With a limit of "100", 100 rows give that hint and 99 rows give the plain total. An
// empty or non-numeric limit always leads to the total. The language flag affects the total only.
QString CountText(int count, const QString &top, bool notTurkish)
{
    bool ok = false;
    const int limit = top.toInt(&ok);
    if (count != 0 && ok && count == limit)
        return u"İlk "_s + top + u" Kayıt ... Hepsi İçin % İle Filitreleyiniz... "_s;
    const QString number = WorkstationLocale::locale().toString(count);
    if (notTurkish)
        return u"Total : "_s + number + u" Records"_s;
    return u"Toplam : "_s + number + u" Kayıt"_s;
}

bool WideNameSearch()
{
    return FSDM->GetSetting(u"Onburo"_s, u"Listede Isim Ararken Icinde Benzerleri de de Goster"_s,
                            u"0"_s) == "1"_L1;
}

// Surrounding blanks are cut and the rest is searched anywhere in either field: " ali " becomes
// the pattern %ali% on MADI1 or MADI2. Blank input gives empty criteria and still sets ok to true.
FilterCriteria NameInEitherPerson(const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    const QString v = text.trimmed();
    if (v.isEmpty())
        return {};
    const QString pattern = u"%"_s + v + u"%"_s;
    return FilterCriteria::anyOf(
        {FilterCriteria::condition(u"MADI1"_s, FilterCriteria::Operator::Like, pattern),
         FilterCriteria::condition(u"MADI2"_s, FilterCriteria::Operator::Like, pattern)});
}

// Gives the filter builder the field types and lookup links of the list. Both functions keep the
// bare pointer and ask the list when they are called, so the list must outlive the context. A
// field that is not found, or a null list, counts as text.
FilterCriteria::SqlContext FilterSqlContext(TDDSet *list)
{
    FilterCriteria::SqlContext context;
    context.fieldType = [list](const QString &field) {
        if (list)
            if (TField *f = list->FindField(field))
                return f->DataType;
        return ColumnType::Text;
    };
    context.lookup = [list](const QString &field) -> std::optional<FilterCriteria::Lookup> {
        TField *f = list ? list->FindField(field) : nullptr;
        // Only a lookup field with its dataset attached yields a link; nullopt marks the others as
        // ordinary fields.
        if (!f || f->Kind != FieldKind::Lookup || !f->LookupDataSet)
            return std::nullopt;
        FilterCriteria::Lookup l;
        l.keyFields = f->KeyFields;
        l.lookupTable = f->LookupDataSet->TableNameFind();
        l.lookupKeyFields = f->LookupKeyFields;
        l.resultField = f->LookupResultField;
        if (TField *r = f->LookupDataSet->FindField(f->LookupResultField))
            l.resultType = r->DataType;
        return l;
    };
    return context;
}

// Turns a tab's caption into a condition on the field. What precedes the first blank is dropped,
// then what follows the colon mark: "1 ANKARA: 12" compares the field with the quoted text ANKARA,
// while "1 5:: Merkez" compares it with the bare number 5, because "::" anywhere in the caption
// marks a numeric value. An empty result means no restriction.
QString TabCondition(const QString &tabText, const QString &field, bool refuseText)
{
    QString text = tabText;
    const bool numeric = text.contains("::"_L1);
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        text = text.mid(blank + 1);
    // The double mark must be looked for before the single one: ": " also matches inside ":: ",
    // and cutting there first would leave a colon on the value.
    int cut = text.indexOf(":: "_L1);
    if (cut >= 0)
        text = text.left(cut);
    cut = text.indexOf(": "_L1);
    if (cut >= 0)
        text = text.left(cut);
    const QString upper = text.toUpper();
    // Compared by prefix, so the ending after HEPS does not matter, with its dotted or dotless i.
    // This is decided before the field name is checked, so such a tab needs no valid field.
    if (upper.startsWith("HEPS"_L1) || upper.startsWith("ALL"_L1))
        return {};
    // The field name goes into the SQL unquoted, so it must be a plain identifier: a letter or
    // underscore, then letters, digits or underscores. A name with a blank, dot or parenthesis is
    // refused.
    static const QRegularExpression plainName(u"^[\\p{L}_][\\p{L}\\p{N}_]*$"_s);
    if (!plainName.match(field).hasMatch())
        throw DbError(u"Sekme alanı bir alan adı olmalıdır: "_s + field);
    // A field with this name is compared as a date, whether or not the caption carries the numeric
    // mark.
    if (field.compare("TARIH"_L1, Qt::CaseInsensitive) == 0)
        return field + QLatin1Char('=') +
               FSDM->DateSqlLiteral(WorkstationLocale::parseDate(text.trimmed()));
    if (numeric) {
        QString v = text.trimmed();
        // A caption that ends right after the mark, such as "1 5::", has no blank behind it and
        // was not cut above, so the mark is removed here.
        if (v.endsWith("::"_L1))
            v.chop(2);
        bool isNumber = false;
        v.trimmed().toDouble(&isNumber);
        if (isNumber)
            return field + QLatin1Char('=') + v.trimmed();
        // The caller decides what a non-numeric value under the numeric mark means: an error, or a
        // comparison with quoted text.
        if (refuseText)
            throw DbError(u"Sekmenin değeri bir sayı olmalıdır: "_s + v.trimmed());
        return field + QLatin1Char('=') + TFSDM::SqlQuote(v.trimmed());
    }
    return field + QLatin1Char('=') + TFSDM::SqlQuote(text);
}

// Replaces each ":FIELD" with that field's current text: with ADI holding Ali, "Kart :ADI Detay"
// becomes "Kart Ali Detay". A name runs to the next blank or for at most 255 characters. An
// unknown field, or a list that is not open, leaves nothing in its place.
QString ExpandFieldCaption(const QString &caption, TDDSet *list)
{
    QString text = caption;
    // Each pass searches from the start again, so a colon brought in by a field's value is read as
    // a placeholder too. The limit ends the loop if values keep bringing in new ones.
    for (int guard = 0; guard < 100; ++guard) {
        const int colon = text.indexOf(QLatin1Char(':'));
        if (colon < 0)
            break;
        int end = colon + 1;
        while (end < text.size() && end - colon <= 255 && text.at(end) != QLatin1Char(' '))
            ++end;
        const QString field = text.mid(colon + 1, end - colon - 1);
        QString value;
        if (list && list->Active())
            if (TField *f = list->FindField(field))
                value = f->AsString();
        text = text.left(colon) + value + text.mid(end);
    }
    return text;
}

// Starts a new record filled from the current one and leaves it unposted, so the user can still
// change or cancel it. At most the first 256 fields are carried over.
void CopyCurrentInto(TDDSet &dataset, bool skipIdFields, bool skipFirstId)
{
    const int n = qMin(dataset.FieldCount(), 256);
    QVector<QVariant> kept(n);
    // Read before Insert, because after it the fields belong to the new record.
    for (int i = 0; i < n; ++i)
        kept[i] = dataset.Fields(i).Value();
    dataset.Insert();
    for (int i = 0; i < n; ++i) {
        TField &f = dataset.Fields(i);
        const QString name = f.FieldName.toUpper();
        // Null values are not written, so whatever Insert put into those fields stays. Fields that
        // are not plain data, and auto-increment ones, are not copied either.
        if (f.Kind != FieldKind::Data || !kept.at(i).isValid() || kept.at(i).isNull() ||
            f.IsAutoInc())
            continue;
        // With skipFirstId, a name merely containing ID is skipped in the first position only:
        // STOKID as field 0 is left out, but as field 3 it is copied as a reference to another
        // record.
        if (skipIdFields && (name == "ID"_L1 || name.contains("OTOID"_L1) ||
                             (skipFirstId && i == 0 && name.contains("ID"_L1))))
            continue;
        f.SetValue(kept.at(i));
    }
}

// Deletes the selected rows together or not at all, after asking the user. Returns true only once
// the commit went through; an empty selection, a declined question and a refused delete all return
// false, the last after showing why.
bool DeleteRows(TDDSet &dataset, QList<int> rows, const std::function<void()> &reread,
                const std::function<void()> &beforeEachDelete)
{
    if (rows.isEmpty())
        return false;
    const QString question = QString::number(rows.size()) + QLatin1Char(' ') +
                             FSDM->Translate(u"Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s);
    if (!FSDM->AskYesNoCancel(question))
        return false;
    // From the highest row down, so that a deletion does not shift the rows still to come: of 2, 5
    // and 7, row 7 goes first and 2 and 5 keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    QVariantList key;
    try {
        DbTransaction tx(FSDM->DB);
        for (int row : rows) {
            dataset.MoveTo(row);
            // The key is taken before the row is deleted, while its fields can still be read; the
            // error handling uses it to find the table that refers to the record.
            key.clear();
            for (const QString &k : dataset.KeyFields())
                if (TField *f = dataset.FindField(k))
                    key << FSDM->DB.toStored(f->Value(), f->DataType);
            // Runs inside the transaction with the dataset standing on the row about to go, so its
            // DbError stops the whole deletion as well.
            if (beforeEachDelete)
                beforeEachDelete();
            dataset.Delete();
        }
        if (dataset.CachedUpdates)
            dataset.ApplyUpdates();
        tx.commit();
    } catch (const DbError &e) {
        // A refused delete leaves every selected row; the list is read again to show them.
        const QString referencing = SchemaBuilder::referencingTable(
            FSDM->DB, e, dataset.TableNameFind(), key, SchemaRegistry::instance());
        // Closed first, so that rows already removed from memory are not shown as gone. Without a
        // reread function the dataset stays closed.
        dataset.Close();
        try {
            if (reread)
                reread();
        } catch (const DbError &) { // the refusal below is what the user must see
        }
        if (!referencing.isEmpty())
            FSDM->ShowError(
                u"Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: "_s +
                referencing);
        else
            FSDM->ShowError(e.message());
        return false;
    }
    return true;
}

SaveGoesWithTheCommit::SaveGoesWithTheCommit() : HeadLinesSave::GoesWithTheCommit(FSDM->DB) {}

QString SaveHeadAndLines(TDDSet &list, TDDSet *lines, QString *reason)
{
    return HeadLinesSave::Save(FSDM->DB, list, lines, reason);
}

// Drops the edits of the lines first and then those of the head. For cached datasets the row being
// edited and the stored-up changes are separate, so both are cancelled.
void CancelHeadAndLines(TDDSet *list, TDDSet *lines, bool linesWereOpen,
                        const std::function<void()> &reread)
{
    if (lines) {
        if (lines->CachedUpdates)
            lines->CancelUpdates();
        lines->Cancel();
        // Lines opened only for this edit are closed again; lines the caller already had open stay
        // open.
        if (!linesWereOpen)
            lines->Close();
    }
    if (list) {
        // Pending changes of the head make the list in memory unreliable, so it is closed and read
        // again. Without them, cancelling the current edit is enough.
        if (list->CachedUpdates && list->UpdatesPending()) {
            list->CancelUpdates();
            list->Close();
            if (reread)
                reread();
        }
        list->Cancel();
    }
}

void ShowHelpFor(const QString &formName)
{
    if (!FormRegistry::instance().contains(u"TFHelp"_s))
        return;
    QDialog *help = FormRegistry::instance().create(u"TFHelp"_s);
    if (!help)
        return;
    help->setObjectName(Forms::FormNameOf(u"TFHelp"_s));
    if (auto *file = help->findChild<QLabel *>(u"LDosya"_s))
        file->setText(formName);
    Forms::ShowFormModeless(help, 0);
}

// Does not stop the window from closing: if the record cannot be written, the edit is cancelled so
// that the dataset is left out of edit mode. A database error is shown to the user, while an
// aborted operation is dropped silently.
void PostBeforeClose(TDDSet *list)
{
    if (!list || !list->IsEditing())
        return;
    try {
        LeaveRecord(*list); // a record shown but not changed is not written
    } catch (const DbError &e) {
        FSDM->ShowError(e.message() + u" : Form Kapanacaktır ! Kayıt Yapılamadı."_s);
        list->Cancel();
    } catch (const OperationAborted &) {
        list->Cancel();
    }
}

bool HeadOrLinesChanged(const TDDSet &list, const TDDSet *lines)
{
    const auto changed = [](const TDDSet &ds) { return RecordChanged(ds) || ds.UpdatesPending(); };
    return changed(list) || (lines && lines->Active() && changed(*lines));
}

// Puts a new model over the dataset into the grid, or takes the model away when the dataset is
// null. Returns the model, which the grid owns.
TDDSetModel *BindGrid(GridView *grid, TDDSet *dataset, bool addsLines)
{
    if (!grid)
        return nullptr;
    QAbstractItemModel *old = grid->model();
    auto *model = dataset ? new TDDSetModel(dataset, grid) : nullptr;
    grid->setModel(model);
    // Deleted only after the grid has its new model, and only if the grid owned it; a model
    // belonging to someone else is left alone.
    if (old && old->parent() == grid)
        delete old;
    if (model && addsLines) {
        // The dataset may be destroyed before the grid, hence the guarded pointer. False tells the
        // grid that no line was added, as in a grid that cannot be typed into.
        grid->setNewLineHandler([grid, dataset = QPointer<TDDSet>(dataset)] {
            if (!dataset || !dataset->Active() ||
                grid->editTriggers() == QAbstractItemView::NoEditTriggers)
                return false;
            dataset->Append();
            grid->setCurrentIndex(
                grid->model()->index(dataset->RecNo(), qMax(0, grid->firstShownColumn())));
            return true;
        });
    }
    return model;
}

// The form is the context of the connections, so they end when it is destroyed. The callback must
// stay valid until then.
void FollowCount(QObject *form, TDDSet *list, const std::function<void()> &recordNoShow)
{
    if (!list)
        return;
    for (auto signal : {&TDDSet::rowInserted, &TDDSet::rowRemoved})
        QObject::connect(list, signal, form, [recordNoShow] {
            // An exception must not leave a slot, as Qt does not support throwing through a
            // signal.
            try {
                recordNoShow();
            } catch (const DbError &) { // the next listing shows the count
            }
        });
}

void CloseForm(QDialog &window, int result)
{
    window.done(result);
    if (!window.isModal())
        window.close();
}

// The order matters: the record is posted while the list is still open, and only then is the list
// closed. The detail is cancelled, not posted, so an unposted line in it is dropped.
void ReleaseOnClose(QDialog &window, OmkForm &form, TDDSet *list, bool closeList, TDDSet *detail)
{
    PostBeforeClose(list);
    if (list && closeList)
        list->Close();
    TFSDM::ShowStatusText(QString(), 0);
    if (detail) {
        try {
            detail->Cancel();
            detail->Close();
        } catch (const DbError &e) {
            FSDM->ShowError(e.message() + u" : Table Kapatılamıyor"_s);
        }
    }
    form.SelectMode = false;
    if (FSDM->FormsInTabs)
        Forms::FormTabs().removeTab(window.objectName());
}

// Checks that the text stays a single condition once it is put between parentheses. Statement
// separators, comment marks, unbalanced parentheses and open quotes are refused, but only outside
// literals: ADI='a;b' passes. "A=1) OR (B=2" has as many opening as closing parentheses, yet fails
// because the depth drops below zero at the first one.
bool IsOneCondition(const QString &text)
{
    int depth = 0;
    bool inText = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            inText = !inText;
        } else if (!inText) {
            if (c == QLatin1Char(';'))
                return false;
            if (text.mid(i, 2) == "--"_L1 || text.mid(i, 2) == "/*"_L1)
                return false;
            if (c == QLatin1Char('(')) {
                ++depth;
            } else if (c == QLatin1Char(')') && --depth < 0) {
                return false;
            }
        }
    }
    return depth == 0 && !inText;
}
void OpenRightsOfForm(const QString &caption)
{
    if (!FSDM->CheckSystemPassword())
        return;
    // Set before the rights window opens. The condition then limits it to the form's own row and
    // its menu row.
    FSDM->RightsFormCaption = caption;
    FSDM->OpenForm(u"TFYetkiT"_s, 0, true,
                   u"(FORM="_s + TFSDM::SqlQuote(caption) + u" OR FORM="_s +
                       TFSDM::SqlQuote(caption + u" Menu"_s) + QLatin1Char(')'));
}

// The order is binding: readRow takes the columns by position, LISTE at index 2 through DETAY at
// 10, and ApplyMenuRights matches menu items to flags by position. A change here needs the same
// change in the SELECT.
const QStringList &RightFlags()
{
    static const QStringList flags = {u"LISTE"_s,  u"EKLE"_s,   u"YENILE"_s, u"SIL"_s,  u"SEC"_s,
                                      u"COGALT"_s, u"YAZDIR"_s, u"RAPOR"_s,  u"DETAY"_s};
    return flags;
}

namespace {

// Reads the first matching row and tells three outcomes apart: found, not found and failed. The
// condition goes into the statement as it is, so callers must quote the values in it.
RightsRow readRow(const QString &group, const QString &formCondition)
{
    RightsRow row;
    try {
        QSqlQuery q = FSDM->DB.exec(
            u"SELECT KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY FROM USERD "
            "WHERE KODU = "_s +
            TFSDM::SqlQuote(group) + u" AND "_s + formCondition);
        if (q.next()) {
            row.found = true;
            for (int i = 0; i < RightFlags().size(); ++i)
                row.flags.insert(RightFlags().at(i), q.value(2 + i).toInt() != 0);
        }
    } catch (const DbError &) {
        // Kept apart from a missing row, since a missing row falls back on the user's level while
        // a failed read denies everything.
        row.failed = true;
    }
    return row;
}

} // namespace

RightsRow ReadRightsRow(const QString &group, const QString &form)
{
    return readRow(group, u"FORM = "_s + TFSDM::SqlQuote(form));
}

RightsRow ReadMenuRightsRow(const QString &group, const QString &caption)
{
    // Three spellings of the suffix are accepted, each quoted on its own; if several rows match,
    // only the first one returned counts.
    QStringList names;
    for (const char *suffix : {" Menu", " MENU", " menu"})
        names << TFSDM::SqlQuote(caption + QLatin1String(suffix));
    return readRow(group, u"FORM IN ("_s + names.join(QLatin1Char(',')) + QLatin1Char(')'));
}

// A failed read disables the target, a found row decides by its flag, and without a row the level
// must exceed the rule's threshold: with above at 1, level 2 is enabled and level 1 is not. A flag
// name missing from the row counts as denied.
void ApplyActionRights(const RightsRow &row, const QList<ActionRight> &rules, int level)
{
    for (const ActionRight &r : rules)
        if (r.target)
            r.target->setProperty("enabled",
                                  !row.failed && (row.found ? row.flags.value(QLatin1String(r.flag))
                                                            : level > r.above));
}

// Menu items take their flags by position: the first LISTE, the ninth DETAY, and any after the
// ninth RAPOR. Reordering the menu therefore changes which right governs an item. Without a row, a
// level above 1 enables them all.
void ApplyMenuRights(QMenuBar *menu, const RightsRow &row, int level)
{
    if (!menu)
        return;
    const QList<QAction *> items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
        bool on;
        if (row.failed)
            on = false;
        else if (!row.found)
            on = level > 1;
        else
            on = row.flags.value(i < RightFlags().size() ? RightFlags().at(i) : u"RAPOR"_s);
        items.at(i)->setEnabled(on);
    }
}

void ShowFocusFramesAlways()
{
    // The style draws the frame only after a Tab: Enter and a window's opening move the focus
    // as much as Tab does in these keyboard windows.
    struct Marker : QObject
    {
        using QObject::QObject;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // The style reads this attribute from the window, not from the focused widget.
            // Returning false lets the event go on as usual.
            if (event->type() == QEvent::FocusIn && watched->isWidgetType())
                static_cast<QWidget *>(watched)->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            return false;
        }
    };
    // Keeps a second call from installing another filter. The application owns the marker, and the
    // guarded pointer turns null when it goes.
    static QPointer<QObject> marker;
    if (!marker && qApp)
        qApp->installEventFilter(marker = new Marker(qApp));
}

} // namespace StdFormRules

namespace {

// From the application's start, so that a window opened without the main window (the journal
// utility's, a window a caller opens alone) shows its frames too.
void showFocusFramesFromTheStart()
{
    StdFormRules::ShowFocusFramesAlways();
}

} // namespace

// Qt runs this when the application object is constructed, so qApp is already set.
Q_COREAPP_STARTUP_FUNCTION(showFocusFramesFromTheStart)

namespace StdFormRules {

// Tries the bindings in order and stops at the first that reports the key as handled; one that
// returns false passes the key on to later bindings. Key 0 matches any key, while modifiers must
// match exactly, apart from the keypad bit, which is ignored so that the keypad's Enter works like
// the others.
bool RunKeyBindings(const QList<KeyBinding> &bindings, const QKeyEvent &event, QWidget *focus)
{
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    for (const KeyBinding &b : bindings)
        if ((b.key == 0 || b.key == event.key()) && b.mods == mods && b.run(focus))
            return true;
    return false;
}

QList<KeyBinding> CommonKeyBindings(const CommonKeys &keys)
{
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The arrows open a closed combo box instead of changing its value unseen. With the list
    // already open the key is left to it.
    auto dropDown = [](QWidget *w) {
        auto *combo = qobject_cast<QComboBox *>(w);
        if (!combo || combo->view()->isVisible())
            return false;
        combo->showPopup();
        return true;
    };
    // Enter on a combo box whose list is open chooses in the list (the list may not have
    // taken the keys yet): it never moves on to the next field meanwhile.
    auto chooseInList = [](QWidget *w) {
        auto *combo = qobject_cast<QComboBox *>(w);
        if (!combo || !combo->view()->isVisible())
            return false;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(combo->view(), &enter);
        return true;
    };
    // Tab on the last cell of a grid's last line (Shift+Tab on its first cell) goes on to the
    // next field (the one before), so that the fields after a lines grid are reached by Tab;
    // in a grid not typed into (a list) at once, so that Tab never moves its current row.
    auto leaveGrid = [](bool next) {
        return [next](QWidget *w) {
            auto *grid = qobject_cast<GridView *>(w);
            if (!grid || !grid->model() || !grid->tabKeyNavigation())
                return false;
            const QModelIndex at = grid->currentIndex();
            // The outermost visible column in the direction of travel. With five columns and the
            // last one hidden, the edge moves from 4 to 3, so Tab on column 3 of the last row
            // leaves the grid and Tab on column 2 stays inside.
            int edge = next ? grid->model()->columnCount() - 1 : 0;
            while (edge >= 0 && edge < grid->model()->columnCount() && grid->isColumnHidden(edge))
                edge += next ? -1 : 1;
            const int lastRow = grid->model()->rowCount() - 1;
            const bool typedInto = grid->editTriggers() != QAbstractItemView::NoEditTriggers;
            if (typedInto && at.isValid() &&
                (next ? at.row() < lastRow || at.column() < edge
                      : at.row() > 0 || at.column() > edge))
                return false;
            // Goes round the focus chain once, passing over the grid's own children, such as a
            // cell editor, and widgets that Tab could not reach.
            for (QWidget *n = next ? grid->nextInFocusChain() : grid->previousInFocusChain();
                 n && n != grid; n = next ? n->nextInFocusChain() : n->previousInFocusChain())
                if (n->window() == grid->window() && !grid->isAncestorOf(n) &&
                    n->isVisibleTo(grid->window()) && n->isEnabled() &&
                    (n->focusPolicy() & Qt::TabFocus) && !n->focusProxy()) {
                    n->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                    return true;
                }
            return false;
        };
    };
    // The functions hold copies of the keys structure, so it need not outlive this call.
    // Ctrl+Delete is reported as handled although nothing is done, which keeps it from any binding
    // tried after this one.
    return {
        {Qt::Key_Tab, Qt::NoModifier, leaveGrid(true)},
        {Qt::Key_Backtab, Qt::ShiftModifier, leaveGrid(false)},
        {Qt::Key_Return, Qt::NoModifier, chooseInList},
        {Qt::Key_Enter, Qt::NoModifier, chooseInList},
        {Qt::Key_Escape, Qt::NoModifier,
         [keys](QWidget *focus) {
             // While a record is being edited, Esc is taken only if the form supplies a function
             // for it and that function accepts the key. While browsing it is always taken, and
             // closes the window or goes back to the list.
             if (!keys.browsing)
                 return keys.escWhileEditing && keys.escWhileEditing(focus);
             keys.escCloses ? keys.close() : keys.showList();
             return true;
         }},
        {Qt::Key_Insert, Qt::ControlModifier,
         [keys, list = QPointer<TDDSet>(keys.list)](QWidget *) {
             if (!keys.onRecordPage || !list || !list->Active() || OwnsCtrlIns(keys.formName))
                 return false;
             // Puts a merely shown record into edit first, so that Post has one to write. If Post
             // throws, Append is not reached and the user stays on the record.
             if (!list->IsEditing())
                 list->Edit();
             list->Post();
             list->Append();
             return true;
         }},
        {Qt::Key_Up, Qt::NoModifier, dropDown},
        {Qt::Key_Down, Qt::NoModifier, dropDown},
        {Qt::Key_Delete, Qt::ControlModifier, [](QWidget *) { return true; }},
        {Qt::Key_F12, ctrlShift,
         [](QWidget *) {
             FSDM->RunCalculator();
             return true;
         }},
        {Qt::Key_F11, ctrlShift,
         [](QWidget *) {
             FSDM->OpenForm(u"TFRehber"_s, 0, true);
             return true;
         }},
    };
}

// Moves from the focused widget to the next field in the Tab order, wrapping round the window.
// Buttons and tab bars are passed over; grids and read-only fields are not. If nothing qualifies,
// the focus stays where it is.
void FocusNextField(QWidget *window)
{
    QWidget *start = window->focusWidget() ? window->focusWidget() : window;
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
        if (w->window() == window && w->isVisibleTo(window) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            !qobject_cast<QPushButton *>(w) && !qobject_cast<QToolButton *>(w) &&
            !qobject_cast<QTabBar *>(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

// A snapshot of the record, to be compared later by HoldsTyping. It is empty when there is no
// record to read; a row number below zero is accepted while editing.
QVector<QVariant> RecordValues(TDDSet *record)
{
    QVector<QVariant> values;
    if (!record || !record->Active() || (record->RecNo() < 0 && !record->IsEditing()))
        return values;
    for (int i = 0; i < record->FieldCount(); ++i)
        values << record->Fields(i).Value();
    return values;
}

// Tells whether leaving now would lose input. Lines count when they have pending or modified rows;
// the record counts when its values differ from the snapshot taken when it was shown. Being in
// edit mode is not enough by itself.
bool HoldsTyping(TDDSet *record, const QVector<QVariant> &shown, TDDSet *lines)
{
    if (lines && lines->Active() &&
        (lines->UpdatesPending() || (lines->IsEditing() && lines->Modified())))
        return true;
    if (!record || !record->IsEditing())
        return false;
    const QVector<QVariant> now = RecordValues(record);
    // A snapshot of another length cannot be compared field by field, so the cautious answer is
    // given.
    if (now.size() != shown.size())
        return true;
    for (int i = 0; i < now.size(); ++i) {
        const TField &f = record->Fields(i);
        // A number worked out as 0 where none stood (a total of no lines) is no typing.
        const bool same = f.IsNumeric() ? now.at(i).toDouble() == shown.at(i).toDouble()
                                        : TField::TextOf(now.at(i), f.DataType) ==
                                              TField::TextOf(shown.at(i), f.DataType);
        if (!same)
            return true;
    }
    return false;
}

// The question is asked only when there is typing to lose; true means the caller may go on.
bool MayDropTyping(TDDSet *record, const QVector<QVariant> &shown, TDDSet *lines)
{
    return !HoldsTyping(record, shown, lines) ||
           FSDM->AskYesNo(u"Yaptığınız Değişiklikler Kaydedilmeyecektir ; Emin misiniz ?"_s);
}

// Returns whether Esc was used up here. It is used up even when the user declines to drop the
// changes, so that no later handler closes the window after all.
bool EscOnRecordPage(QWidget *window, QWidget *focus, bool onRecordPage, TDDSet *record,
                     const QVector<QVariant> &shown, TDDSet *lines,
                     const std::function<void()> &cancel)
{
    // A focus widget inside a grid's viewport is a cell editor, and Esc then belongs to that cell.
    // Focus on the grid itself does not count, as the grid is not inside its own viewport.
    for (QWidget *up = focus; up && up != window; up = up->parentWidget())
        if (auto *grid = qobject_cast<GridView *>(up);
            grid && grid->viewport()->isAncestorOf(focus))
            return false;
    if (!onRecordPage)
        return false;
    if (MayDropTyping(record, shown, lines))
        cancel();
    return true;
}

bool OwnsCtrlIns(const QString &formName)
{
    static const QStringList names = {u"FAdisyon"_s, u"FMuhFisi"_s, u"FStokFis"_s,
                                      u"FFaturaT"_s, u"FSiparis"_s, u"FUretimTalep"_s};
    return names.contains(formName, Qt::CaseInsensitive);
}

// Widens the window when its controls ask for more, within the screen's width; it never makes it
// narrower. Maximized and full-screen windows are left alone.
void growToItsControls(QWidget *window)
{
    if (!window || window->isMaximized() || window->isFullScreen())
        return;
    // A window narrower than its controls ask squeezes its fields to their least width, some
    // fifty pixels, and its date fields lose their digits.
    int width = window->sizeHint().width();
    // A tab widget asks for a part of its tabs' width only (it scrolls them): every caption is
    // asked for.
    for (const QTabBar *bar : window->findChildren<QTabBar *>())
        if (bar->count() > 0 && bar->isVisibleTo(window))
            width = qMax(width, window->width() + bar->sizeHint().width() - bar->width());
    const QScreen *screen = window->screen();
    // resize sets the size without the frame, so the frame's width is taken off the screen's room.
    const int frame = window->frameGeometry().width() - window->width();
    if (screen)
        width = qMin(width, screen->availableGeometry().width() - frame);
    if (width <= window->width())
        return;
    window->resize(width, window->height());
    // Kept on its screen when it grew past the right edge.
    if (screen && window->isVisible()) {
        const int over = window->frameGeometry().right() - screen->availableGeometry().right();
        if (over > 0)
            window->move(qMax(screen->availableGeometry().left(), window->x() - over), window->y());
    }
}

// Grows the window until the grid shows ten rows or the screen's height is used up. Width is
// settled first, then height; neither is reduced.
void growToShowRows(QWidget *window, QAbstractItemView *grid)
{
    constexpr int kRows = 10;
    growToItsControls(window);
    if (!window || !grid || !grid->isVisible() || window->isMaximized() || window->isFullScreen())
        return;
    // Columns sharing the grid's width: the window as wide as their captions, as far as the
    // screen allows.
    if (auto *view = qobject_cast<GridView *>(grid); view && view->fitColumnsToWidth()) {
        const QHeaderView *header = view->horizontalHeader();
        int captions = 0;
        for (int l = 0; l < header->count(); ++l)
            if (!header->isSectionHidden(l))
                captions += header->sectionSizeHint(l);
        // The captions replace the viewport's share of the width: a window of 800 with a viewport
        // of 500 and captions of 700 asks for 1000.
        int width = window->width() + captions - grid->viewport()->width();
        if (const QScreen *s = window->screen())
            width = qMin(width, s->availableGeometry().width() -
                                    (window->frameGeometry().width() - window->width()));
        if (width > window->width())
            window->resize(width, window->height());
    }
    // Without a first row this hint is negative, so a table uses its header's default height and
    // the result is kept at 1 or more.
    int rowHeight = grid->sizeHintForRow(0);
    if (auto *table = qobject_cast<QTableView *>(grid))
        rowHeight = table->verticalHeader()->defaultSectionSize();
    rowHeight = qMax(1, rowHeight);
    // The other controls may take a share of what the window grows by: grown again until the
    // grid has its lines or the screen is full.
    for (int round = 0; round < 12; ++round) {
        // Applies the layout at once, so that the viewport height read next reflects the resize of
        // the previous round.
        if (window->layout())
            window->layout()->activate();
        const int missing = kRows * rowHeight - grid->viewport()->height();
        if (missing <= 0)
            return;
        // Ten rows of 24 need 240; a viewport of 150 lacks 90, so the window grows by 90. If the
        // grid got only half of that, the next round adds the remaining 45. Growing by at least
        // one row a round keeps small remainders from using up the rounds.
        int height = window->height() + qMax(missing, rowHeight);
        if (const QScreen *s = window->screen())
            height = qMin(height, s->availableGeometry().height() -
                                      (window->frameGeometry().height() - window->height()));
        if (height <= window->height())
            return;
        window->resize(window->width(), height);
    }
}

} // namespace StdFormRules
