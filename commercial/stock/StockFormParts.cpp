#include "StockFormParts.h"

#include <QGridLayout>
#include <QLabel>

#include "data/TDDSet.h"
#include "dbcontrols/DBCaption.h"

using namespace Qt::StringLiterals;

void placeEditor(QGridLayout *grid, int row, int column, TDDSet *dataset,
                 const FieldEditorSpec &spec, QWidget *editor)
{
    const QString caption = QString::fromUtf8(spec.caption);
    dataset->FieldLabels.insert(QLatin1String(spec.field), caption);
    addCaptionedEditor(grid, row, caption, editor,
                       QLatin1Char('L') + QLatin1String(spec.name).mid(1), column * 2);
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
