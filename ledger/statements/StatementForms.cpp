/*
 * Makes the statement windows known to the form registry and hooks in the main routine that edits
 * the statement names, whose body runs when the routine is called.
 */
#include "StatementForms.h"

#include "MainHooks.h"
#include "TFMTabBas.h"
#include "TFMaliSablon.h"
#include "TFMaliTablo.h"
#include "TFMaliTablolar.h"
#include "TFMTablo.h"
#include "TFMtParam.h"
#include "TFSDM.h"
#include "forms/FormRegistry.h"

using namespace Qt::StringLiterals;

void registerStatementForms()
{
    FormRegistry &r = FormRegistry::instance();
    r.add<TFMTablo>();
    r.add<TFMTabBas>();
    r.add<TFMtParam>();
    r.add<TFMaliTablo>();
    r.add<TFMaliSablon>();
    r.add<TFMaliTablolar>();
    MainHooks::add(MainRoutine::EditStatementNames, [] {
        FSDM->RunShowingErrors([] {
            // Three names are put in only while the table is empty, so existing rows are never
            // added to.
            if (FSDM->DB.scalar(u"SELECT COUNT(*) AS VARMI FROM MTABLOAD"_s).toInt() == 0)
                FSDM->DB.exec(u"INSERT INTO MTABLOAD (TABLOADI) VALUES ('AKTIF BILANCO'), "
                              "('PASIF BILANCO'), ('GELIR TABLOSU')"_s);
            FSDM->ShowGenericGrid(u"MTABLOAD"_s);
        });
    });
}
