#include "TFKurGir.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

#include "RateText.h"
#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "db/DbError.h"
#include "forms/FormActions.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"
#include "ui/ScriptedPromptService.h"
#include "ui/DateEdit.h"

using namespace Qt::StringLiterals;

namespace {

const QString kGiveUpRow = u"Girilen Kur Satırı Kaydedilmeyecektir; Emin misiniz ?"_s;

bool isRateField(const QString &name)
{
    return name == "KUR1"_L1 || name == "KUR2"_L1 || name == "KUR3"_L1 || name == "KUR4"_L1;
}

} // namespace

// The list grid's model: rates are shown and typed in the rate format, codes are kept in
// capitals, and a row added (AEkle) but never typed into is dropped rather than saved.
class RateGridModel : public TDDSetEditModel, public ScriptableGrid
{
    Q_OBJECT
public:
    using TDDSetEditModel::TDDSetEditModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        const int f =
            index.isValid() && index.row() < rowCount() ? fieldOfColumn(index.column()) : -1;
        if (f < 0 || !dataset()->Active() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return TDDSetEditModel::data(index, role);
        const TField &field = dataset()->Fields(f);
        const QVariant value = valueAt(index.row(), f);
        const bool empty = value.isNull() || !value.isValid();
        if (role == Qt::DisplayRole) {
            if (isRateField(field.FieldName))
                return empty ? QString() : FormatRate(value.toDouble());
            return TDDSetEditModel::data(index, role);
        }
        // Numbers are edited as text by the base; the day too, in the workstation's format.
        if (field.IsNumeric())
            return TDDSetEditModel::data(index, role);
        return empty ? QString() : displayText(field, value);
    }

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && dataset()) {
            const int f = fieldOfColumn(section);
            if (f >= 0) {
                static const QHash<QString, QString> captions = {
                    {u"TARIH"_s, u"Tarih"_s}, {u"KODU"_s, u"Kodu"_s},   {u"KUR1"_s, u"Alış"_s},
                    {u"KUR2"_s, u"Satış"_s},  {u"KUR3"_s, u"Acenta"_s}, {u"KUR4"_s, u"Stok"_s}};
                const auto it = captions.constFind(dataset()->Fields(f).FieldName);
                if (it != captions.constEnd())
                    return *it;
            }
        }
        return TDDSetEditModel::headerData(section, orientation, role);
    }

    bool appendScriptedRow(const QVariantMap &fieldValues) override
    {
        return finishPending(-1) && writeRow(-1, fieldValues);
    }

    // Ends the change of any record but the grid row `keep`. The row being added is saved
    // when it is complete; one never typed into (its date is only the default) is dropped;
    // an incomplete one is kept, its fault told, and false returned. An edited row is saved.
    bool finishPending(int keep)
    {
        TDDSet &ds = *dataset();
        if (ds.State() == DataSetState::Insert && !isAppendedRow(keep)) {
            if (!TypedInto(ds)) {
                ds.Cancel();
                return true;
            }
            const QString refusal = TFKurGir::RowRefusal(ds);
            if (!refusal.isEmpty()) {
                FSDM->ShowError(refusal);
                return false;
            }
            return runChange([&] { ds.Post(); });
        }
        if (ds.State() == DataSetState::Edit && ds.RecNo() != keep)
            return runChange([&] {
                if (ds.Modified())
                    ds.Post();
                else
                    ds.Cancel();
            });
        return true;
    }

    bool hasPendingRow() const { return dataset()->State() == DataSetState::Insert; }

    static bool TypedInto(TDDSet &ds)
    {
        for (const char *name : {"KODU", "KUR1", "KUR2", "KUR3", "KUR4"}) {
            const QVariant v = ds.FieldByName(QLatin1String(name)).Value();
            if (v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty())
                return true;
        }
        return false;
    }

