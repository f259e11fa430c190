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

// The list grid's model: rates are shown in the rate format, a cell typed into is saved at
// once, and the record being added (AEkle) shows as a last row until it is saved.
class RateGridModel : public TDDSetModel, public ScriptableGrid
{
    Q_OBJECT
public:
    RateGridModel(TDDSet *dataset, QObject *parent) : TDDSetModel(dataset, parent)
    {
        m_newRow = dataset->State() == DataSetState::Insert;
        connect(dataset, &TDDSet::stateChanged, this, &RateGridModel::onStateChanged);
        connect(dataset, &TDDSet::rowChanged, this, [this](int row) {
            if (row < 0 && m_newRow)
                emit dataChanged(index(newRowIndex(), 0), index(newRowIndex(), columnCount() - 1));
        });
        connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_newRow = false; });
        connect(this, &QAbstractItemModel::modelReset, this,
                [this] { m_newRow = this->dataset() && this->dataset()->State() == DataSetState::Insert; });
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : TDDSetModel::rowCount(parent) + (m_newRow ? 1 : 0);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const TField *field = fieldAt(index);
        if (field && field->Kind == FieldKind::Data && !field->IsAutoInc())
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        const TField *field = fieldAt(index);
        if (!field)
            return {};
        const bool buffered = isNewRow(index.row())
                              || (dataset()->State() == DataSetState::Edit && index.row() == dataset()->RecNo());
        if (!buffered && !isRateField(field->FieldName) && role != Qt::EditRole)
            return TDDSetModel::data(index, role);
        const QVariant value = buffered ? field->Value() : dataset()->ValueAt(index.row(), fieldOfColumn(index.column()));
        switch (role) {
        case Qt::DisplayRole:
            if (isRateField(field->FieldName))
                return value.isNull() || !value.isValid() ? QString() : FormatRate(value.toDouble());
            return displayText(*field, value);
        case Qt::EditRole:
            // Texts, so that the editor is a plain line edit in the workstation's format.
            if (value.isNull() || !value.isValid())
                return QString();
            if (field->IsNumeric())
                return WorkstationLocale::floatText(value.toDouble());
            return displayText(*field, value);
        case Qt::TextAlignmentRole:
            return field->IsNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                      : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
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
        return TDDSetModel::headerData(section, orientation, role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        const TField *field = fieldAt(index);
        if (!field || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        QVariant stored;
        if (!toStored(*field, value, stored))
            return false;
        if (!isNewRow(index.row()) && dataset()->State() == DataSetState::Browse
            && sameValue(dataset()->ValueAt(index.row(), fieldOfColumn(index.column())), stored))
            return true;
        return write(index.row(), field->FieldName, stored);
    }

    bool appendScriptedRow(const QVariantMap &fieldValues) override
    {
        TDDSet &ds = *dataset();
        try {
            finishPending(-1);
            ds.Append();
            for (auto it = fieldValues.cbegin(); it != fieldValues.cend(); ++it) {
                TField *field = ds.FindField(it.key());
                QVariant stored;
                if (!field || field->IsAutoInc() || !toStored(*field, it.value(), stored)) {
                    ds.Cancel();
                    return false;
                }
                field->SetValue(stored);
            }
            ds.Post();
        } catch (const DbError &e) {
            ds.Cancel();
            FSDM->ShowError(QStringLiteral("Kayıt yapılamadı : ") + e.message());
            return false;
        } catch (const OperationAborted &) {
            ds.Cancel();
            return false;
        }
        return true;
    }

    // Ends the change of any record but the grid row `keep`. A typed cell is saved at once,
    // so a record still being added was never typed into (its date is only the default) and
    // is dropped; an edited one is saved.
    void finishPending(int keep)
    {
        TDDSet &ds = *dataset();
        if (ds.State() == DataSetState::Insert && !(m_newRow && keep == newRowIndex())) {
            ds.Cancel();
        } else if (ds.State() == DataSetState::Edit && ds.RecNo() != keep) {
            if (ds.Modified())
                ds.Post();
            else
                ds.Cancel();
        }
    }

signals:
    // A cell was saved. Saving the row being added rebuilds it in the grid, which moves the
    // grid's current cell away (newRow).
    void rowWritten(int row, int column, bool newRow);

private:
    int newRowIndex() const { return TDDSetModel::rowCount(); }
    bool isNewRow(int row) const { return m_newRow && row == newRowIndex(); }

    const TField *fieldAt(const QModelIndex &index) const
    {
        if (!dataset() || !index.isValid() || index.row() >= rowCount() || !dataset()->Active())
            return nullptr;
        const int f = fieldOfColumn(index.column());
        return f < 0 ? nullptr : &dataset()->Fields(f);
    }

    static bool sameValue(const QVariant &a, const QVariant &b)
    {
        if (a.isNull() || !a.isValid() || b.isNull() || !b.isValid())
            return (a.isNull() || !a.isValid()) == (b.isNull() || !b.isValid());
        return a == b;
    }

    // A typed value as the field keeps it; a number that cannot be read is refused.
    static bool toStored(const TField &field, const QVariant &value, QVariant &stored)
    {
        const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
                            || value.typeId() == QMetaType::LongLong;
        const QString text = value.toString().trimmed();
        if (field.IsNumeric()) {
            if (number) {
                stored = value.toDouble();
                return true;
            }
            if (text.isEmpty()) {
                stored = QVariant();
                return true;
            }
            const std::optional<double> rate = ReadRateText(text);
            if (!rate) {
                FSDM->ShowError(QStringLiteral("'%1' geçerli bir sayı değil").arg(text));
                return false;
            }
            stored = *rate;
            return true;
        }
        if (field.DataType == ColumnType::Date || field.DataType == ColumnType::DateTime) {
            QDate day = value.typeId() == QMetaType::QDate       ? value.toDate()
                        : value.typeId() == QMetaType::QDateTime ? value.toDateTime().date()
                                                                 : WorkstationLocale::parseDate(text);
            if (!day.isValid()) {
                FSDM->ShowError(QStringLiteral("'%1' geçerli bir tarih değil").arg(text));
                return false;
            }
            stored = day; // a whole day, stored without a time
            return true;
        }
        stored = text.toUpper();
        return true;
    }

    bool write(int row, const QString &fieldName, const QVariant &stored)
    {
        TDDSet &ds = *dataset();
        const int column = columnOfField(fieldName);
        const bool newRow = isNewRow(row);
        try {
            finishPending(row);
            if (ds.State() == DataSetState::Browse) {
                ds.MoveTo(row);
                ds.Edit();
            }
            ds.FieldByName(fieldName).SetValue(stored);
            ds.Post();
        } catch (const DbError &e) {
            ds.Cancel();
            FSDM->ShowError(QStringLiteral("Kayıt yapılamadı : ") + e.message());
            return false;
        } catch (const OperationAborted &) {
            ds.Cancel();
            return false;
        }
        emit rowWritten(row, column, newRow);
        return true;
    }

    void onStateChanged(DataSetState state)
    {
        const bool inserting = state == DataSetState::Insert;
        if (inserting == m_newRow)
            return;
        const int at = newRowIndex();
        if (inserting) {
            beginInsertRows({}, at, at);
            m_newRow = true;
            endInsertRows();
        } else {
            beginRemoveRows({}, at, at);
            m_newRow = false;
            endRemoveRows();
        }
    }

    bool m_newRow = false;
};

template <class Handler>
void guarded(Handler handler)
{
    try {
        handler();
    } catch (const OperationAborted &) {
    } catch (const DbError &e) {
        FSDM->ShowError(e.userText());
    }
}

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
    DTP->setDate(FSDM->ProgramDate());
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
    connect(KurlarBugneKopyala1, &QAction::triggered, this, [this] { guarded([this] { KurlarBugneKopyala1Click(); }); });
    connect(F3KurlarMerkezBankasndanAl1, &QAction::triggered, this,
            [this] { guarded([this] { F3KurlarMerkezBankasndanAl1Click(); }); });
    connect(DTP, &QDateEdit::dateChanged, this, [this] { guarded([this] { DTPChange(); }); });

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
    connect(model, &RateGridModel::rowWritten, this, [this, model](int row, int column, bool newRow) {
        if (!newRow || column < 0)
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
        guarded([this] { FormShow(); });
}

void TFKurGir::closeEvent(QCloseEvent *event)
{
    // A row added but never typed into is dropped, not saved empty by the closing.
    guarded([this] { finishPendingRow(); });
    TFStdDev::closeEvent(event);
}

void TFKurGir::FormShow()
{
    {
        const QSignalBlocker block(DTP);
        DTP->setDate(FSDM->ProgramDate());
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
    if (picked == FSDM->ProgramDate())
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
