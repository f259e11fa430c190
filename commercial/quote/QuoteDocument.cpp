/*
 * Keeps a quote's head and lines in step while they are edited. Line amounts and head totals go
 * through the same cascade with the same rounding: computeTotals stores the line sum in TOPLAM,
 * and the head's OnCalcFields derives the net, VAT and grand total from it without storing them.
 * Two watched head fields write others: CARIID brings the customer's contact data, INDORAN the
 * discount amount. Save posts an open line, recalculates and then writes the batch, in that order.
 */
#include "QuoteDocument.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include "TFSDM.h"
#include "data/LookupField.h"
#include "db/WriteBatch.h"
#include "money/Money.h"

using namespace Qt::StringLiterals;

namespace QuoteRules {

TotalsRounding Rounding()
{
    // Shared by LinesTotal and ComputeHead, so that a line's TUTAR, the sum TOPLAM and the head's
    // totals round alike.
    TotalsRounding r;
    r.amounts = true;
    r.lineDiscounts = true;
    return r;
}

double LinesTotal(const QVector<DocumentLineValues> &lines)
{
    // The empty head brings no header discount, so only the line discounts come off: 2 pieces at
    // 50 with 10 percent give 100 - 10 = 90.
    const DocumentTotals t = CascadeTotals({}, lines, Rounding());
    return t.toplam - t.sind;
}

HeadTotals ComputeHead(double toplam, double indTutar, double kdvOran)
{
    // The head's sum stands as one line carrying the VAT rate, and the discount amount as the
    // first header discount: the cascade gives the net, its VAT and the grand total.
    DocumentLineValues sum;
    // The quantity is not set here: that toplam counts as the whole amount rests on the struct's
    // default for adet.
    sum.bFiyat = toplam;
    sum.kdv = kdvOran;
    DocumentHeadValues head;
    head.ind1 = indTutar;
    // With toplam 1000, a discount of 100 and 20 percent VAT, the net is 900, the VAT 180 and the
    // grand total 1080.
    const DocumentTotals t = CascadeTotals(head, {sum}, Rounding());
    return {t.ntoplam, t.kdv, t.gtoplam};
}

double PriceDifferencePercent(double bFiyat, double sFiyat1)
{
    // The zero test avoids a division by zero. A price of 120 against 100 gives 20, a price of 90
    // gives -10.
    return sFiyat1 == 0 ? 0 : (bFiyat - sFiyat1) * 100 / sFiyat1;
}

QString CustomerAddress(const QString &adres1, const QString &adres2, const QString &sehir)
{
    // As copyCustomer passes them, the parts can reach 50 + 1 + 50 + 1 + 20 = 122 characters, so a
    // long address loses its end, the town first. An empty part still leaves its blank.
    return (adres1 + u' ' + adres2 + u' ' + sehir).left(100);
}

QString DefaultOpening()
{
    return u"Teklifimiz aşağıda bilgilerinize sunulmuştur.\nSaygılarımızla."_s;
}

QDate OptionDate(const QDate &day, int days)
{
    return day.addDays(days);
}

bool EndsProgramOnClose(const QString &branchCode)
{
    // That branch's workstations run the program for quotes alone: closing the list is
    // leaving the program, as their users expect.
    return branchCode == "NORLA"_L1;
}

} // namespace QuoteRules

const QStringList &QuoteDocument::PaymentTerms()
{
    // Built on the first call and kept for the program's run, which is why a reference can be
    // returned.
    static const QStringList terms{u"SÖZLEŞME İLE PEŞİN"_s, u"%40 PEŞİN GERİYE KALANI 3 TAKSİT"_s,
                                   u"%40 PEŞİN GERİYE KALANI 5 TAKSİT"_s,
                                   u"%40 PEŞİN GERİYE KALANI 7 TAKSİT"_s,
                                   u"%40 PEŞİN GERİYE KALANI 9 TAKSİT"_s};
    return terms;
}

