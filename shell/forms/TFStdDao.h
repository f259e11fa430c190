#pragma once
#include <optional>

#include "TFStdAdo.h"

class QKeyEvent;
class TField;

// The oldest list form: the TFStdAdo layout with the older family's switches. It has no
// dataset of its own (a descendant, or the generic list routine through BindListGrid, gives
// the list grid its dataset), its date filter sits in the title line, the layout file is read
// after the list is open, and the record count is a COUNT over the row-limited list query.
// Its buttons carry the family's own captions; "Lo&g" in the title line shows the current
// record's history and "&Help" the help window; on the record page Page Up and Page Down go
// to the previous and next record of the list. Its keys are its own where they differ from
// the newer list form: Esc presses the Cancel button of the page ("&Kapat" on the list,
// "&Vazgeç" on the record page), End and Home are the grid's own, Enter in a grid moves to
// the next column (a new record after the last one of a grid that can be typed into) and
// recounts. "Alanları Listeden Seç" captions the chosen columns by their fields. Entering
// the line grid saves the record. Registered as "TFStdDao" for the generic list routine and
// the pickers.
class TFStdDao : public TFStdAdo
{
    Q_OBJECT
public:
    explicit TFStdDao(QWidget *parent = nullptr, const QString &componentName = u"FStdDao"_s);

    FormFamily Family() const override { return FormFamily::StdDao; }

    static StdAdoSwitches DaoSwitches();

    QToolButton *sblOG = nullptr;
    // "&Help": the help window over this window's manual and notes.
    QToolButton *SBHelp = nullptr;
    // The title line's date filter: hidden unless "Genel"/"Tarih Filitresi Aktif" is "1".
    QWidget *pnlTarihFilter = nullptr;
    QCheckBox *cbTarihFilter = nullptr;
    QDateEdit *dtpTarihFilter = nullptr;
    // The list condition of the date filter: " FIELD = 'date'", or empty.
    QString DateCondition;
    // The box or the picker changed: the condition follows them and the list is requeried.
    void cbTarihFilterClick();
    // The date panel is shown only while the page with index 1 is active.
    void PCChange() override;
    // The record history of the list's current record (not in the change log's own window).
    void sblOGClick();
    // Page Up / Page Down on the record page: a pending change is saved, then the list moves.
    bool MoveRecord(bool next);
    // "Alanları Listeden Seç": the chosen columns, captioned by their fields, share the
    // grid's width evenly.
    void ApplyColumnChoice(const QStringList &chosen, int gridWidth) override;
    // The record print: always to the screen, over the list and the lines (or the detail).
    void PrintRecClick() override;
    // The record report's name from the layout file's "Raporlar" (empty when nothing is to
    // be printed): name8 + ".RPF" unless two or more names are offered and one is chosen.
    QString RecordReportName();
    // Detail "&Raporla": the detail list printed under the list's record (no spreadsheet).
    void DetailReportClick();

    // The list query of the older family: pending edits stay, no DISTINCT, no extra filter,
    // and a calculated column that is not a lookup adds no condition.
    void RequeryList() override;
    // The filter row's conditions as the older family builds them.
    QString DaoFilterSql() const;

    // The save: a refusal is told with its reason and the record page stays with what was
    // typed (in start mode 1 the caller gets no OK); the family writes no form log.
    bool BtnKaydetClick() override;
    // "Sil" by the filter row: its edits are emptied, the list stays as it is until listed.
    void SBSilClick() override;
    // The title's logo shows the list's statement alone.
    void LOGOClick() override;
    // Entering the line grid saves the list record first, so that lines have their record;
    // the record is then edited again and "&Vazgeç" is hidden (the save cannot be undone).
    void RDBDEnter();
    // Every name of "Zorunlu Alanlar" must be a field of the list, also while hidden.
    void ZorunluAlanKontrol() override;
    // "&Kapat": a changed record is saved first (told when refused, then dropped), an
    // untouched one dropped, and the window closes.
    void BtnPostClick() override;
    // A date-time field named ...SAAT...: a time of day, shown and typed as "HH:mm".
    static bool isTimeOfDay(const TField &field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ListOpening() override;
    void LayoutRead(IniFile &ini) override;

private:
    // The family's popup: "Listeyi Yazdır" first, the column items under their own captions,
    // "Adres ve Tel Rehberi" for the phone book; no history or report design items.
    void buildDaoPopup();
    // A name typed under MADI1 also matches MADI2 when "Onburo"/"Listede Isim Ararken Icinde
    // Benzerleri de de Goster" is "1", whether or not the list has MADI2.
    FilterCriteria parseTyped(const QString &field, ColumnType type, const QString &text,
                              bool *ok) const override;
    // The family's own keys; nullopt leaves the key to the shared list-form keys.
    std::optional<bool> daoKey(QKeyEvent *key, QWidget *focus);
    bool enterInGrid(GridView *grid);
    void setDateCondition();
    QString layoutSetting(const QString &key, const QString &def) const;
    // The page PCChange last saw: the date panel follows page changes, not the first showing.
    int m_lastPage = 0;
    bool m_linesHadFocus = false;
};
