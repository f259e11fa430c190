/*
 * Registers two tables, builds a form over one of them, fills both with rows and reads back what
 * is stored about the form. The name FKart ties these together: the constructor passes it to the
 * base class, and formRow and designedRows look for it in FORMADI. The tables must exist in the
 * database before fill runs.
 */
#pragma once
// The card form and its tables that the tests of the form settings and of the design tools
// share: a list of cards with a name editor on the record page, and the city list its
// lookups read.
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "data/TDDSet.h"
#include "db/Schema.h"
#include "forms/BaseForms.h"
#include "forms/TFStdDev.h"

using namespace Qt::StringLiterals;

namespace FormSettingsFixture {

inline void registerFixtureSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    r.addTable(Table(u"TSTKART"_s)
                   .integer(u"KODID"_s)
                   .notNull()
                   .text(u"KODU"_s, 10)
                   .text(u"ADI"_s, 40)
                   .text(u"AD"_s, 40)
                   .text(u"SEHIR"_s, 20)
                   .key({u"KODID"_s}));
    r.addTable(Table(u"TSTSEHIR"_s).text(u"KODU"_s, 20).text(u"ADI"_s, 40));
    registerBaseForms();
}

class TFKart : public TFStdDev
{
public:
    TDDSet *tKart;
    QLabel *LAdi;
    explicit TFKart() : TFStdDev(nullptr, u"FKart"_s)
    {
        setWindowTitle(u"Kartlar"_s);
        tKart = new TDDSet(this, u"tKart"_s);
        tKart->eTableName = u"TSTKART"_s;
        tKart->eOrder = u"KODID"_s;
        SetListDataSet(tKart);
        LAdi = new QLabel(u"Adı"_s, Panel3);
        LAdi->setObjectName(u"LAdi"_s);
        auto *e = new QLineEdit(Panel3);
        e->setObjectName(u"EAdi"_s);
        // The cast is unchecked, so the layout of Panel3 must be a QVBoxLayout. Indexes 0 and 1
        // put the label on top with its editor right below.
        static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, LAdi);
        static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(1, e);
        resize(640, 480);
        // Runs last, when the dataset, the label, the editor and the size are already set.
        FormCreate();
    }
};

inline void fill(TSarvonaDB &db)
{
    // AD is left out and stays null. SEHIR holds KODU values of TSTSEHIR, and cards 1 and 3 share
    // ANKARA.
    db.exec(u"INSERT INTO TSTKART (KODID,KODU,ADI,SEHIR) VALUES (1,'K1','Ali','ANKARA'),"
            "(2,'K2','Ayşe','İZMİR'),(3,'K3','Can','ANKARA')"_s);
    db.exec(u"INSERT INTO TSTSEHIR (KODU,ADI) VALUES ('ANKARA','Ankara'),('İZMİR','İzmir')"_s);
}

// The column name goes into the SQL text as it stands, since a bind cannot name a column.
inline QString formRow(TSarvonaDB &db, const QString &column)
{
    return db.scalar(u"SELECT "_s + column + u" FROM FORMLAR WHERE FORMADI='FKart'"_s).toString();
}

inline int designedRows(TSarvonaDB &db)
{
    return db.scalar(u"SELECT COUNT(*) FROM FORMDETAY WHERE FORMADI='FKart'"_s).toInt();
}

inline const QString kPassword = uR"({"input":""})"_s;

} // namespace FormSettingsFixture