const QStringList &QuoteDocument::InstallationTerms()
{
    static const QStringList terms{u"Sözleşmeden sonra 3 iş günü içerisinde."_s,
                                   u"Sözleşmeden sonra 7 iş günü içerisinde."_s,
                                   u"Sözleşmeden sonra 14 iş günü içerisinde."_s,
                                   u"Sözleşmeden sonra 30 iş günü içerisinde."_s};
    return terms;
}

const QStringList &QuoteDocument::WarrantyTerms()
{
    static const QStringList terms{u"Tüm Yazılım Hatalarına Karşı 1 Yıl Garanti."_s,
                                   u"Tüm Yazılım Hatalarına Karşı 2 Yıl Garanti."_s};
    return terms;
}

const QStringList &QuoteDocument::Titles()
{
    static const QStringList titles{
        u"Otel Yönetim Yazılımı Teklifi"_s, u"Otel Yönetim Yazılımı Sözleşmesi"_s,
        u"Ön Muhasebe Yazılımı Teklifi"_s, u"Ön Muhasebe Yazılımı Sözleşmesi"_s};
    return titles;
}

QuoteDocument::QuoteDocument(QObject *owner, const CompanyContext &company, TDDSet *head)
    : HeadLinesDocument(owner, company,
                        {u"TEKLIF"_s, u"TARIH DESC, TEKLIFID DESC"_s, u"TEKLIFISL"_s,
                         u"TEKLIFISLID"_s, u"TEKLIFID"_s, u"TTD"_s},
                        head)
{
    TDDSet *h = Head();
    h->FieldLabels = {{u"TEKLIFID"_s, u"Teklif No"_s}, {u"TARIH"_s, u"Tarih"_s},
                      {u"UNVANI"_s, u"Ünvanı"_s},      {u"BASLIK"_s, u"Başlık"_s},
                      {u"OPSIYON"_s, u"Opsiyon"_s},    {u"GTOPLAM"_s, u"G.Toplam"_s}};
    // A quote has no discount or VAT below zero.
    h->NonNegativeFields = {u"INDORAN"_s, u"INDTUTAR"_s, u"KDVORAN"_s};
    for (const char *name : {"NTOPLAM", "KDV", "GTOPLAM"})
        h->AddField(QLatin1String(name), ColumnType::Float, FieldKind::Calculated);
    // INDORAN is not read here: the discount counts by its amount INDTUTAR alone, so an amount
    // typed by hand is valid whatever the rate says.
    h->OnCalcFields = [](TDDSet &d) {
        const auto v = [&d](const char *name) {
            return d.FieldByName(QLatin1String(name)).AsFloat();
        };
        const QuoteRules::HeadTotals t =
            QuoteRules::ComputeHead(v("TOPLAM"), v("INDTUTAR"), v("KDVORAN"));
        d.FieldByName(u"NTOPLAM"_s).SetValue(t.ntoplam);
        d.FieldByName(u"KDV"_s).SetValue(t.kdv);
        d.FieldByName(u"GTOPLAM"_s).SetValue(t.gtoplam);
    };
    h->AfterOpen = [](TDDSet &d) {
        for (const char *name : {"TOPLAM", "INDTUTAR", "NTOPLAM", "KDV", "GTOPLAM"})
            if (TField *f = d.FindField(QLatin1String(name)))
                f->DisplayFormat = u"#,##0.00"_s;
    };
    tCari = addList("tCari", u"OMK_CARI"_s, u"UNVANI"_s, u"CARIID,UNVANI,KODU"_s);
    tCari->eFilter = u"TIP='CARI'"_s;
    tDoviz = addList("tDoviz", u"DOVIZ"_s, u"KODU"_s);
    TSTOK = addList("TSTOK", u"STOK"_s, u"KODU"_s, u"STOKID,KODU,ADI,SALISFIYAT,SFIYAT1"_s);
    addLookupField(h, "LUNVANI", tCari, "CARIID", "UNVANI", u"Müşteri"_s, nullptr, 100);
    // The head's DOVIZ holds the currency's KODU, so the list's key field is named; for the
    // customer both sides are called CARIID.
    addLookupField(h, "LDOVIZ", tDoviz, "DOVIZ", "ADI", u"Döviz Adı"_s, "KODU");
    // copyCustomer queries the database, so its errors are shown to the user here instead of
    // leaving the field's change handler.
    watchHead({u"CARIID"_s}, [this](const QString &, const QVariant &) {
        FSDM->RunShowingErrors([this] { copyCustomer(); });
    });
    watchHead({u"INDORAN"_s}, [this](const QString &, const QVariant &) { discountRateEntered(); });

    TDDSet *l = Lines();
    addLookupField(l, "STOKKODU", TSTOK, "STOKID", "KODU", u"Stok Kodu"_s);
    addLookupField(l, "SADI", TSTOK, "STOKID", "ADI", u"Stok Adı"_s);
    TField &purchase =
        addLookupField(l, "SALISFIYAT", TSTOK, "STOKID", "SALISFIYAT", u"Alış Fiyatı"_s);
    TField &sale = addLookupField(l, "SFIYAT1", TSTOK, "STOKID", "SFIYAT1", u"Satış Fiyatı"_s);
    purchase.DataType = sale.DataType = ColumnType::Float;
    for (const char *name : {"TUTAR", "FARKYUZDE"})
        l->AddField(QLatin1String(name), ColumnType::Float, FieldKind::Calculated);
    l->OnCalcFields = [](TDDSet &d) {
        // 3 pieces at 100 with 10 percent off give a TUTAR of 270. Against a first sale price of
        // 80, FARKYUZDE is (100 - 80) * 100 / 80 = 25: it compares the unit price and leaves the
        // line discount out.
        DocumentLineValues v;
        v.adet = d.FieldByName(u"ADET"_s).AsFloat();
        v.bFiyat = d.FieldByName(u"BFIYAT"_s).AsFloat();
        v.satirInd = d.FieldByName(u"INDORAN"_s).AsFloat();
        // The line's amount as the sum counts it.
        d.FieldByName(u"TUTAR"_s).SetValue(QuoteRules::LinesTotal({v}));
        d.FieldByName(u"FARKYUZDE"_s)
            .SetValue(QuoteRules::PriceDifferencePercent(v.bFiyat,
                                                         d.FieldByName(u"SFIYAT1"_s).AsFloat()));
    };
}

