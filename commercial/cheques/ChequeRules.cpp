/*
 * Carries out the rules for cheques and notes directly in SQL, keeping CEK, the slip lines, the
 * slip heads and the plan rows in step. Cheques are reached from a slip through CEKISL, so code
 * that undoes a slip must handle the cheques before it removes the lines. Slip ids order a
 * cheque's history: a larger id counts as later, and a later slip blocks the undoing of an earlier
 * one. Refusals are thrown as DbError with a text meant for the user.
 */
#include "ChequeRules.h"

#include <cmath>
#include <QSqlQuery>

#include "TFSDM.h"
#include "data/Counters.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"
#include "db/WriteBatch.h"

using namespace Qt::StringLiterals;

namespace ChequeRules {

const QString kCustomerCheque = u"MUSTERI CEKI"_s;
const QString kOwnCheque = u"KENDI CEKIMIZ"_s;
const QString kCustomerNote = u"MUSTERI SENEDI"_s;
const QString kOwnNote = u"KENDI SENEDIMIZ"_s;

namespace {

// Holds one placeholder, so a statement that embeds this text must bind the slip id at the place
// where it lands.
const QString kLinesOfSlip = u"SELECT CEKID FROM CEKISL WHERE CEKBORDROID=?"_s;

qint64 draw(SqlConnection &db, const QString &series)
{
    return Counters::draw(db, series, Counters::numberedKey(series));
}

double rounded(double amount)
{
    return FSDM ? FSDM->RoundAmount(amount) : amount;
}

// A cheque that is not found comes back as an empty Cheque, not as an error; CopyCheque then
// refuses it, because an empty number is not a whole number.
Cheque readCheque(SqlConnection &db, qint64 cekId)
{
    QSqlQuery q = db.exec(
        u"SELECT TUR, CEKNO, VADE, TARIH, TUTAR, DOVIZTUTAR FROM CEK WHERE CEKID=?"_s, {cekId});
    Cheque c;
    if (q.next()) {
        c.tur = q.value(0).toString();
        c.cekNo = q.value(1).toString();
        c.vade = q.value(2).toDate();
        c.tarih = q.value(3).toDate();
        c.tutar = q.value(4).toDouble();
        c.dovizTutar = q.value(5).toDouble();
    }
    return c;
}

} // namespace

bool IsCustomerKind(const QString &tur)
{
    return tur.startsWith("MUSTERI"_L1);
}

QString KindOfStoredTip(const QString &tip)
{
    const QString t = tip.trimmed().toUpper();
    return t.startsWith("TAHSI"_L1) ? u"TAHSILAT"_s : t;
}

QString StoredTip(const QString &kind)
{
    // Only "TAHSILAT" gets shorter; the other three kinds have exactly five letters.
    return kind.left(5);
}

QString StateOnSave(const QString &kind)
{
    const QString k = KindOfStoredTip(kind);
    if (k == "GIRIS"_L1)
        return u"PORTFOY"_s;
    if (k == "CIKIS"_L1)
        return u"CIRO"_s;
    // Both "ODEME" and "TAHSILAT" end here, as does a kind that is not known.
    return u"ODENDI"_s;
}

QString PickFilter(const QString &kind)
{
    const QString k = KindOfStoredTip(kind);
    if (k == "CIKIS"_L1)
        return u"DURUM='PORTFOY'"_s;
    // An own cheque is paid after it was given out, hence CIRO; a customer's is collected straight
    // from the portfolio.
    if (k == "ODEME"_L1)
        return u"DURUM='CIRO' AND (TUR='KENDI CEKIMIZ' OR TUR='KENDI SENEDIMIZ')"_s;
    if (k == "TAHSILAT"_L1)
        return u"DURUM='PORTFOY' AND (TUR='MUSTERI CEKI' OR TUR='MUSTERI SENEDI')"_s;
    return {};
}

QString AccountFilter(int choice)
{
    switch (choice) {
    case 0: return u"TIP='CARI'"_s;
    case 1: return u"TIP='BANKA'"_s;
    case 2: return u"TIP='KASA'"_s;
    // Any other number, negative ones included, gives the remaining account types; a row whose TIP
    // is NULL matches none of the four conditions.
    default: return u"TIP NOT IN ('CARI', 'KASA', 'BANKA') "_s;
    }
}

// The cheque's own id is left out of the search, so saving it again under its unchanged number is
// not refused.
void CheckNumberFree(SqlConnection &db, qint64 cekId, qint64 bankaId, const QString &cekNo)
{
    if (bankaId == 0)
        return;
    // Kept prepared, and on the server along with what waits (the save's BEGIN).
    QSqlQuery q = WriteBatch(db).againAlong(
        u"SELECT CEKID FROM CEK WHERE BANKAID=? AND CEKNO=? AND CEKID<>?"_s,
        {bankaId, cekNo, cekId});
    const bool taken = q.next();
    q.finish(); // a kept query left on its row would hold the file's read snapshot open
    if (taken)
        throw DbError(u"Bankanın Çek - Senet Numarası daha önceden sisteme eklenmiştir"_s);
}

PlanRows::Row PlanRowOf(const Cheque &cheque, qint64 cariId)
{
    PlanRows::Row row;
    row.vade = cheque.vade;
    row.tarih = cheque.tarih;
    row.kkodu = cheque.tur;
    // The number is cut to 15 characters for the plan row only; CEK keeps it whole.
    row.eno = cheque.cekNo.left(15);
    row.cariId = cariId;
    row.setAmounts(IsCustomerKind(cheque.tur), cheque.tutar, cheque.tutar);
    return row;
}

void RefuseDeleteWithLines(SqlConnection &db, qint64 cekId)
{
    if (!db.scalar(u"SELECT CEKISLID FROM CEKISL WHERE CEKID=?"_s, {cekId}).isNull())
        throw DbError(u"Bu Çeke Ait İşlemler Var! Onları Silmeden Çek/Senedi Silemezsiniz."_s);
}

void DeleteCheque(SqlConnection &db, qint64 cekId)
{
    // The line test comes before the transaction. A failure in either delete is thrown on with the
    // failed step named before the database's reason, and leaves before the commit.
    RefuseDeleteWithLines(db, cekId);
    DbTransaction tx(db);
    try {
        PlanRows::Delete(db, PlanRows::Owner::Cheque, cekId);
    } catch (const DbError &e) {
        throw DbError(u"Plan kaydı silinemediği için çek senet kaydı silinemedi. Nedeni: "_s +
                      e.message());
    }
    try {
        db.exec(u"DELETE FROM CEK WHERE CEKID=?"_s, {cekId});
    } catch (const DbError &e) {
        throw DbError(u"Çek senet kaydı silinemedi. Nedeni: "_s + e.message());
    }
    tx.commit();
}

Totals SlipTotals(SqlConnection &db, qint64 slipId, const QDate &today)
{
    // The base date also settles ties, since it fixes which days have even numbers. Two equal
    // amounts due on days 45000 and 45013 average 45006.5 and give day 45006; days 45001 and 45014
    // average 45007.5 and give 45008.
    static const QDate dayZero(1899, 12, 30);
    // Kept prepared, and on the server along with what waits (the save's BEGIN): the totals
    // are read again at every save of a slip.
    QSqlQuery q = WriteBatch(db).againAlong(
        u"SELECT C.TUTAR, C.DOVIZKODU, C.DOVIZTUTAR, C.VADE FROM CEKISL L "
        "JOIN CEK C ON C.CEKID = L.CEKID WHERE L.CEKBORDROID=? "
        "ORDER BY L.CEKISLID"_s,
        {slipId});
    Totals t;
    bool first = true;
    double weighted = 0;
    while (q.next()) {
        const double amount = q.value(0).toDouble();
        const QString currency = q.value(1).toString().trimmed();
        if (first)
            t.dovizKodu = currency;
        first = false;
        t.toplam += amount;
        // Lines in another currency add to the local total only. When the first line has no
        // currency code, the lines without a code are the ones summed here.
        if (currency == t.dovizKodu)
            t.dovizTutar += q.value(2).toDouble();
        const QDate due = q.value(3).toDate();
        if (due.isValid())
            weighted += double(dayZero.daysTo(due)) * amount;
    }
    q.finish();
    // The default rounding mode takes a half to the even neighbour.
    t.vade = t.toplam == 0 ? today : dayZero.addDays(qint64(std::nearbyint(weighted / t.toplam)));
    // Rounded only now, because the weighted date above divides by the unrounded sum.
    t.toplam = rounded(t.toplam);
    t.dovizTutar = rounded(t.dovizTutar);
    return t;
}

void SetStates(SqlConnection &db, qint64 slipId, const QString &kind, const QString &title)
{
    // Nobody reads what it changed: on the server it goes with the transaction's COMMIT.
    DbTransaction tx(db);
    // The inner query joins CEKBORDRO, so a later line whose slip head is gone does not hold the
    // state back. The slip id is bound twice: for its own lines, then as the limit above which a
    // slip is later.
    WriteBatch(db).writeAgain(
        u"UPDATE CEK SET DURUM=?, EKBILGI3=? WHERE CEKID IN (%1) AND CEKID NOT IN "
        "(SELECT CI.CEKID FROM CEKISL CI, CEKBORDRO CB WHERE CI.CEKBORDROID=CB.CEKBORDROID "
        "AND CI.CEKID=CEK.CEKID AND CB.CEKBORDROID>?)"_s.arg(kLinesOfSlip),
        {StateOnSave(kind), title.left(50), slipId, slipId});
    tx.commit();
}

qint64 LaterSlipOf(SqlConnection &db, qint64 slipId, QString *eno)
{
    // The least later slip id of the slip's cheques, then that slip's head, by a statement
    // kept prepared (on the server along with what waits, the delete's BEGIN): every delete
    // of a slip asks, and the server planned the three-way join with its sort for longer
    // than it ran.
    QSqlQuery q = WriteBatch(db).againAlong(
        u"SELECT M.CEKBORDROID, CB.CEKBORDROID, CB.ENO FROM (SELECT MIN(CI.CEKBORDROID) AS "
        "CEKBORDROID FROM CEKISL L JOIN CEKISL CI ON CI.CEKID = L.CEKID WHERE L.CEKBORDROID=? "
        "AND CI.CEKBORDROID>?) M LEFT JOIN CEKBORDRO CB ON CB.CEKBORDROID = M.CEKBORDROID"_s,
        {slipId, slipId});
    // MIN without a group always yields a row, so a NULL in the first column, not a missing row,
    // means that there is no later slip.
    const bool any = q.next() && !q.value(0).isNull();
    // The LEFT JOIN keeps the row when the head is missing, which tells this case apart from
    // having no later slip.
    const bool headless = any && q.value(1).isNull();
    const qint64 later = any && !headless ? q.value(1).toLongLong() : 0;
    const QString laterEno = later ? q.value(2).toString().trimmed() : QString();
    q.finish(); // a kept query left on its row would hold the file's read snapshot open
    if (headless) {
        // A line whose slip head is gone: the earliest later slip that has a head.
        q = db.exec(u"SELECT CB.CEKBORDROID, CB.ENO FROM CEKISL L "
                    "JOIN CEKISL CI ON CI.CEKID = L.CEKID "
                    "JOIN CEKBORDRO CB ON CB.CEKBORDROID = CI.CEKBORDROID "
                    "WHERE L.CEKBORDROID=? AND CI.CEKBORDROID>? "
                    "ORDER BY CB.CEKBORDROID"_s,
                    {slipId, slipId});
        if (!q.next())
            return 0;
        if (eno)
            *eno = q.value(1).toString().trimmed();
        return q.value(0).toLongLong();
    }
    // The caller's text is written only when a later slip was found.
    if (eno && later)
        *eno = laterEno;
    return later;
}

QString LaterSlipRefusal(qint64 laterId, const QString &eno)
{
    // The document number goes in last, so a percent sign inside it is not taken for a
    // placeholder. Slip 57 with number A-12 reads "57 numaralı bordroda (Evrak No A-12)".
    return u"Bu bordronun çek/senetleri daha sonraki %1 numaralı bordroda%2 işlem görmüş; "
           "önce o bordroyu siliniz."_s.arg(laterId)
               .arg(eno.isEmpty() ? QString() : u" (Evrak No "_s + eno + u")"_s);
}

void DeleteSlip(SqlConnection &db, qint64 slipId, const QString &kind)
{
    DbTransaction tx(db);
    QString eno;
    if (const qint64 later = LaterSlipOf(db, slipId, &eno))
        throw DbError(LaterSlipRefusal(later, eno));
    const QString k = KindOfStoredTip(kind);
    const QString ofSlip = u" WHERE CEKID IN (%1)"_s.arg(kLinesOfSlip);
    // Plan rows and cheques are both selected through CEKISL, so they must go before this slip's
    // lines are deleted further down.
    if (k == "GIRIS"_L1) {
        PlanRows::DeleteOwnersIn(db, PlanRows::Owner::Cheque, kLinesOfSlip, {slipId});
        db.exec(u"DELETE FROM CEK"_s + ofSlip, {slipId});
    } else {
        // This is the state PickFilter asked for when the cheque was picked: CIRO for a payment
        // slip, PORTFOY for an issue or a collection.
        const QString back = k == "ODEME"_L1 ? u"CIRO"_s : u"PORTFOY"_s;
        db.exec(u"UPDATE CEK SET DURUM=?"_s + ofSlip, {back, slipId});
    }
    db.exec(u"DELETE FROM CEKISL WHERE CEKBORDROID=?"_s, {slipId});
    db.exec(u"DELETE FROM CARIISL WHERE BORDROID=?"_s, {slipId});
    db.exec(u"DELETE FROM CEKBORDRO WHERE CEKBORDROID=?"_s, {slipId});
    tx.commit();
}

void DeleteLine(SqlConnection &db, qint64 lineId)
{
    DbTransaction tx(db);
    QSqlQuery q = db.exec(u"SELECT L.CEKID, L.CEKBORDROID, B.TIP FROM CEKISL L "
                          "JOIN CEKBORDRO B ON B.CEKBORDROID = L.CEKBORDROID "
                          "WHERE L.CEKISLID=?"_s,
                          {lineId});
    // The inner join also ends here for a line whose slip head is gone; nothing is changed then.
    if (!q.next())
        return;
    const qint64 cekId = q.value(0).toLongLong();
    const qint64 slipId = q.value(1).toLongLong();
    const QString kind = KindOfStoredTip(q.value(2).toString());
    // Only this line's cheque is tested, while LaterSlipOf looks at the whole slip: other cheques
    // of the slip may have moved on without blocking this line.
    q = db.exec(u"SELECT CB.CEKBORDROID, CB.ENO FROM CEKISL CI "
                "JOIN CEKBORDRO CB ON CB.CEKBORDROID = CI.CEKBORDROID "
                "WHERE CI.CEKID=? AND CI.CEKBORDROID>? ORDER BY CB.CEKBORDROID"_s,
                {cekId, slipId});
    if (q.next())
        throw DbError(LaterSlipRefusal(q.value(0).toLongLong(), q.value(1).toString().trimmed()));
    if (kind == "GIRIS"_L1)
        PlanRows::Delete(db, PlanRows::Owner::Cheque, cekId);
    else
        db.exec(u"UPDATE CEK SET DURUM=? WHERE CEKID=?"_s,
                {kind == "ODEME"_L1 ? u"CIRO"_s : u"PORTFOY"_s, cekId});
    db.exec(u"DELETE FROM CEKISL WHERE CEKISLID=?"_s, {lineId});
    tx.commit();
}

QList<qint64> CopyCheque(SqlConnection &db, qint64 slipId, qint64 cekId, qint64 slipCariId,
                         int count)
{
    const Cheque source = readCheque(db, cekId);
    bool whole = false;
    // Number 00120 is read as 120, so its copies become 121, 122 and so on; A120 or an empty
    // number is refused.
    const qint64 number = source.cekNo.trimmed().toLongLong(&whole);
    if (!whole)
        throw DbError(u"Çek/Senet numarası (%1) tam sayı olmadığı için çoğaltılamaz."_s.arg(
            source.cekNo.trimmed()));
    QStringList rest;
    // The column list comes from the schema, so a column added to CEK there is copied too. The
    // three left out get values of their own in each copy.
    if (const TableDef *t = SchemaRegistry::instance().table(u"CEK"_s))
        for (const ColumnDef &c : t->columns)
            if (c.name != "CEKID"_L1 && c.name != "VADE"_L1 && c.name != "CEKNO"_L1)
                rest << c.name;
    const QString columns = rest.join(u", "_s);
    QList<qint64> made;
    DbTransaction tx(db);
    // Months are counted from the source, not from the previous copy, so a day shortened in one
    // month comes back in the next: with a source due on 31 January, the second copy is due on 31
    // March. A count below 1 makes no copies.
    for (int n = 1; n <= count; ++n) {
        const qint64 id = draw(db, u"CEK"_s);
        // The copy's number is a plain integer: leading zeros of the source are dropped.
        db.exec(u"INSERT INTO CEK (CEKID, VADE, CEKNO, %1) SELECT ?, ?, ?, %1 FROM CEK "
                "WHERE CEKID=?"_s.arg(columns),
                {id, TFSDM::AddMonthsClamped(n, source.vade), QString::number(number + n), cekId});
        AddLine(db, slipId, id);
        // The copy is read back so that its plan row carries the new number and due date, not the
        // source's.
        PlanRows::Save(db, PlanRows::Owner::Cheque, id, PlanRowOf(readCheque(db, id), slipCariId));
        made << id;
    }
    tx.commit();
    return made;
}

void AddLine(SqlConnection &db, qint64 slipId, qint64 cekId)
{
    // The values follow the column order, cheque before slip, the reverse of the parameters. DURUM
    // is not touched here; SetStates does that.
    db.exec(u"INSERT INTO CEKISL (CEKID, CEKBORDROID, CEKISLID) VALUES (?,?,?)"_s,
            {cekId, slipId, draw(db, u"CEKISL"_s)});
}

} // namespace ChequeRules
