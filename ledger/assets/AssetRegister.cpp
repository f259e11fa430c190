/*
 * Checks and carries out the changes to a fixed-asset card: new codes, splits, returns, losses,
 * transfers, sale approval and accumulated depreciation. For a return or loss, AskQuantity reads
 * the card and gets a whole number from the user, then ReturnCard or LoseCard splits the card and
 * records the outcome on the original id. Splits and partial transfers share the value columns out
 * by quantity, inserting the copy before the original is scaled down. Database work goes through
 * the connection held by FSDM, while the day, rounding and amount helpers are plain arithmetic.
 */
#include "AssetRegister.h"

#include <cmath>
#include <QSqlQuery>
#include <QVariant>

#include "TFSDM.h"
#include "db/Schema.h"
#include "money/Money.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace AssetRegister {

namespace {

const QString kDone = u"İşlem Başarıyla Tamamlandı..."_s;

TSarvonaDB &db()
{
    return FSDM->DB;
}

QString num(double value)
{
    return TFSDM::FloatToSqlText(value);
}

// Begins with AND, so it can only follow a WHERE that already has a condition, and must come
// before any ORDER BY. In an update it leaves cards of other branches untouched.
QString branchCondition()
{
    return u" AND AITOLDUGUSUBE = "_s + TFSDM::SqlQuote(FSDM->UserBranchCode);
}

struct Card
{
    bool found = false;
    QString name, kind, supplier;
    bool waiting = false;
    qint64 place = 0;
    double quantity = 0;
};

// NULL columns come out as 0 or empty text. AskQuantity relies on this: a missing place reads as 0
// and a missing supplier as an empty text.
Card readCard(qint64 id)
{
    Card c;
    QSqlQuery q = db().exec(u"SELECT ADI, HTURU, ONAYBEKLIYOR, SATICI, YERID, MIKTAR FROM DEMKART "
                            "WHERE DEMKARTID = ?"_s,
                            {id});
    if (!q.next())
        return c;
    c.found = true;
    c.name = q.value(0).toString();
    c.kind = q.value(1).toString();
    c.waiting = q.value(2).toInt() != 0;
    c.supplier = q.value(3).toString();
    c.place = q.value(4).toLongLong();
    c.quantity = q.value(5).toDouble();
    return c;
}

// The texts of one quantity operation, in the order the user meets them.
struct OperationTexts
{
    QString refused;
    // True for transfer and sale, where the refusal comes at once; for return and loss the user
    // answers the question first and only then is refused.
    bool refusedBeforeQuestion;
    QString question, caption, prompt, zero, tooMany;
};

OperationTexts textsOf(Operation op)
{
    switch (op) {
    case Operation::Transfer:
        return {u"Türü AKTIF olmayan bir kart Transfer edilemez..."_s,
                true,
                u"Seçili olan kayit TRANSFER edilecektir."_s,
                u"Transfer Adedini Giriniz.."_s,
                u"Transfer Adedi"_s,
                u"Transfer miktari sifir olamaz.."_s,
                u"Transfer edilecek miktar karttaki miktardan fazla olamaz.."_s};
    case Operation::Sale:
        return {u"Türü AKTIF olmayan bir kart Satılamaz..."_s,
                true,
                u"Seçili olan kayit için SATIŞ işlemi yapılacaktır.Emin misiniz?"_s,
                u"Satış Adedini Giriniz.."_s,
                u"Satış Adedi"_s,
                u"Satis miktari sifir olamaz.."_s,
                u"Satilacak miktar karttaki miktardan fazla olamaz.."_s};
    case Operation::Return:
        return {u"Türü Aktif olmayan veya Onay Bekleyen bir kartı IADE edemezsiniz..."_s,
                false,
                u"Seçili olan kayit IADE edilecektir."_s,
                u"Iade Adedini Giriniz.."_s,
                u"Iade Adedi"_s,
                u"Iade miktari sifir olamaz.."_s,
                u"Iade edilecek miktar karttaki miktardan fazla olamaz.."_s};
    case Operation::Loss: break;
    }
    return {u"Türü Aktif olmayan veya Onay Bekleyen bir kartı ZAYİİ edemezsiniz..."_s,
            false,
            u"Seçili olan kayit ZAYII olarak tanimlanacaktir.\n Fakat Amortisman Ayrılmaya devam "
            "edecektir.Emin misiniz?"_s,
            u"Zayii Adedini Giriniz.."_s,
            u"Zayii Adedi"_s,
            u"Zayii miktari sifir olamaz.."_s,
            u"Zayii edilecek miktar karttaki miktardan fazla olamaz.."_s};
}

// The columns a split copies unchanged.
const QStringList &splitCopied()
{
    // MIKTAR, HTURU, TRFDURUMU, ONAYBEKLIYOR and the value columns are set separately in SplitCard
    // and must stay out of this list, or the INSERT would name them twice. A column in neither
    // place, such as MUH1 to MUH12, is left to its default on the copy.
    static const QStringList columns = {
        u"GRUPID"_s,      u"KODU"_s,          u"EKKOD"_s,    u"ADI"_s,           u"BARKODU"_s,
        u"TESLIMTARIH"_s, u"FATURATARIH"_s,   u"FATURANO"_s, u"SATICI"_s,        u"OMRU"_s,
        u"ACIKLAMA"_s,    u"BIRIM"_s,         u"ADET"_s,     u"SIRKETID"_s,      u"DEPARTID"_s,
        u"YERID"_s,       u"FIRMAURUNKODU"_s, u"SERINO"_s,   u"ZIMMETLENEN"_s,   u"SAHIBI"_s,
        u"TRFSUBEID"_s,   u"TRFTARIH"_s,      u"TRFFATNO"_s, u"SATFIRMAID"_s,    u"SATTARIH"_s,
        u"SATTUTAR"_s,    u"SATFATNO"_s,      u"MARKA"_s,    u"MODEL"_s,         u"URETICI"_s,
        u"TESVIKLI"_s,    u"FMIKTAR"_s,       u"SONTRANS"_s, u"AITOLDUGUSUBE"_s, u"MUHDEMIRBAS"_s,
        u"KDV"_s,         u"KDVTURU"_s,       u"MUH"_s,      u"MUHAMORTISMAN"_s, u"MUHMALIYET"_s};
    return columns;
}

const QStringList kValueColumns = {u"DEGERI"_s, u"AMORTISMAN"_s, u"GVDAMORTISMAN"_s,
                                   u"BRKAMORTISMAN"_s};

// "X * part / whole" for each value column, as SQL.
QStringList scaledValues(qint64 part, double whole)
{
    QStringList out;
    for (const QString &c : kValueColumns)
        out << u"%1 * %2 / %3"_s.arg(c, QString::number(part), num(whole));
    return out;
}

// Shared by ReturnCard and LoseCard. The id passed in becomes the returned or lost part; any
// remainder lives on as an active card under a new id.
void recordOutcome(qint64 cardId, qint64 quantity, bool loss)
{
    DbTransaction tx(db());
    // Must come first, because the INSERT below takes MIKTAR from the card. For 3 of 10 units the
    // row then says 3; before the split it would say 10.
    SplitCard(cardId, quantity);
    const QString today = FSDM->DateSqlLiteral(QDate::currentDate());
    const QString id = QString::number(cardId);
    const QString branch = TFSDM::SqlQuote(FSDM->UserBranchCode);
    if (loss) {
        db().exec(u"INSERT INTO DEMKAYIP (TARIH, DEMKARTID, SORUMLU, YERID, NOTLAR, KYPSUBESI, "
                  "MIKTAR) SELECT %1, DEMKARTID, ZIMMETLENEN, YERID, ACIKLAMA, %2, MIKTAR FROM "
                  "DEMKART WHERE DEMKARTID = %3"_s.arg(today, branch, id));
        db().exec(u"UPDATE DEMKART SET ZAYIITARIH = %1, HTURU = 'ZAYII', TRFDURUMU = 3 WHERE "
                  "DEMKARTID = %2"_s.arg(today, id) +
                  branchCondition());
    } else {
        db().exec(u"INSERT INTO DEMIADE (TARIH, DEMKARTID, SATICI, IADESUBE, MIKTAR) SELECT %1, "
                  "DEMKARTID, SATICI, %2, MIKTAR FROM DEMKART WHERE DEMKARTID = %3"_s.arg(
                      today, branch, id));
        db().exec(u"UPDATE DEMKART SET IADETARIH = %1, HTURU = 'IADE', TRFDURUMU = 4 WHERE "
                  "DEMKARTID = %2"_s.arg(today, id) +
                  branchCondition());
    }
    tx.commit();
    FSDM->ShowInfo(kDone);
}

} // namespace

