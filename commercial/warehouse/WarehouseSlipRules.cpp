/*
 * Answers questions about a warehouse slip from plain values and converts line quantities between
 * a unit and the card's base unit. Receives and Issues say which sides a kind uses, and
 * SaveRefusal and PostRefusal ask them which warehouse must be filled. The refusal functions
 * return the text of the first rule broken, an empty string meaning that the step may go on.
 * ReadUnits fetches a card's units, which ToBase and FromBase then use through FactorOf.
 */
#include "WarehouseSlipRules.h"

#include <QSqlQuery>

#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

namespace WarehouseSlipRules {

const QStringList &Kinds()
{
    static const QStringList kinds{kIssue, kTransfer, kProduction, kConsumption, kWaste, kCount};
    return kinds;
}

bool Receives(const QString &kind)
{
    return kind == kIssue || kind == kTransfer || kind == kProduction;
}

bool Issues(const QString &kind)
{
    return kind == kIssue || kind == kTransfer || kind == kConsumption || kind == kWaste;
}

QString LeavingRefusal(const Head &h, bool receiving, qint64 mainWarehouse)
{
    if (receiving && h.kind == kIssue && h.gDepoId != 0 && h.gDepoId == mainWarehouse)
        return kMainOnlyByTransfer;
    if (!receiving && h.kind == kTransfer && h.cDepoId != 0 && h.cDepoId == mainWarehouse)
        return kMainOnlyByIssue;
    // The branch codes are compared along with the warehouse ids: warehouse 5 on both sides is
    // refused when both branches are "01", but passes with "01" and "02".
    if (!h.kind.isEmpty() && h.gDepoId != 0 && h.cDepoId != 0 && h.gsKodu == h.csKodu &&
        h.gDepoId == h.cDepoId)
        return kSameWarehouse;
    return {};
}

QString SaveRefusal(const Head &h)
{
    if (Receives(h.kind) && h.gDepoId == 0)
        return u"Giriş Deposu Boş Bırakılamaz"_s;
    if (Issues(h.kind) && h.cDepoId == 0)
        return u"Çıkış Deposu Boş Bırakılamaz"_s;
    if (!h.hasDate)
        return u"Tarih Boş Bırakılamaz"_s;
    if (h.lines == 0)
        return u"Boş Fiş Kaydedilemez"_s;
    return {};
}

QString PostRefusal(const Head &h)
{
    if (Receives(h.kind)) {
        if (h.gsKodu.trimmed().isEmpty())
            return u"Önce Giriş Şubesini Seçiniz..."_s;
        if (h.gDepoId == 0)
            return u"Önce Giriş Deposunu Seçiniz..."_s;
    }
    if (Issues(h.kind)) {
        if (h.csKodu.trimmed().isEmpty())
            return u"Önce Çıkış Şubesini Seçiniz..."_s;
        if (h.cDepoId == 0)
            return u"Önce Çıkış Deposunu Seçiniz..."_s;
    }
    return {};
}

std::optional<double> Units::FactorOf(const QString &unit) const
{
    // The loop runs on after a match, so a later name overwrites an earlier one: with KG, KOLI, KG
    // and factors 12 and 5, "KG" gives 5, not 1. Empty names are skipped.
    std::optional<double> factor;
    for (int i = 0; i < 4; ++i)
        if (!names[i].isEmpty() && names[i] == unit)
            factor = i == 0 ? 1.0 : factors[i - 1];
    return factor;
}

QStringList Units::Choices() const
{
    QStringList out;
    for (const QString &n : names)
        out << n;
    return out;
}

Units UnitsOf(const QSqlQuery &q, int first)
{
    Units u;
    for (int i = 0; i < 4; ++i)
        u.names[i] = q.value(first + i).toString();
    // Read by position: four names, then three factors, in the order of kUnitColumns. A NULL
    // factor becomes 0, which the conversions refuse.
    for (int i = 0; i < 3; ++i)
        u.factors[i] = q.value(first + 4 + i).toDouble();
    return u;
}

Units ReadUnits(SqlConnection &db, qint64 stokId)
{
    QSqlQuery q =
        db.exec(u"SELECT %1 FROM STOK WHERE STOKID=?"_s.arg(QLatin1String(kUnitColumns)), {stokId});
    // An unknown card gives empty units, for which both conversions return nullopt.
    return q.next() ? UnitsOf(q, 0) : Units{};
}

std::optional<double> ToBase(const Units &u, const QString &unit, double quantity)
{
    if (unit.isEmpty() || quantity == 0)
        return std::nullopt;
    const std::optional<double> f = u.FactorOf(unit);
    if (!f || *f == 0)
        return std::nullopt;
    return quantity * *f;
}

std::optional<double> FromBase(const Units &u, const QString &unit, double baseQuantity)
{
    if (unit.isEmpty())
        return std::nullopt;
    const std::optional<double> f = u.FactorOf(unit);
    if (!f || *f == 0)
        return std::nullopt;
    // 36 base units at a factor of 12 give 3. A base quantity of 0 is converted too, giving 0.
    return baseQuantity / *f;
}

} // namespace WarehouseSlipRules