protected:
    bool storedValue(const TField &field, const QVariant &typed, QVariant &stored) const override
    {
        if (field.IsNumeric() || field.DataType == ColumnType::Date ||
            field.DataType == ColumnType::DateTime)
            return TDDSetEditModel::storedValue(field, typed, stored);
        stored = typed.toString().trimmed().toUpper();
        return true;
    }

    std::optional<double> readNumber(const QString &text) const override
    {
        return ReadRateText(text);
    }

    bool writeCell(int row, int field, const QVariant &value) override
    {
        if (isAppendedRow(row)) {
            // The row being added takes its cells in the buffer; it is saved whole when the
            // user leaves it, so no change of the rows happens while a cell editor commits.
            if (!runChange([&] { dataset()->Fields(field).SetValue(value); }))
                return false;
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            return true;
        }
        // An editor left as it was (committed as the user moves on) changes nothing, not
        // even the row being added elsewhere.
        const QVariant stored = dataset()->ValueAt(row, field);
        const auto empty = [](const QVariant &v) { return v.isNull() || v.toString().isEmpty(); };
        if (dataset()->State() != DataSetState::Edit &&
            (empty(stored) ? empty(value) : stored == value))
            return true;
        return finishPending(row) && TDDSetEditModel::writeCell(row, field, value);
    }
};

TFKurGir::TFKurGir() : TFStdDev(nullptr, u"FKurGir"_s)
{
    setWindowTitle(u"Gunluk Kur Girisi"_s);

    // The day above the list.
    PanelTarih = new QWidget(TSG);
    PanelTarih->setObjectName(u"PanelTarih"_s);
    auto *day = new QHBoxLayout(PanelTarih);
    day->setContentsMargins(0, 0, 0, 0);
    day->addWidget(new QLabel(u"Tarih"_s, PanelTarih));
    DTP = new DateEdit(PanelTarih);
    DTP->setObjectName(u"DTP"_s);
    DTP->setCalendarPopup(true);
    DTP->setDisplayFormat(WorkstationLocale::shortDateFormat());
    DTP->setDate(FSDM->GetProgramDate());
    day->addWidget(DTP);
    day->addStretch(1);
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, PanelTarih);

    KurlarBugneKopyala1 = new QAction(u"F2 : Kurları Bugüne Kopyala"_s, this);
    KurlarBugneKopyala1->setObjectName(u"KurlarBugneKopyala1"_s);
    KurlarBugneKopyala1->setShortcut(QKeySequence(Qt::Key_F2));
    F3KurlarMerkezBankasndanAl1 = new QAction(u"F3 : Kurları Merkez Bankasından Al"_s, this);
    F3KurlarMerkezBankasndanAl1->setObjectName(u"F3KurlarMerkezBankasndanAl1"_s);
    F3KurlarMerkezBankasndanAl1->setShortcut(QKeySequence(Qt::Key_F3));
    for (QAction *a : {KurlarBugneKopyala1, F3KurlarMerkezBankasndanAl1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        StdMenu->addAction(a);
        addAction(a);
    }
    connectGuarded(KurlarBugneKopyala1, &QAction::triggered, this,
                   [this] { KurlarBugneKopyala1Click(); });
    connectGuarded(F3KurlarMerkezBankasndanAl1, &QAction::triggered, this,
                   [this] { F3KurlarMerkezBankasndanAl1Click(); });
    connectGuarded(DTP, &QDateEdit::dateChanged, this, [this] { DTPChange(); });

    SetListDataSet(&FSDM->tKurGir);
    auto *model = new RateGridModel(&FSDM->tKurGir, DBG);
    DBG->setModel(model);
    // The key and the day are no columns of the list: every row is of the picked day.
    auto hideColumns = [this, model] {
        for (const char *name : {"DOVIZISLID", "TARIH"})
            DBG->setColumnVisible(model->columnOfField(QLatin1String(name)), false);
    };
    connect(model, &QAbstractItemModel::modelReset, this, hideColumns);
    hideColumns();
    // The code and the four rates share the grid's width, so that a rate reads whole.
    DBG->setFitColumnsToWidth(true);
    // Leaving the row being added saves it, or, when it is incomplete, brings the user back.
    connect(DBG->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, model](const QModelIndex &current, const QModelIndex &previous) {
                if (!current.isValid() || !previous.isValid() ||
                    !model->isAppendedRow(previous.row()) || model->isAppendedRow(current.row()))
                    return;
                const int column = previous.column();
                const QPersistentModelIndex target = current;
                QTimer::singleShot(0, this, [this, model, column, target] {
                    // Back on the row being added (Enter or Alt+E began it meanwhile): nothing
                    // was left.
                    if (DBG->model() != model || !model->hasPendingRow() ||
                        model->isAppendedRow(DBG->currentIndex().row()))
                        return;
                    if (model->finishPending(-1)) {
                        if (target.isValid())
                            DBG->setCurrentIndex(target);
                    } else {
                        DBG->setCurrentIndex(model->index(model->rowCount() - 1, column));
                    }
                });
            });
    // Enter after the last rate: the row is saved and a new one begins.
    DBG->setNewLineHandler([this, model] {
        bool made = false;
        FSDM->RunShowingErrors([&] {
            if (!model->finishPending(-1))
                return;
            rates().Append();
            DBG->setCurrentIndex(
                model->index(model->rowCount() - 1, model->columnOfField(u"KODU"_s)));
            made = true;
        });
        return made;
    });
    // The row being added keeps what is typed, an overlong code too, and is refused whole
    // with the window's own message as it is left.
    m_previousCheckValuesAtPost = rates().CheckValuesAtPost;
    rates().CheckValuesAtPost = true;
    m_previousBeforePost = rates().BeforePost;
    rates().BeforePost = [this](TDDSet &d) {
        if (m_previousBeforePost)
            m_previousBeforePost(d);
        const QString refusal = RowRefusal(d);
        if (!refusal.isEmpty())
            throw DbError(refusal);
    };
    DBG->setScriptedRowHandler(
        [model](const QVariantMap &row) { return model->appendScriptedRow(row); });

    FormCreate();
}