// Negative input gives all zeros. 30 days are still 0 months, 31 are 1 month and 1 day, 360 are
// exactly 1 year, and 400 are 1 year, 1 month and 10 days.
ElapsedTime SplitDays(qint64 d)
{
    if (d < 0)
        return {};
    if (d <= 30)
        return {0, 0, d};
    if (d < 360)
        return {0, d / 30, d % 30};
    return {d / 360, (d % 360) / 30, (d % 360) % 30};
}

qint64 RoundHalfEven(double value)
{
    return qint64(std::nearbyint(value)); // the default rounding mode: halves to even
}

// 400 days give 12 + 1 = 13 months, the 10 days left over being dropped. With a useful life of 1
// year the cap makes that 12.
qint64 DepreciationMonths(qint64 days, double usefulLifeYears)
{
    const ElapsedTime t = SplitDays(days);
    return std::min(t.years * 12 + t.months, RoundHalfEven(usefulLifeYears) * 12);
}

// The life becomes a yearly rate and a twelfth of it is taken: 1200 over 5 years is 20 percent,
// 240 a year, 20 a month. The life must not be 0; ComputeAccumulated refuses such a card first.
double MonthlyAmount(double value, double usefulLifeYears)
{
    return value * (100.0 / usefulLifeYears / 100.0) / 12.0;
}

