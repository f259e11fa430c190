#pragma once
#include <QString>

class QLabel;
class TFStdDev;

// The per-form settings of the entry forms, kept in FORMLAR: the row is made with the
// form's defaults the first time the form opens, then applied at every creation. Renaming a
// label, choosing the mandatory fields and deleting the form's design change the form for
// every user, so each asks the system password first.
namespace FormSettings {

void LoadFormSettings(TFStdDev &form);
// Re-creates the controls designed at run time (FORMDETAY, StdFormDesign.cpp).
void LoadDesignedControls(TFStdDev &form);

// A label's double-click: "Yeni Etiket", then ETIKETLER written anew with one entry per
// label. A caption that would make ETIKETLER longer than its column is refused, never cut.
void RenameLabel(TFStdDev &form, QLabel *label);
// Gives every label of the form the rename on its double-click (labels made later too).
void InstallLabelRenaming(TFStdDev &form);
// "Zorunlu Alanları Seç": the fields of the list ticked in TFLCSecim become the required
// ones, stored in ZORUNLUALAN.
void ChooseMandatoryFields(TFStdDev &form);
// "Form Tasarımını Sil": the form's FORMLAR and FORMDETAY rows, and on a second yes its
// column layout file; the form then closes.
void DeleteFormDesign(TFStdDev &form);
// "Form Tasarım Kaydını Göster": the form's row in the form-settings list.
void OpenFormSettingsList(TFStdDev &form);

// The label captions of ETIKETLER ("Name=Caption;"), with `name` given `caption` (the
// entry moved to the end, no empty entries); an empty caption removes the entry.
QString WithLabelCaption(const QString &labels, const QString &name, const QString &caption);
// Gives the components named in ETIKETLER their captions (the designed ones too, once made).
void ApplyLabelCaptions(TFStdDev &form, const QString &labels);
// ETIKETLER holds the text.
bool LabelsFit(const QString &labels);
// One SELECT statement and nothing after it: the settings' own SQL runs only then.
bool IsOneSelect(const QString &sql);

} // namespace FormSettings
