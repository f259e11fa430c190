#pragma once
#include <QString>

class QWidget;
class TFSDM;

// The windows are designed in Turkish; for a user of another language each window is
// translated when it is shown, from the ini files of Lng\: the window's "<name>.Lng" (a
// section per language, the Turkish text as the key) and its menu's "OMK <window><menu>.Ln2"
// (keys by depth: "Menu ", "..Menu ", "...Menu ", "....Menu " and the item's name). A text
// without a translation is written into the file with its fallback, so one run in a
// language lists every text still to translate.
namespace FormTranslation {

// The fixed dictionary of field words; the text itself when it has no entry.
QString TranslateFieldWord(const QString &text);

// The window's captions, its "StdMenu", the base forms' page captions and English button
// captions in `language`. Nothing is done for "TURKISH".
void TranslateForm(QWidget *form, const QString &language);

// The items of the form's menu `menuName` (a menu bar or menu of that name) up to the fourth
// level, in any language, "TURKISH" included.
void TranslateMenuCaptions(QWidget *form, const QString &menuName, const QString &language);

// Installs both as the shell's and the shared module's translators.
void install(TFSDM &sdm);

} // namespace FormTranslation