// Cards of the group count whatever their branch, and an EKKOD that is not a number is skipped.
// Nothing is reserved: until the new card is inserted, a second call returns the same code.
CardCode NextCardCode(qint64 groupId)
{
    const QString group =
        db().scalar(u"SELECT DEMGRUPKODU FROM DEMGRUP WHERE DEMGRUPID = ?"_s, {groupId}).toString();
    qint64 highest = -1;
    QSqlQuery q = db().exec(u"SELECT EKKOD FROM DEMKART WHERE GRUPID = ?"_s, {groupId});
    while (q.next()) {
        bool ok = false;
        const qint64 n = q.value(0).toString().trimmed().toLongLong(&ok);
        if (ok)
            highest = std::max(highest, n);
    }
    CardCode c;
    c.extra = highest < 0 ? u"10000"_s : QString::number(highest + 10);
    c.code = group + QLatin1Char('-') + c.extra;
    // Dashes inside the group code go too: group A-1 with 10010 gives the code A-1-10010 and the
    // barcode A110010.
    c.barcode = QString(c.code).remove(QLatin1Char('-'));
    return c;
}

// Writes nothing to the database; the caller passes the result on to the operation. A 0 means stop
// quietly, as the user declined or has already been told, while a DbError carries a text still to
// be shown.
qint64 AskQuantity(Operation op, qint64 cardId)
{
    const Card card = readCard(cardId);
    if (!card.found)
        throw DbError(u"Listeden Kaydi Seçiniz..."_s);
    const OperationTexts t = textsOf(op);
    if (op == Operation::Return && card.supplier.trimmed().isEmpty())
        throw DbError(u"Demirbaş kaydının iade edileceği SATICI bilgisini seçiniz..."_s);
    if (op == Operation::Loss && card.place == 0)
        throw DbError(u"Demirbaşın bulunduğu YER bilgisini Seçiniz..."_s);
    const bool refused = card.kind != "AKTIF"_L1 || card.waiting;
    if (refused && t.refusedBeforeQuestion)
        throw DbError(t.refused);
    if (!FSDM->AskYesNo(t.question))
        return 0;
    if (refused)
        throw DbError(t.refused);
    const std::optional<QString> typed =
        PromptService::current().input(t.caption, t.prompt, u"0"_s, false);
    if (!typed)
        return 0;
    bool ok = false;
    const qint64 quantity = typed->trimmed().toLongLong(&ok);
    if (!ok || quantity < 0)
        throw DbError(u"Lütfen Sayısal Değer Giriniz..."_s);
    if (quantity == 0) {
        FSDM->ShowInfo(t.zero);
        return 0;
    }
    // Rounded the same way as in SplitCard, so an accepted number never exceeds what the split
    // counts. A card holding 2.5 allows 2.
    if (quantity > RoundHalfEven(card.quantity))
        throw DbError(t.tooMany);
    return quantity;
}