TFKurGir::~TFKurGir()
{
    rates().BeforePost = m_previousBeforePost;
    rates().CheckValuesAtPost = m_previousCheckValuesAtPost;
}

QString TFKurGir::RowRefusal(TDDSet &d)
{
    const TField &codeField = d.FieldByName(u"KODU"_s);
    const QString code = codeField.AsString().trimmed();
    if (code.isEmpty())
        return u"Döviz kodunu giriniz."_s;
    const int size = codeField.Size > 0 ? codeField.Size : 5;
    if (code.size() > size)
        return u"Döviz kodu en fazla %1 karakter olabilir : %2"_s.arg(size).arg(code);
    bool anyRate = false;
    for (const char *name : {"KUR1", "KUR2", "KUR3", "KUR4"})
        anyRate = anyRate || d.FieldByName(QLatin1String(name)).AsFloat() != 0;
    if (!anyRate)
        return u"%1 için en az bir kur giriniz."_s.arg(code);
    QString sql = u"SELECT COUNT(*) FROM DOVIZISL WHERE KODU=? AND "_s +
                  DayCondition(d.FieldByName(u"TARIH"_s).AsDate());
    const QVariant id = d.FieldByName(u"DOVIZISLID"_s).Value();
    if (id.isValid() && !id.isNull())
        sql += u" AND DOVIZISLID<>"_s + QString::number(id.toLongLong());
    if (FSDM->DB.scalar(sql, {code}).toInt() > 0)
        return u"%1 kuru bu gün için zaten girilmiş."_s.arg(code);
    return {};
}

RateGridModel *TFKurGir::model() const
{
    return dynamic_cast<RateGridModel *>(DBG->model());
}

bool TFKurGir::eventFilter(QObject *watched, QEvent *event)
{
    // Esc on the row being added (no cell editor open) gives the row up: the user asked.
    if (watched == DBG && event->type() == QEvent::KeyPress && isActiveWindow()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !DBG->isEditing() &&
            model() && model()->hasPendingRow()) {
            if (!RateGridModel::TypedInto(rates()) || FSDM->AskYesNo(kGiveUpRow))
                rates().Cancel();
            return true;
        }
    }
    return TFStdDev::eventFilter(watched, event);
}

