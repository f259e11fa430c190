/*
 * Lists the STOKISL rows in TARIH order and refuses to edit, insert or delete them. ShownColumns
 * is the one source for captions and visibility: the constructor copies it into the field labels,
 * and the AfterOpen hook hides each field it does not name. Changes are refused on two levels, by
 * the data set's hooks and by the four overridden actions, with the same kReadOnly text.
 */
#include "TFSTOKISL.h"

#include "TFSDM.h"

using namespace Qt::StringLiterals;

const QString TFSTOKISL::kReadOnly = u"Sadece İlgili Fişten Değişiklik Yapabilirsiniz"_s;

const QList<QPair<QString, QString>> &TFSTOKISL::ShownColumns()
{
    static const QList<QPair<QString, QString>> columns{
        {u"FISTIPI"_s, u"FişTipi"_s},     {u"ISLEM"_s, u"İşlem"_s},
        {u"ACIKLAMA"_s, u"Açıklama"_s},   {u"GCADET"_s, u"G.Ç. Adet"_s},
        {u"BFIYAT"_s, u"Br.Fiyat"_s},     {u"FATNO"_s, u"Fat.No"_s},
        {u"KODU"_s, u"StokKodu"_s},       {u"ADI"_s, u"Stok Adı"_s},
        {u"NFIYAT"_s, u"NetFiyat"_s},     {u"TOPLAM"_s, u"Toplam"_s},
        {u"SGRUPKODU"_s, u"Stok Grubu"_s}};
    return columns;
}

TFSTOKISL::TFSTOKISL() : TFStdDev(nullptr, u"FSTOKISL"_s)
{
    setWindowTitle(u"Stok İşlemleri"_s);
    tDBG->eTableName = u"STOKISL"_s;
    tDBG->eOrder = u"TARIH"_s;
    for (const auto &[field, caption] : ShownColumns())
        tDBG->FieldLabels.insert(field, caption);
    // A field outside ShownColumns is hidden, not removed, so the list's data set still carries
    // its value.
    tDBG->AfterOpen = [](TDDSet &d) {
        QSet<QString> shown;
        for (const auto &c : ShownColumns())
            shown.insert(c.first);
        for (int i = 0; i < d.FieldCount(); ++i) {
            TField &f = d.Fields(i);
            f.Visible = shown.contains(f.FieldName);
            if (f.FieldName == "NFIYAT"_L1 || f.FieldName == "TOPLAM"_L1)
                f.DisplayFormat = u"#,##0.00"_s;
        }
    };
    // Covers a change begun on the data set itself, without passing through the form's actions.
    const auto refuse = [](TDDSet &) { throw DbError(kReadOnly); };
    tDBG->BeforeEdit = refuse;
    tDBG->BeforeInsert = refuse;
    tDBG->BeforeDelete = refuse;
    SetListDataSet(tDBG);
    FormCreate();
}

void TFSTOKISL::AEkleExecute()
{
    throw DbError(kReadOnly);
}

void TFSTOKISL::AYenileExecute()
{
    throw DbError(kReadOnly);
}

void TFSTOKISL::ASilExecute()
{
    throw DbError(kReadOnly);
}

void TFSTOKISL::ACogaltExecute()
{
    throw DbError(kReadOnly);
}
