#include "DocumentTotals.h"

#include <cmath>
#include <functional>

#include "data/TDDSet.h"
#include "db/SqlConnection.h"
#include "money/Money.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

const QDate kDayZero(1899, 12, 30);

bool isZero(double v)
{
    return std::fabs(v) < 1e-9;
}

// A rate relative to a base; 0 when there is no base.
double rateOf(double amount, double base)
{
    return isZero(base) ? 0 : amount * 100 / base;
}

struct LineParts
{
    double gross, d1, d2, dT;
};

LineParts partsOf(const DocumentLineValues &l)
{
    const double product = l.adet * l.bFiyat;
    const double rest = (100 - l.satirInd) * l.adet * l.bFiyat / 100;
    return {product, product * l.satirInd / 100, rest * l.satirInd2 / 100, l.satirIndT};
}

} // namespace

DocumentTotals CascadeTotals(const DocumentHeadValues &head,
                             const QVector<DocumentLineValues> &lines,
                             const TotalsRounding &rounding)
{
    const auto cents = [&rounding](double v) {
        return rounding.cents ? rounding.cents(v) : Money::RoundHalfUpCents(v);
    };
    const bool roundAmounts = rounding.amounts;
    const bool roundLineDiscounts = rounding.lineDiscounts;
    const auto amount = [&](double v) { return roundAmounts ? cents(v) : v; };
    const bool retail = head.vatIncluded;

    DocumentTotals t;
    t.vade = head.vade;
    t.ind1 = head.ind1;
    t.ind3 = head.ind3;
    t.ek1 = head.ek1;
    t.ek3 = head.ek3;
    t.indOran2 = head.indOran2;
    t.ekOran2 = head.ekOran2;

    // First pass: gross and line discounts; the due dates weighted by the line amounts.
    double weighted = 0, weights = 0;
    for (const DocumentLineValues &l : lines) {
        LineParts p = partsOf(l);
        t.toplam += amount(p.gross);
        if (roundLineDiscounts) {
            p.d1 = cents(p.d1);
            p.d2 = cents(p.d2);
            p.dT = cents(p.dT);
        }
        t.sind += p.d1 + p.d2 + p.dT;
        // Only lines with a due date have a say in the average: an empty one would pull it
        // towards the first day numbers count from.
        if (l.vade.isValid()) {
            weighted += l.toplam() * double(kDayZero.daysTo(l.vade));
            weights += l.toplam();
        }
    }

    // Header cascade: each rate is relative to the base the steps before it left.
    double base = t.toplam - t.sind;
    t.indOran1 = rateOf(t.ind1, base);
    base -= t.ind1;
    t.ind2 = amount(base * t.indOran2 / 100);
    base -= t.ind2;
    t.indOran3 = rateOf(t.ind3, base);
    base -= t.ind3;
    t.ekOran1 = rateOf(t.ek1, base);
    base += t.ek1;
    t.ek2 = amount(base * t.ekOran2 / 100);
    base += t.ek2;
    t.ekOran3 = isZero(base) ? 0 : amount(t.ek3 * 100 / base);
    t.tindek = HeadTindek(t.ek1, t.ek2, t.ek3, t.ind1, t.ind2, t.ind3);
    t.ntoplam = amount(t.toplam + t.tindek - t.sind);

    // Second pass: VAT of each line's net after the header rates.
    const double factor = (1 - t.indOran1 / 100) * (1 - t.indOran2 / 100) * (1 - t.indOran3 / 100) *
                          (1 + t.ekOran1 / 100) * (1 + t.ekOran2 / 100) * (1 + t.ekOran3 / 100);
    double vat = 0;
    for (const DocumentLineValues &l : lines) {
        LineParts p = partsOf(l);
        if (roundAmounts) {
            p.gross = cents(p.gross);
            p.d1 = cents(p.d1);
            p.d2 = cents(p.d2);
            p.dT = cents(p.dT);
        }
        const double net = (p.gross - (p.d1 + p.d2 + p.dT)) * factor;
        vat += retail ? l.kdv * net / (l.kdv + 100) : l.kdv * net / 100;
    }
    t.kdv = rounding.vat ? rounding.vat(vat) : cents(vat);
    t.gtoplam = retail ? t.ntoplam : t.ntoplam + t.kdv;

    if (rounding.dueDateFromLines && !isZero(weights)) {
        t.vade = kDayZero.addDays(qint64(std::floor(weighted / weights)));
        if (head.tarih.isValid() && head.tarih > t.vade)
            t.vade = head.tarih;
    }

    if (rounding.negativeRefusal.isEmpty() || Money::RoundHalfUpCents(t.gtoplam) >= 0)
        t.oacik = t.gtoplam - (head.onakit + head.okk + head.oticket);
    else
        t.refusal = rounding.negativeRefusal;
    return t;
}

double HeadTindek(double ek1, double ek2, double ek3, double ind1, double ind2, double ind3)
{
    return ek1 + ek2 + ek3 - ind1 - ind2 - ind3;
}

DocumentHeadValues ReadDocumentHead(TDDSet &h)
{
    const auto f = [&h](const char *name) {
        const TField *field = h.FindField(QLatin1String(name));
        return field ? field->AsFloat() : 0.0;
    };
    DocumentHeadValues v;
    v.ind1 = f("IND1");
    v.ind3 = f("IND3");
    v.ek1 = f("EK1");
    v.ek3 = f("EK3");
    v.indOran2 = f("INDORAN2");
    v.ekOran2 = f("EKORAN2");
    v.onakit = f("ONAKIT");
    v.okk = f("OKK");
    v.oticket = f("OTICKET");
    return v;
}

