#include "TFKurGir.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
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
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"
#include "ui/ScriptedPromptService.h"

namespace {

bool isRateField(const QString &name)
{
    return name == QLatin1String("KUR1") || name == QLatin1String("KUR2") || name == QLatin1String("KUR3")
           || name == QLatin1String("KUR4");
}

// The list grid's model: rates are shown and typed in the rate format, codes are kept in
// capitals, and a row added (AEkle) but never typed into is dropped rather than saved.
class RateGridModel : public TDDSetEditModel, public ScriptableGrid
{
    Q_OBJECT
public:
    using TDDSetEditModel::TDDSetEditModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        const int f = index.isValid() && index.row() < rowCount() ? fieldOfColumn(index.column()) : -1;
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

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && dataset()) {
            const int f = fieldOfColumn(section);
            if (f >= 0) {
                static const QHash<QString, QString> captions = {
                    {QStringLiteral("TARIH"), QStringLiteral("Tarih")},
                    {QStringLiteral("KODU"), QStringLiteral("Kodu")},
                    {QStringLiteral("KUR1"), QStringLiteral("Alış")},
                    {QStringLiteral("KUR2"), QStringLiteral("Satış")},
                    {QStringLiteral("KUR3"), QStringLiteral("Acenta")},
                    {QStringLiteral("KUR4"), QStringLiteral("Stok")}};
                const auto it = captions.constFind(dataset()->Fields(f).FieldName);
                if (it != captions.constEnd())
                    return *it;
            }
        }
        return TDDSetEditModel::headerData(section, orientation, role);
    }

    bool appendScriptedRow(const QVariantMap &fieldValues) override
    {
        return runChange([this] { finishPending(-1); }) && writeRow(-1, fieldValues);
    }

    // Ends the change of any record but the grid row `keep`. A typed cell is saved at once,
    // so a record still being added was never typed into (its date is only the default) and
    // is dropped; an edited one is saved.
    void finishPending(int keep)
    {
        TDDSet &ds = *dataset();
        if (ds.State() == DataSetState::Insert && !isAppendedRow(keep)) {
            ds.Cancel();
        } else if (ds.State() == DataSetState::Edit && ds.RecNo() != keep) {
            if (ds.Modified())
                ds.Post();
            else
                ds.Cancel();
        }
    }

signals:
    // A cell of the row being added was saved. That rebuilds the row in the grid, which moves
    // the grid's current cell away.
    void appendedRowSaved(int row, int column);

protected:
    bool storedValue(const TField &field, const QVariant &typed, QVariant &stored) const override
    {
        if (field.IsNumeric() || field.DataType == ColumnType::Date || field.DataType == ColumnType::DateTime)
            return TDDSetEditModel::storedValue(field, typed, stored);
        stored = typed.toString().trimmed().toUpper();
        return true;
    }

    std::optional<double> readNumber(const QString &text) const override { return ReadRateText(text); }

    bool writeCell(int row, int field, const QVariant &value) override
    {
        const bool appended = isAppendedRow(row);
        const int column = columnOfField(dataset()->Fields(field).FieldName);
        if (!runChange([&] { finishPending(row); }) || !TDDSetEditModel::writeCell(row, field, value))
            return false;
        if (appended)
            emit appendedRowSaved(row, column);
        return true;
    }
};

} // namespace