void QuoteDocument::newHead(TDDSet &d)
{
    const auto setting = [this](const QString &key, const QString &def) {
        return Company().Setting(kSection, key, def);
    };
    const QDate today = QDate::currentDate();
    // A setting that is no number gives 0 with ok false; without the fallback such a quote would
    // expire on the day it is made. A 0 that was really entered is kept.
    bool ok = false;
    int days = setting(u"Standart Opsiyon"_s, u"30"_s).trimmed().toInt(&ok);
    if (!ok)
        days = 30;
    writeAtOnce(&d, [&] {
        // TEKLIFID is the table's key but no automatic number, so it has to be drawn from the
        // counter here.
        d.FieldByName(u"TEKLIFID"_s).SetValue(Company().NextCounter(u"TEKLIF"_s));
        d.FieldByName(u"SUBEKODU"_s).SetValue(Company().branch);
        d.FieldByName(u"TARIH"_s).SetValue(today);
        // A plain word that stands until a customer is chosen; copyCustomer then overwrites it.
        d.FieldByName(u"YETKILI"_s).SetValue(u"Yetkili"_s);
        d.FieldByName(u"HAZIRLAYAN"_s).SetValue(Company().user);
        d.FieldByName(u"ONAYLAYAN"_s).SetValue(Company().user);
        d.FieldByName(u"OPSIYON"_s).SetValue(QuoteRules::OptionDate(today, days));
        // The cuts here and for BOLGE match the column lengths in QuoteSchema, 5 and 20, because a
        // setting can be longer.
        d.FieldByName(u"DOVIZ"_s).SetValue(setting(u"Standart Döviz"_s, u"Euro"_s).left(5));
        d.FieldByName(u"BOLGE"_s).SetValue(setting(u"Standart Bölge"_s, u"Akdeniz"_s).left(20));
        d.FieldByName(u"ONSOZ"_s)
            .SetValue(setting(u"Standart Önsöz"_s, QuoteRules::DefaultOpening()));
        d.FieldByName(u"BASLIK"_s).SetValue(Titles().first());
        d.FieldByName(u"KURULUMS"_s).SetValue(InstallationTerms().first());
        d.FieldByName(u"ODEMES"_s).SetValue(PaymentTerms().first());
        d.FieldByName(u"GARANTIS"_s).SetValue(WarrantyTerms().first());
        d.FieldByName(u"DURUMU"_s).SetValue(false);
    });
}