void TFKurGir::AEkleExecute()
{
    // The text of an open cell belongs to its row: it goes in before the row is finished, so
    // that neither the check nor the new row sees it half typed.
    if (!DBG->commitEditor())
        return;
    // A new row not yet typed into (the one Enter began after the last rate) is the new row.
    const bool untouched =
        model() && model()->hasPendingRow() && !RateGridModel::TypedInto(rates());
    if (!untouched) {
        if (!finishPendingRow())
            return;
        TFStdDev::AEkleExecute();
    }
    if (model() && model()->hasPendingRow()) {
        DBG->setCurrentIndex(
            model()->index(model()->rowCount() - 1, model()->columnOfField(u"KODU"_s)));
        DBG->setFocus();
    }
}

void TFKurGir::KapatExecute()
{
    if (finishPendingRow())
        TFStdDev::KapatExecute();
}

TDDSet &TFKurGir::rates() const
{
    return FSDM->tKurGir;
}

QString TFKurGir::DayCondition(const QDate &day)
{
    return u"TARIH="_s + FSDM->DateSqlLiteral(day);
}

void TFKurGir::showEvent(QShowEvent *event)
{
    // The base's showing runs from this window's own FormShow.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FSDM->RunShowingErrors([this] { FormShow(); });
}

void TFKurGir::closeEvent(QCloseEvent *event)
{
    // A row added but never typed into is dropped, not saved empty by the closing; an
    // incomplete one keeps the window open.
    bool finished = false;
    FSDM->RunShowingErrors([&] { finished = finishPendingRow(); });
    if (!finished) {
        event->ignore();
        return;
    }
    TFStdDev::closeEvent(event);
}

void TFKurGir::FormShow()
{
    {
        const QSignalBlocker block(DTP);
        DTP->setDate(FSDM->GetProgramDate());
    }
    m_day = DTP->date();
    // The shared dataset may still hold another day from an earlier window.
    TDDSet &d = rates();
    if (d.Active())
        d.Close();
    d.eFilter = DayCondition(DTP->date());
    TFStdDev::FormShow();
}

bool TFKurGir::finishPendingRow()
{
    // The text of an open cell goes in first: committed after the row was saved (as the saved
    // row leaves the grid) it would be written into a record no longer being edited.
    return !model() || (DBG->commitEditor() && model()->finishPending(-1));
}

void TFKurGir::DTPChange()
{
    if (!finishPendingRow()) {
        // The row being added stays; so does its day.
        const QSignalBlocker block(DTP);
        DTP->setDate(m_day);
        return;
    }
    m_day = DTP->date();
    rates().eFilter = DayCondition(m_day);
    RequeryList();
}

void TFKurGir::reloadDay()
{
    if (!finishPendingRow())
        throw OperationAborted();
    rates().Close();
    rates().eFilter = DayCondition(DTP->date());
    RequeryList();
}

void TFKurGir::KurlarBugneKopyala1Click()
{
    const QDate picked = DTP->date();
    if (picked == FSDM->GetProgramDate())
        throw DbError(FSDM->Translate(u"Kurları almak istediğiniz güne gidiniz!"_s));
    if (!finishPendingRow())
        return;
    // Every rate row of the picked day becomes a row of today; today's own rows are not
    // looked at, so a second copy adds the rows again.
    TSarvonaDB &db = FSDM->DB;
    struct Rate
    {
        QVariant code, kur1, kur2, kur3, kur4;
    };
    QVector<Rate> rows;
    QSqlQuery source = db.exec(u"SELECT KODU,KUR1,KUR2,KUR3,KUR4 FROM DOVIZISL WHERE "_s +
                               DayCondition(picked) + u" ORDER BY DOVIZISLID"_s);
    while (source.next())
        rows.append(
            {source.value(0), source.value(1), source.value(2), source.value(3), source.value(4)});
    const QString insert = u"INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES ("_s +
                           FSDM->ProgramDateSqlLiteral() + u",?,?,?,?,?)"_s;
    DbTransaction tx(db);
    for (const Rate &r : std::as_const(rows))
        db.exec(insert, {r.code, r.kur1, r.kur2, r.kur3, r.kur4});
    tx.commit();
}

void TFKurGir::F3KurlarMerkezBankasndanAl1Click()
{
    if (!finishPendingRow())
        return;
    FSDM->OpenForm(u"TFKurOku"_s, 0, true);
    reloadDay();
}

#include "TFKurGir.moc"