void SplitCard(qint64 cardId, qint64 keep)
{
    const qint64 whole = RoundHalfEven(
        db().scalar(u"SELECT MIKTAR FROM DEMKART WHERE DEMKARTID = ?"_s, {cardId}).toDouble());
    // With a keep of 0 or more this also catches a missing card or an empty quantity, which both
    // read as 0, so the divisions by the whole below never meet a zero.
    if (keep >= whole)
        return;
    DbTransaction tx(db());
    const QString id = QString::number(cardId);
    const QString rest = QString::number(whole - keep);
    const QStringList copied = splitCopied();
    // Runs before the UPDATE because the copy's values are computed from the card's full amounts.
    // With 10 units worth 1000 and a keep of 3, the copy gets 7 units and 700, and the card is
    // left with 3 units and 300.
    db().exec(u"INSERT INTO DEMKART (%1, MIKTAR, HTURU, TRFDURUMU, ONAYBEKLIYOR, %2) SELECT %3, "
              "%4, 'AKTIF', 0, 0, %2 FROM DEMKART WHERE DEMKARTID = %5"_s.arg(
                  kValueColumns.join(u", "_s), copied.join(u", "_s),
                  scaledValues(whole - keep, double(whole)).join(u", "_s), rest, id));
    QStringList sets;
    const QStringList kept = scaledValues(keep, double(whole));
    for (int i = 0; i < kValueColumns.size(); ++i)
        sets << kValueColumns.at(i) + u" = "_s + kept.at(i);
    // MUH is emptied on the kept part only; the copy has already taken over the old mark through
    // the copied columns.
    db().exec(u"UPDATE DEMKART SET %1, MIKTAR = %2, MUH = '' WHERE DEMKARTID = %3"_s.arg(
        sets.join(u", "_s), QString::number(keep), id));
    tx.commit();
}

void ReturnCard(qint64 cardId, qint64 quantity)
{
    recordOutcome(cardId, quantity, false);
}

void LoseCard(qint64 cardId, qint64 quantity)
{
    recordOutcome(cardId, quantity, true);
}

// A card with an amount in BRKAMORTISMAN is not selected, so a repeated run leaves earlier results
// alone.
int ComputeAccumulated(const QDate &today)
{
    QSqlQuery q = db().exec(
        u"SELECT DEMKARTID, ADI, OMRU, DEGERI, MIKTAR, FATURATARIH FROM DEMKART WHERE HTURU = "
        "'AKTIF' AND COALESCE(BRKAMORTISMAN, 0) = 0"_s +
        branchCondition() + u" ORDER BY KODU"_s);
    struct Row
    {
        qint64 id;
        QString name;
        QVariant life, value, quantity, invoiceDate;
    };
    // Collected before the updates start, so the query is not still being read while
    // BRKAMORTISMAN, its own filter column, changes.
    QVector<Row> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2), q.value(3),
                     q.value(4), q.value(5)});
    int posted = 0;
    for (const Row &r : rows) {
        const auto refuse = [&r](const QString &text) {
            throw DbError(r.name + u" İsimli Demirbaşın "_s + text);
        };
        // Tested on the rounded life because the cap in DepreciationMonths uses it: a life of 0.5
        // rounds to 0 and is refused. This also keeps a zero out of the division in MonthlyAmount.
        if (r.life.isNull() || RoundHalfEven(r.life.toDouble()) == 0)
            refuse(u"Faydalanma Ömrü Girilmemiş.İşlem İptal Edildi.."_s);
        if (r.value.isNull() || r.value.toDouble() == 0)
            refuse(u"Değeri Girilmemiş.İşlem İptal Edildi.."_s);
        if (r.quantity.isNull() || r.quantity.toDouble() == 0)
            refuse(u"Miktar Bilgisi Girilmemiş.İşlem İptal Edildi.."_s);
        const QDate invoiced = SqlConnection::fromStored(r.invoiceDate, ColumnType::Date).toDate();
        if (!invoiced.isValid())
            refuse(u"Fatura Tarihi (Aktife Giriş Tarihi) Girilmemiş.İşlem İptal Edildi.."_s);
        if (invoiced > today)
            refuse(u"Fatura Tarihi (Aktife Giriş Tarihi) Bugunkü Tarihten daha Büyük.Kontrol "
                   "Ediniz.İşlem İptal Edildi.."_s);
        const qint64 months = DepreciationMonths(invoiced.daysTo(today), r.life.toDouble());
        // Up to 30 days in service there is no full month; the card keeps its 0, is not counted
        // and is selected again by a later run.
        if (months <= 0)
            continue;
        const double monthly = MonthlyAmount(r.value.toDouble(), r.life.toDouble());
        // The product is rounded, not the month multiplied. 1000 over 3 years is 27.777... a
        // month, so ten months are 277.78 at two decimals, where ten times 27.78 would be 277.80.
        db().exec(u"UPDATE DEMKART SET AMORTISMAN = ?, BRKAMORTISMAN = ? WHERE DEMKARTID = ?"_s,
                  {FSDM->RoundAmount(monthly), FSDM->RoundAmount(double(months) * monthly), r.id});
        ++posted;
    }
    return posted;
}

