#include "StockFormParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "TFSDM.h"
#include "data/TDDSet.h"
#include "dbcontrols/DBCaption.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

void placeEditor(QGridLayout *grid, int row, int column, TDDSet *dataset,
                 const FieldEditorSpec &spec, QWidget *editor)
{
    const QString caption = QString::fromUtf8(spec.caption);
    dataset->FieldLabels.insert(QLatin1String(spec.field), caption);
    const QString label = spec.label ? QString::fromLatin1(spec.label)
                                     : QLatin1Char('L') + QLatin1String(spec.name).mid(1);
    addCaptionedEditor(grid, row, caption, editor, label, column * 2);
}

QString StockGroupAccountsSql(bool restricted)
{
    // The code and its description joined as both kinds join text.
    const QString select =
        u"SELECT HESAPID,"_s +
        SqlDialect::forKind(DbKind::File).concat({u"KODU"_s, u"' '"_s, u"ACIKLAMA"_s}) +
        u" AS HADI FROM UCHESAP"_s;
    if (!restricted)
        return select + u" ORDER BY KODU"_s;
    return select + u" WHERE KODU LIKE '7%' OR KODU LIKE '6%' OR (KODU>'15' AND KODU<'27') OR "
                    "KODU LIKE '126%' ORDER BY KODU"_s;
}

void LookupTypedModel::setResolver(const QString &lookupField, const QString &keyField,
                                   Resolver resolver)
{
    m_keys.insert(lookupField, {keyField, std::move(resolver)});
}

bool LookupTypedModel::writeCell(int row, int field, const QVariant &value)
{
    TDDSet &ds = *dataset();
    const auto key = m_keys.constFind(ds.Fields(field).FieldName);
    if (key == m_keys.cend())
        return TDDSetEditModel::writeCell(row, field, value);
    const QString typed = value.toString().trimmed();
    if (!isBufferedRow(row) && typed == ds.ValueAt(row, field).toString())
        return true;
    // The key is found before the line is touched, so that a refused text leaves it whole.
    QVariant id;
    if (!typed.isEmpty() && !FSDM->RunShowingErrors([&] { id = key->resolve(typed); })) {
        for (int c = 0; c < columnCount(); ++c)
            if (fieldOfColumn(c) == field)
                emit refused(index(row, c));
        return false;
    }
    return runChange([&] {
        if (!isBufferedRow(row)) {
            ds.MoveTo(row);
            ds.Edit();
        }
        ds.FieldByName(key->field).SetValue(id);
        ds.Post();
    });
}

void setLineEntry(GridView *grid, TDDSet *rows)
{
    grid->setNewLineHandler([grid, rows = QPointer<TDDSet>(rows)] {
        if (!rows || !rows->Active())
            return false;
        if (rows->State() != DataSetState::Insert)
            rows->Append();
        QAbstractItemModel *m = grid->model();
        grid->setCurrentIndex(m->index(m->rowCount() - 1, qMax(0, grid->firstShownColumn())));
        return true;
    });
    if (auto *model = qobject_cast<LookupTypedModel *>(grid->model()))
        QObject::connect(model, &LookupTypedModel::refused, grid, [grid](const QModelIndex &cell) {
            // After the view has moved on from the refused cell.
            QTimer::singleShot(0, grid, [grid, cell = QPersistentModelIndex(cell)] {
                if (cell.isValid())
                    grid->setCurrentIndex(cell);
            });
        });
}
