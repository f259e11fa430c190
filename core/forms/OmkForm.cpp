/*
 * Finds a widget's OmkForm part by dynamic_cast; a null or unrelated widget counts as
 * FormFamily::Other.
 */
#include "OmkForm.h"

#include <QWidget>

OmkForm::~OmkForm() = default;

OmkForm *OmkForm::of(QWidget *window)
{
    return dynamic_cast<OmkForm *>(window);
}

FormFamily OmkForm::familyOf(QWidget *window)
{
    const OmkForm *form = of(window);
    return form ? form->Family() : FormFamily::Other;
}