// A partial move takes two statements and no transaction is opened here, so the caller's is what
// keeps the new card and the reduced one together.
bool ApplyTransfer(qint64 transferId)
{
    QSqlQuery t = db().exec(u"SELECT TARIH, MIKTAR, DEMKARTID, SIRKETID2, DEPARTID2, YERID2, "
                            "ZIMMETLENEN2 FROM DEMTRANS WHERE DEMTRANSID = ?"_s,
                            {transferId});
    if (!t.next())
        throw DbError(u"Transferi yapılacak demirbaş kartı yok ya da kart okunamıyor!"_s);
    const QDate date = SqlConnection::fromStored(t.value(0), ColumnType::Date).toDate();
    const double moved = t.value(1).toDouble();
    const qint64 cardId = t.value(2).toLongLong();
    const QVariantList place{t.value(3), t.value(4), t.value(5), t.value(6)};
    QSqlQuery c =
        db().exec(u"SELECT MIKTAR, SONTRANS, GRUPID FROM DEMKART WHERE DEMKARTID = ?"_s, {cardId});
    if (!c.next())
        throw DbError(u"Transferi yapılacak demirbaş kartı yok ya da kart okunamıyor!"_s);
    const double held = c.value(0).toDouble();
    const QDate last = SqlConnection::fromStored(c.value(1), ColumnType::Date).toDate();
    const qint64 group = c.value(2).toLongLong();
    // A transfer on the same day as the last one is accepted, and a card without an earlier
    // transfer has no valid date and passes.
    if (last.isValid() && date < last)
        return false;
    const QVariant day = db().toStored(date, ColumnType::Date);
    const QString id = QString::number(cardId);
    if (moved == held) {
        db().exec(u"UPDATE DEMKART SET SIRKETID = ?, DEPARTID = ?, YERID = ?, ZIMMETLENEN = ?, "
                  "SONTRANS = ? WHERE DEMKARTID = ?"_s,
                  place + QVariantList{day, cardId});
        return true;
    }
    // The part moved is a card of its own with a code of its own, at the new place.
    const double kept = std::max(held - moved, 0.0);
    const CardCode code = NextCardCode(group);
    const TableDef *table = SchemaRegistry::instance().table(u"DEMKART"_s);
    QStringList names, values;
    // Each "?" here needs its own bind in the loop further down. MIKTAR is written into the SQL as
    // text and takes none.
    const QHash<QString, QString> changed = {
        {u"EKKOD"_s, u"?"_s},      {u"KODU"_s, u"?"_s},        {u"BARKODU"_s, u"?"_s},
        {u"MIKTAR"_s, num(moved)}, {u"SIRKETID"_s, u"?"_s},    {u"DEPARTID"_s, u"?"_s},
        {u"YERID"_s, u"?"_s},      {u"ZIMMETLENEN"_s, u"?"_s}, {u"SONTRANS"_s, u"?"_s}};
    QVariantList binds;
    // Walks the registered schema, so a column added to DEMKART is carried to the new card without
    // a change here. The id is left out for the database to assign.
    for (const ColumnDef &col : table->columns) {
        if (col.name == "DEMKARTID"_L1)
            continue;
        names << col.name;
        if (kValueColumns.contains(col.name)) {
            // When 3 of 8 units move, a DEGERI of 1600 gives the new card 600, and the UPDATE at
            // the end leaves 1000 on the old one.
            values << u"%1 * %2 / %3"_s.arg(col.name, num(moved), num(held));
        } else if (changed.contains(col.name)) {
            values << changed.value(col.name);
        } else {
            values << col.name;
        }
    }
    // Binds in the order of the columns above.
    for (const QString &n : names) {
        // The names tested here must be exactly those with a "?" above; one too few or too many
        // would shift the binds after it, down to the card id in the WHERE.
        if (n == "EKKOD"_L1)
            binds << code.extra;
        else if (n == "KODU"_L1)
            binds << code.code;
        else if (n == "BARKODU"_L1)
            binds << code.barcode;
        else if (n == "SIRKETID"_L1)
            binds << place.at(0);
        else if (n == "DEPARTID"_L1)
            binds << place.at(1);
        else if (n == "YERID"_L1)
            binds << place.at(2);
        else if (n == "ZIMMETLENEN"_L1)
            binds << place.at(3);
        else if (n == "SONTRANS"_L1)
            binds << day;
    }
    binds << cardId;
    db().exec(u"INSERT INTO DEMKART (%1) SELECT %2 FROM DEMKART WHERE DEMKARTID = ?"_s.arg(
                  names.join(u", "_s), values.join(u", "_s)),
              binds);
    QStringList sets;
    for (const QString &v : kValueColumns)
        sets << u"%1 = %1 * %2 / %3"_s.arg(v, num(kept), num(held));
    // Follows the INSERT, which needed the undivided amounts. SONTRANS is set on the remainder
    // too, so a later transfer of it cannot be dated before this one.
    db().exec(u"UPDATE DEMKART SET %1, MIKTAR = %2, SONTRANS = ? WHERE DEMKARTID = %3"_s.arg(
                  sets.join(u", "_s), num(kept), id),
              {day});
    return true;
}

