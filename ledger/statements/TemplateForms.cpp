/*
 * Ties the code editor of a template card to its dataset, so that leaving the editor refreshes the
 * line's chart data.
 */
#include "TemplateForms.h"

#include <QLineEdit>

#include "TFSDM.h"
#include "TemplateRows.h"
#include "data/TDDSet.h"
#include "forms/FormActions.h"

using namespace Qt::StringLiterals;

void FollowCodeChanges(QWidget *card, TDDSet *lines, const QString &branchCode)
{
    auto *code = card->findChild<QLineEdit *>(u"DBKodu"_s);
    if (!code)
        return;
    connectGuarded(code, &QLineEdit::editingFinished, card, [code, lines, branchCode] {
        if (!lines->IsEditing())
            return;
        TField &f = lines->FieldByName(u"KODU"_s);
        // An unchanged code is not set again, but the branch and chart fields are refreshed
        // regardless.
        if (f.AsString() != code->text())
            f.SetValue(code->text());
        lines->FieldByName(u"SKODU"_s).SetValue(branchCode);
        TemplateRows::FillFromChart(*lines, FSDM->DB);
    });
}