QVector<DocumentLineValues> ReadDocumentLines(TDDSet &lines, const DocumentLineColumns &columns)
{
    QVector<DocumentLineValues> out;
    if (!lines.Active())
        return out;
    // Read in place: walking the rows would move the current line and repaint its views
    // once per line at every recalculation. A line being typed counts with what it holds
    // now, so that the totals shown follow the typing.
    lines.FetchAll();
    const auto number = [](const QVariant &v) {
        if (v.typeId() != QMetaType::QString)
            return v.toDouble();
        QString s = v.toString();
        s.replace(WorkstationLocale::decimalSeparator(), QLatin1Char('.'));
        return s.toDouble();
    };
    const auto column = [&lines](const QString &name) { return lines.FieldIndex(name); };
    // A field the document's lines do not have counts as 0; one they should have is needed.
    bool missing = false;
    const auto needed = [&](const QString &name) {
        if (name.isEmpty())
            return -1;
        const int i = column(name);
        missing = missing || i < 0;
        return i;
    };
    const int adet = needed(columns.adet), bFiyat = needed(columns.bFiyat),
              satirInd = needed(columns.satirInd), satirInd2 = needed(columns.satirInd2),
              satirIndT = column(u"SATIRINDT"_s), kdv = needed(columns.kdv),
              vade = column(u"VADE"_s);
    if (missing)
        throw DbError(u"Belge satırlarında toplam alanları eksik"_s);
    const auto optional = [&number](int field, const std::function<QVariant(int)> &value) {
        return field < 0 ? 0.0 : number(value(field));
    };
    const auto line = [&](const std::function<QVariant(int field)> &value) {
        DocumentLineValues l;
        l.adet = optional(adet, value);
        l.bFiyat = optional(bFiyat, value);
        l.satirInd = optional(satirInd, value);
        l.satirInd2 = optional(satirInd2, value);
        l.satirIndT = optional(satirIndT, value);
        l.kdv = optional(kdv, value);
        if (vade >= 0)
            l.vade = SqlConnection::fromStored(value(vade), ColumnType::Date).toDate();
        return l;
    };
    out.reserve(lines.FetchedCount() + 1);
    for (int r = 0; r < lines.FetchedCount(); ++r)
        out << line([&lines, r](int field) { return lines.ValueAt(r, field); });
    if (lines.IsEditing()) {
        const DocumentLineValues typed =
            line([&lines](int field) { return lines.Fields(field).Value(); });
        if (lines.State() == DataSetState::Insert)
            out << typed;
        else if (lines.RecNo() >= 0 && lines.RecNo() < out.size())
            out[lines.RecNo()] = typed;
    }
    return out;
}

void WriteDocumentTotals(TDDSet &h, const DocumentTotals &t)
{
    if (!h.IsEditing())
        h.Edit();
    const struct
    {
        const char *name;
        double value;
    } values[] = {{"TOPLAM", t.toplam},   {"SIND", t.sind},         {"INDORAN1", t.indOran1},
                  {"IND2", t.ind2},       {"INDORAN3", t.indOran3}, {"EKORAN1", t.ekOran1},
                  {"EK2", t.ek2},         {"EKORAN3", t.ekOran3},   {"TINDEK", t.tindek},
                  {"NTOPLAM", t.ntoplam}, {"KDV", t.kdv},           {"GTOPLAM", t.gtoplam}};
    // A total past the amount limit is refused before any is written, naming it: the head
    // keeps what it had and the lines typed stay for the user to put right.
    for (const auto &v : values)
        if (const TField *f = h.FindField(QLatin1String(v.name)))
            if (const QString refusal = f->Refusal(v.value); !refusal.isEmpty())
                throw DbError(refusal);
    // Only the totals that changed are written: each write refreshes every editor of the head.
    for (const auto &v : values)
        if (TField *f = h.FindField(QLatin1String(v.name));
            f && (f->IsNull() || f->AsFloat() != v.value))
            f->SetValue(v.value);
    if (TField *f = h.FindField(u"VADE"_s); f && t.vade.isValid() && f->AsDate() != t.vade)
        f->SetValue(t.vade);
    if (t.refused())
        throw DbError(t.refusal);
    if (TField *f = h.FindField(u"OACIK"_s); f && (f->IsNull() || f->AsFloat() != t.oacik))
        f->SetValue(t.oacik);
}

void AddLineAmountFields(TDDSet *lines)
{
    // Amounts, shown with their two decimals ("12,50").
    for (const char *name : {"NFIYAT", "TOPLAM"})
        lines->AddField(QLatin1String(name), ColumnType::Float, FieldKind::Calculated)
            .DisplayFormat = u"#,##0.00"_s;
    lines->OnCalcFields = [](TDDSet &d) {
        DocumentLineValues v;
        v.adet = d.FieldByName(u"ADET"_s).AsFloat();
        v.bFiyat = d.FieldByName(u"BFIYAT"_s).AsFloat();
        v.satirInd = d.FieldByName(u"SATIRIND"_s).AsFloat();
        v.satirInd2 = d.FieldByName(u"SATIRIND2"_s).AsFloat();
        d.FieldByName(u"NFIYAT"_s).SetValue(v.nFiyat());
        d.FieldByName(u"TOPLAM"_s).SetValue(v.toplam());
    };
}