TFKurGir::TFKurGir() : TFStdDev(nullptr, QStringLiteral("FKurGir"))
{
    setWindowTitle(QStringLiteral("Gunluk Kur Girisi"));

    // The day above the list.
    PanelTarih = new QWidget(TSG);
    PanelTarih->setObjectName(QStringLiteral("PanelTarih"));
    auto *day = new QHBoxLayout(PanelTarih);
    day->setContentsMargins(0, 0, 0, 0);
    day->addWidget(new QLabel(QStringLiteral("Tarih"), PanelTarih));
    DTP = new QDateEdit(PanelTarih);
    DTP->setObjectName(QStringLiteral("DTP"));
    DTP->setCalendarPopup(true);
    DTP->setDisplayFormat(WorkstationLocale::shortDateFormat());
    DTP->setDate(FSDM->GetProgramDate());
    day->addWidget(DTP);
    day->addStretch(1);
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, PanelTarih);

    KurlarBugneKopyala1 = new QAction(QStringLiteral("F2 : Kurları Bugüne Kopyala"), this);
    KurlarBugneKopyala1->setObjectName(QStringLiteral("KurlarBugneKopyala1"));
    KurlarBugneKopyala1->setShortcut(QKeySequence(Qt::Key_F2));
    F3KurlarMerkezBankasndanAl1 = new QAction(QStringLiteral("F3 : Kurları Merkez Bankasından Al"), this);
    F3KurlarMerkezBankasndanAl1->setObjectName(QStringLiteral("F3KurlarMerkezBankasndanAl1"));
    F3KurlarMerkezBankasndanAl1->setShortcut(QKeySequence(Qt::Key_F3));
    for (QAction *a : {KurlarBugneKopyala1, F3KurlarMerkezBankasndanAl1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        StdMenu->addAction(a);
        addAction(a);
    }
    connect(KurlarBugneKopyala1, &QAction::triggered, this,
            [this] { FSDM->RunShowingErrors([this] { KurlarBugneKopyala1Click(); }); });
    connect(F3KurlarMerkezBankasndanAl1, &QAction::triggered, this,
            [this] { FSDM->RunShowingErrors([this] { F3KurlarMerkezBankasndanAl1Click(); }); });
    connect(DTP, &QDateEdit::dateChanged, this, [this] { FSDM->RunShowingErrors([this] { DTPChange(); }); });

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
    // The cell of a saved new row becomes current again, unless the current cell was moved
    // on meanwhile.
    connect(model, &RateGridModel::appendedRowSaved, this, [this, model](int row, int column) {
        if (column < 0)
            return;
        const QPersistentModelIndex moved = DBG->currentIndex();
        QTimer::singleShot(0, this, [this, model, row, column, moved] {
            if (DBG->model() == model && QModelIndex(moved) == DBG->currentIndex() && row < model->rowCount())
                DBG->setCurrentIndex(model->index(row, column));
        });
    });
    DBG->setScriptedRowHandler([model](const QVariantMap &row) { return model->appendScriptedRow(row); });

    FormCreate();
}

TFKurGir::~TFKurGir() = default;

TDDSet &TFKurGir::rates() const
{
    return FSDM->tKurGir;
}

QString TFKurGir::DayCondition(const QDate &day)
{
    return QStringLiteral("TARIH=") + FSDM->DateSqlLiteral(day);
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
    // A row added but never typed into is dropped, not saved empty by the closing.
    FSDM->RunShowingErrors([this] { finishPendingRow(); });
    TFStdDev::closeEvent(event);
}

void TFKurGir::FormShow()
{
    {
        const QSignalBlocker block(DTP);
        DTP->setDate(FSDM->GetProgramDate());
    }
    // The shared dataset may still hold another day from an earlier window.
    TDDSet &d = rates();
    if (d.Active())
        d.Close();
    d.eFilter = DayCondition(DTP->date());
    TFStdDev::FormShow();
}

void TFKurGir::finishPendingRow()
{
    if (auto *model = dynamic_cast<RateGridModel *>(DBG->model()))
        model->finishPending(-1);
}

void TFKurGir::DTPChange()
{
    finishPendingRow();
    rates().eFilter = DayCondition(DTP->date());
    RequeryList();
}

void TFKurGir::reloadDay()
{
    finishPendingRow();
    rates().Close();
    rates().eFilter = DayCondition(DTP->date());
    RequeryList();
}

void TFKurGir::KurlarBugneKopyala1Click()
{
    const QDate picked = DTP->date();
    if (picked == FSDM->GetProgramDate())
        throw DbError(FSDM->Translate(QStringLiteral("Kurları almak istediğiniz güne gidiniz!")));
    finishPendingRow();
    // Every rate row of the picked day becomes a row of today; today's own rows are not
    // looked at, so a second copy adds the rows again.
    TSarvonaDB &db = FSDM->DB;
    struct Rate {
        QVariant code, kur1, kur2, kur3, kur4;
    };
    QVector<Rate> rows;
    QSqlQuery source = db.exec(QStringLiteral("SELECT KODU,KUR1,KUR2,KUR3,KUR4 FROM DOVIZISL WHERE ")
                               + DayCondition(picked) + QStringLiteral(" ORDER BY DOVIZISLID"));
    while (source.next())
        rows.append({source.value(0), source.value(1), source.value(2), source.value(3), source.value(4)});
    const QString insert = QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES (")
                           + FSDM->ProgramDateSqlLiteral() + QStringLiteral(",?,?,?,?,?)");
    DbTransaction tx(db);
    for (const Rate &r : std::as_const(rows))
        db.exec(insert, {r.code, r.kur1, r.kur2, r.kur3, r.kur4});
    tx.commit();
}

void TFKurGir::F3KurlarMerkezBankasndanAl1Click()
{
    finishPendingRow();
    FSDM->OpenForm(QStringLiteral("TFKurOku"), 0, true);
    reloadDay();
}

#include "TFKurGir.moc"