// Refusals are thrown, but a DbError during the writes is caught and shown here. A normal return
// therefore does not by itself mean that the sale was made.
void ApproveSale(qint64 saleId)
{
    QSqlQuery s = db().exec(u"SELECT DEMKARTID, SATICIID, TUTAR, FATNO, ESKISUBESI, ONAY FROM "
                            "DEMSTS WHERE DEMSATISID = ?"_s,
                            {saleId});
    if (!s.next())
        throw DbError(u"Once Listeden İlgili Kaydi Seçiniz..."_s);
    if (s.value(5).toInt() != 0)
        throw DbError(u"Bu kayıt daha onceden onaylanmış.Ve satılmıştır.İşlem İptal Edildi."_s);
    const qint64 cardId = s.value(0).toLongLong();
    const QVariant buyer = s.value(1), invoice = s.value(3), oldBranch = s.value(4);
    const double amount = s.value(2).toDouble();
    if (!FSDM->AskYesNo(
            u"Bu işlem ile seçili olan demirbaş kaydi demirbaş stoklarinizdan düşecektir.\n "
            "Emin misiniz?"_s))
        return;
    try {
        // Both together: a card sold with its sale row still open would be sold again.
        DbTransaction tx(db());
        // The card must still belong to the branch named in the sale row, not to that of the
        // logged-in user. The binds follow the order of the question marks, the amount being part
        // of the text.
        db().exec(u"UPDATE DEMKART SET ONAYBEKLIYOR = 0, SATFATNO = ?, SATTUTAR = %1, SATTARIH = "
                  "?, SATFIRMAID = ?, HTURU = 'SATIS', TRFDURUMU = 5 WHERE DEMKARTID = ? AND "
                  "AITOLDUGUSUBE = ?"_s.arg(num(amount)),
                  {invoice, db().toStored(QDate::currentDate(), ColumnType::Date), buyer, cardId,
                   oldBranch});
        // Matches by card and former branch rather than by the sale's id, so other open sale rows
        // of the same card are closed too and a later approval of them is refused.
        db().exec(u"UPDATE DEMSTS SET ONAY = 1 WHERE DEMKARTID = ? AND ESKISUBESI = ?"_s,
                  {cardId, oldBranch});
        tx.commit();
    } catch (const DbError &e) {
        FSDM->ShowInfo(u"Hata oluştu. : "_s + e.message());
        return;
    }
    FSDM->ShowInfo(u"Satış İşlemi Başarıyla Gerçekleşti."_s);
}

// 200 at 15 percent gives 170; a rate of 0 leaves the value as it is and 100 brings it to 0.
double Discounted(double value, qint64 ratePercent)
{
    if (ratePercent < 0 || ratePercent > 100)
        throw DbError(u"Lütfen Sayısal Değer Giriniz..."_s);
    return value - double(ratePercent) * value / 100.0;
}

} // namespace AssetRegister
