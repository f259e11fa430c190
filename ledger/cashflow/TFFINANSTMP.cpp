#include "TFFINANSTMP.h"

#include <QPushButton>
#include <QShowEvent>

#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "forms/FormActions.h"
#include "grid/GridView.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

// The list grid's model: the side is typed as "BORC"/"ALACAK" (or its letter) and kept as the
// letter.
class CashFlowModel : public TDDSetEditModel
{
    Q_OBJECT
public:
    explicit CashFlowModel(TDDSet *rows, QObject *parent) : TDDSetEditModel(rows, parent)
    {
        QList<Column> columns;
        for (const char *field : {"TARIH", "AY", "YIL", "ACIKLAMA", "DURUM", "TUTAR", "EKSAYI1",
                                  "EKSAYI2", "EKSAYI3", "EKSAYI4", "EK1", "EK2", "EK3", "EK4"})
            columns.append({QLatin1String(field), QLatin1String(field), true});
        setColumns(columns);
    }

    bool storedValue(const TField &field, const QVariant &typed, QVariant &stored) const override
    {
        if (field.FieldName != "DURUM"_L1)
            return TDDSetEditModel::storedValue(field, typed, stored);
        stored = typed.toString().trimmed().left(1);
        return true;
    }
};

TFFINANSTMP::TFFINANSTMP() : TFStdOMK(nullptr, u"FFINANSTMP"_s)
{
    setWindowTitle(u"Nakit Akış ve Pozisyon"_s);
    tDBG->eTableName = u"FINANSTABLOSU"_s;
    tDBG->eOrder = u"DURUM,YIL,AY"_s;
    tDBG->AfterOpen = [](TDDSet &d) {
        for (const char *amount : {"TUTAR", "EKSAYI1", "EKSAYI2", "EKSAYI3", "EKSAYI4"})
            if (TField *f = d.FindField(QLatin1String(amount)))
                f->DisplayFormat = u"#,##0.00"_s;
    };
    tDBG->BeforePost = [this](TDDSet &d) {
        TFStdOMK::tDBGBeforePost(d);
        tDBGBeforePost(d);
    };
    SetListDataSet(tDBG);
    m_model = new CashFlowModel(tDBG, DBG);
    DBG->setModel(m_model);
    connectGuarded(DBG, &QAbstractItemView::clicked, this, [this] { DBGCellClick(); });
    connect(DBG->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                if (current.isValid() && previous.isValid() && current.row() == previous.row())
                    FSDM->RunShowingErrors([this] { DBGColEnter(); });
            });
    DBG->setScriptedRowHandler([this](const QVariantMap &row) { return AppendRow(row); });
}

void TFFINANSTMP::showEvent(QShowEvent *event)
{
    TFStdOMK::showEvent(event);
    // The rows are typed into the list, as far as the rights allow changes.
    if (!event->spontaneous() && EditRec->isEnabled())
        // Not on entering a cell: entering a column saves the row, which would pull the
        // freshly opened editor from under the user.
        DBG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
}

QString TFFINANSTMP::WeekOf(const QDate &day)
{
    return QString::number(day.weekNumber());
}

void TFFINANSTMP::SetWeekAndYear(TDDSet &row)
{
    const QVariant date = row.FieldByName(u"TARIH"_s).Value();
    if (date.isNull() || !date.isValid())
        return;
    const QDate day = date.toDate();
    if (!day.isValid())
        return;
    row.FieldByName(u"AY"_s).SetValue(WeekOf(day));
    row.FieldByName(u"YIL"_s).SetValue(YearOf(day));
}

void TFFINANSTMP::NewRecClick()
{
    TFStdOMK::NewRecClick();
    if (tDBG->State() != DataSetState::Insert)
        return;
    tDBG->FieldByName(u"TARIH"_s).SetValue(FSDM->GetProgramDate());
    SetWeekAndYear(*tDBG);
}

void TFFINANSTMP::tDBGBeforePost(TDDSet &row)
{
    TField &side = row.FieldByName(u"DURUM"_s);
    const QString typed = side.AsString().trimmed().toUpper();
    if (typed == "A"_L1 || typed == "B"_L1) {
        side.SetValue(typed);
        return;
    }
    if (row.FieldByName(u"ACIKLAMA"_s).AsString().trimmed().isEmpty()) {
        if (!typed.isEmpty())
            side.SetValue(typed);
        return;
    }
    // A described row must say which side it is on. Cancel clears the side and asks once
    // more; a second Cancel leaves the row unsaved as typed, so that the question cannot
    // hold the user.
    for (int asked = 0; asked < 2; ++asked) {
        const auto answer =
            PromptService::current().box(PromptService::BoxKind::YesNoCancel, u"Bilgi"_s,
                                         u"<Borç> için Evet, <Alacak> için Hayıra basınız."_s);
        if (answer == PromptService::Answer::Yes) {
            side.SetValue(u"B"_s);
            return;
        }
        if (answer == PromptService::Answer::No) {
            side.SetValue(u"A"_s);
            return;
        }
        side.SetValue(QVariant());
    }
    throw OperationAborted();
}

void TFFINANSTMP::DBGCellClick()
{
    if (tDBG->IsEditing())
        SetWeekAndYear(*tDBG);
}

void TFFINANSTMP::DBGColEnter()
{
    if (!tDBG->Active() || (tDBG->State() == DataSetState::Browse && tDBG->IsEmpty()))
        return;
    const QVariant date = tDBG->FieldByName(u"TARIH"_s).Value();
    const bool dated = date.isValid() && !date.isNull();
    if (!dated) {
        // A saved row left without a date takes today's; a new one waits for the user's.
        if (tDBG->State() == DataSetState::Edit) {
            tDBG->FieldByName(u"TARIH"_s).SetValue(FSDM->GetProgramDate());
            SetWeekAndYear(*tDBG);
        }
        return;
    }
    if (tDBG->State() == DataSetState::Browse)
        tDBG->Edit();
    SetWeekAndYear(*tDBG);
    tDBG->Post();
}

bool TFFINANSTMP::AppendRow(const QVariantMap &fieldValues)
{
    return FSDM->RunShowingErrors([&] {
        NewRecClick();
        if (tDBG->State() != DataSetState::Insert)
            throw OperationAborted();
        for (auto it = fieldValues.cbegin(); it != fieldValues.cend(); ++it) {
            TField &field = tDBG->FieldByName(it.key().toUpper());
            QVariant stored;
            if (!m_model->storedValue(field, it.value(), stored))
                throw OperationAborted(); // the user was told why
            field.SetValue(stored);
        }
        SetWeekAndYear(*tDBG);
        tDBG->Post();
    });
}

void TFFINANSTMP::PrintRecClick()
{
    // The print shows the saved rows in the list's order.
    tDBG->Close();
    tDBG->Open();
    TFStdOMK::PrintRecClick();
}

#include "TFFINANSTMP.moc"