void QuoteDocument::copyCustomer()
{
    // Without a customer the contact data already typed stays, and while Copying is set the head's
    // own values are left alone.
    const qint64 id = qint64(HeadValue("CARIID"));
    if (id == 0 || Copying)
        return;
    // Read from the table, because tCari holds only CARIID, UNVANI and KODU.
    QSqlQuery q = WriteBatch(Db()).again(
        u"SELECT UNVANI,ADRES1,ADRES2,SEHIR,YETKILI,FAX,EMAIL,TEL1 FROM OMK_CARI WHERE CARIID=?"_s,
        {id});
    if (!q.next())
        return;
    TDDSet &h = *Head();
    // The sizes passed below follow the TEKLIF columns in QuoteSchema; a column changed there
    // needs its size changed here as well.
    const auto text = [&q](int i, int size) { return q.value(i).toString().left(size); };
    writeAtOnce(&h, [&] {
        h.FieldByName(u"UNVANI"_s).SetValue(text(0, 100));
        h.FieldByName(u"ADRES"_s)
            .SetValue(QuoteRules::CustomerAddress(text(1, 50), text(2, 50), text(3, 20)));
        h.FieldByName(u"YETKILI"_s).SetValue(text(4, 50));
        h.FieldByName(u"FAX"_s).SetValue(text(5, 20));
        h.FieldByName(u"EMAIL"_s).SetValue(text(6, 30));
        h.FieldByName(u"TEL"_s).SetValue(text(7, 20));
    });
    q.finish();
}

void QuoteDocument::discountRateEntered()
{
    if (Copying || !HasHeadRecord())
        return;
    // Only the rate entered computes the amount: a change of the lines afterwards leaves the
    // amount as it was until the rate is entered again.
    FlushTotals();
    // Read after the flush, so that line changes still pending are in TOPLAM. The amount is
    // rounded to the cent: 10 percent of 99.99 is 9.999 and becomes 10.00.
    const double amount = Money::RoundHalfUpCents(HeadValue("TOPLAM") * HeadValue("INDORAN") / 100);
    Head()->FieldByName(u"INDTUTAR"_s).SetValue(amount);
}

void QuoteDocument::computeTotals()
{
    TDDSet &h = *Head();
    DocumentLineColumns columns;
    // Quote lines have one discount column and no VAT column, so the names for a second discount
    // and a line VAT are emptied; the VAT rate is the head's KDVORAN.
    columns.satirInd = u"INDORAN"_s;
    columns.satirInd2.clear();
    columns.kdv.clear();
    const double sum = QuoteRules::LinesTotal(
        Lines()->Active() ? ReadDocumentLines(*Lines(), columns) : QVector<DocumentLineValues>());
    TField &toplam = h.FieldByName(u"TOPLAM"_s);
    // An unchanged sum returns before EditHead, so a mere recalculation does not put the head into
    // editing. The null test makes an unset TOPLAM get its 0 instead of passing for equal.
    if (!toplam.IsNull() && toplam.AsFloat() == sum)
        return;
    EditHead();
    toplam.SetValue(sum);
}

bool QuoteDocument::Save(QString *refusal)
{
    // Posted first, so that the values just typed count in the sum and go into the batch.
    if (Lines()->Active() && Lines()->IsEditing())
        Lines()->Post();
    // *refusal is not touched on this way out, so a caller has to go by the return value and not
    // by an empty text.
    if (!HasHeadRecord())
        return false;
    RecalcTotals();
    const QString text = SaveBatch();
    if (refusal)
        *refusal = text;
    // An empty text from SaveBatch means that the quote was saved.
    return text.isEmpty();
}
