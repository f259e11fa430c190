#pragma once
#include <array>
#include <optional>
#include <QString>
#include <QStringList>

class QSqlQuery;
class SqlConnection;

// The rules of a warehouse slip that need no window and no dataset: its kinds and the sides
// each uses, the main-store rules, the conversion between a line's unit and the card's base
// unit, and the refusals of a save, each with the text the user reads.
namespace WarehouseSlipRules {

inline const QString kIssue = QStringLiteral("ÇIKIŞ");
inline const QString kTransfer = QStringLiteral("TRANSFER");
inline const QString kProduction = QStringLiteral("ÜRETİM");
inline const QString kConsumption = QStringLiteral("TÜKETİM");
inline const QString kWaste = QStringLiteral("ZAYİ");
inline const QString kCount = QStringLiteral("SAYIM");
// The kinds in the order the kind picker offers them.
const QStringList &Kinds();

// Whether a kind moves stock into its receiving warehouse (GDEPOID) and out of its issuing
// warehouse (CDEPOID). A count slip uses the sides its difference needs (set by the count).
bool Receives(const QString &kind);
bool Issues(const QString &kind);

inline const QString kMainOnlyByTransfer = QStringLiteral(
    "Anadepoya diğer depolardan sadece TRANSFER fişi ile stok girişi yapabilirsiniz.");
inline const QString kMainOnlyByIssue =
    QStringLiteral("Anadepodan sadece ÇIKIŞ fişi ile stok çıkışı yapabilirsiniz.");
inline const QString kSameWarehouse = QStringLiteral("Aynı iki depo kartı ile işlem yapılamaz!");
inline const QString kStockNotFound = QStringLiteral("Stok Kartı Bulunamamıştır !");
inline const QString kDeleteQuestion =
    QStringLiteral("Fiş Detayı Tamamen Silinecektir; Lütfen Onaylayınız ");

// The slip's head as the main-store rules and the save read it.
struct Head
{
    QString kind;
    qint64 gDepoId = 0, cDepoId = 0;
    QString gsKodu, csKodu;
    bool hasDate = true;
    int lines = 0;
};

// The refusal of leaving a warehouse picker (receiving: true for GDEPOID) with the workstation's
// main warehouse `mainWarehouse`; empty when it may be left.
QString LeavingRefusal(const Head &h, bool receiving, qint64 mainWarehouse);

// The refusals of "Kaydet" in their order (empty when the slip may be saved), and of every
// post of the head (a count slip passes).
QString SaveRefusal(const Head &h);
QString PostRefusal(const Head &h);

// A card's units (BIRIM, BIRIM2..4) and the factors of the further three.
struct Units
{
    std::array<QString, 4> names;
    std::array<double, 3> factors{};
    // The factor of a unit in base units: the last of the four names that matches wins; 1
    // for the base unit, nullopt for a unit the card does not have.
    std::optional<double> FactorOf(const QString &unit) const;
    QStringList Choices() const;
};
Units ReadUnits(SqlConnection &db, qint64 stokId);
// The columns of a card's units as a read lists them from `first` on (kUnitColumns).
Units UnitsOf(const QSqlQuery &q, int first);
inline constexpr const char *kUnitColumns = "BIRIM,BIRIM2,BIRIM3,BIRIM4,KATSAYI2,KATSAYI3,KATSAYI4";

// The quantity in base units of `quantity` of `unit`, and back. Nothing (nullopt) for an
// empty unit, a quantity of 0, a unit the card does not have, or a factor of 0 (which would
// make the stock of a line vanish or divide by zero).
std::optional<double> ToBase(const Units &u, const QString &unit, double quantity);
std::optional<double> FromBase(const Units &u, const QString &unit, double baseQuantity);

} // namespace WarehouseSlipRules
