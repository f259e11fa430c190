/*
 * Holds the phone book's work on REHBER and its list files, with no window involved. The list
 * files are read from the program folder and created from built-in entries when they cannot be
 * read. Contacts come in either in bulk from the CARI cards or singly from a caller, and a
 * caller's number is looked up by name and firm. Refusals are thrown as DbError with the text for
 * the user, so callers need to catch them.
 */
#include "PhoneBook.h"

#include <QFile>
#include <QSqlQuery>

#include "TFSDM.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "fs/ProgramFolder.h"
#include "text/TextFile.h"

using namespace Qt::StringLiterals;

namespace PhoneBook {

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QStringList &BuiltInGroups()
{
    static const QStringList groups{u"VIP"_s,        u"TOP VIP"_s,  u"BASIN"_s,   u"PROTOKOL"_s,
                                    u"YURTDISI"_s,   u"YONETICI"_s, u"BLACK"_s,   u"SAHIBI"_s,
                                    u"ÖĞRENCİ"_s,    u"ÖĞRETMEN"_s, u"İŞADAMI"_s, u"MÜHENDİS"_s,
                                    u"AKADEMISYEN"_s};
    return groups;
}

const QStringList &BuiltInSexes()
{
    static const QStringList sexes{u"Bay"_s, u"Bayan"_s};
    return sexes;
}

// A file that is readable but holds only blank lines gives an empty list and is not rewritten.
// When the file is created, "Bay" and "Bayan" become two UTF-8 lines, each ended by a carriage
// return and line feed. If writing fails too, the built-in list is still returned.
QStringList ReadListFile(const QString &fileName, const QStringList &builtIn)
{
    const QString path = ProgramFolder::resolve(fileName);
    if (const auto lines = TextFile::readLines(path)) {
        QStringList entries;
        for (const QString &l : *lines)
            if (!l.trimmed().isEmpty())
                entries << l.trimmed();
        return entries;
    }
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write((builtIn.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
    return builtIn;
}

int CopyCounterpartyCards(SqlConnection &db)
{
    // Matched by the name as the book keeps it: a title longer than the column is compared
    // cut, so that a second copy finds it. NOT EXISTS, not NOT IN: one contact without a name
    // would make NOT IN match nothing.
    const QString name = u"SUBSTR(C.UNVANI,1,50)"_s;
    // One statement does the whole copy. Each text is cut on the way in, for example the first
    // address to 55 characters, and STATUSU goes into the third address field.
    QSqlQuery q = db.exec(
        u"INSERT INTO REHBER (ADISOYADI,ISADRES,ISADRES2,EMAIL,CEPTEL,ISFAXNO,ISTEL,ISTEL2,"
        "GRUBU,ISADRES3) SELECT "_s +
        name +
        u",SUBSTR(C.ADRES1,1,55),SUBSTR(C.ADRES2,1,40),SUBSTR(C.EMAIL,1,50),"
        "SUBSTR(C.GSM,1,14),SUBSTR(C.FAX,1,14),SUBSTR(C.TEL1,1,20),SUBSTR(C.TEL2,1,14),"
        "SUBSTR(C.GRUBU,1,10),SUBSTR(C.STATUSU,1,20) FROM CARI C WHERE C.UNVANI IS NOT NULL "
        "AND C.UNVANI<>'' AND NOT EXISTS (SELECT 1 FROM REHBER R WHERE R.ADISOYADI="_s +
        name + u")"_s);
    return q.numRowsAffected();
}

// Addresses " a ", "" and "b" give "a;b;", with the separator after the last one too; no addresses
// give an empty string.
QString MailList(const QStringList &addresses)
{
    QString out;
    for (const QString &a : addresses)
        if (!a.trimmed().isEmpty())
            out += a.trimmed() + u';';
    return out;
}

void AddCallerToBook(SqlConnection &db, const QString &caller, const QString &number,
                     const QString &firm)
{
    if (caller.trimmed().isEmpty())
        throw DbError(u"Arayan Dolu Değil, Rehbere Eklenemez"_s);
    if (number.trimmed().isEmpty())
        throw DbError(u"TEL No Dolu  Değil, Rehbere Eklenemez"_s);
    // All three values have to match for a refusal, so the same caller with another number is
    // entered as a further contact. The firm may be empty, unlike the caller and the number.
    const QVariant found =
        db.scalar(u"SELECT COUNT(*) FROM REHBER WHERE ADISOYADI=? AND FIRMA=? AND ISTEL=?"_s,
                  {caller, firm, number});
    if (found.toInt() > 0)
        throw DbError(u"Bu Kayıt Zaten Mevcut"_s);
    db.exec(u"INSERT INTO REHBER (ADISOYADI,ISTEL,FIRMA) VALUES (?,?,?)"_s,
            {caller.left(50), number.left(20), firm.left(100)});
}

// Both the caller and the firm are required, because the contact is looked up by the two together.
QString CallerNumber(SqlConnection &db, const QString &caller, const QString &firm)
{
    if (caller.trimmed().isEmpty())
        throw DbError(u"Arayan Dolu Değil, Okunamaz"_s);
    if (firm.trimmed().isEmpty())
        throw DbError(u"Firma Dolu  Değil, Okunamaz"_s);
    QSqlQuery q = db.exec(u"SELECT ISTEL,CEPTEL,EVTEL FROM REHBER WHERE ADISOYADI="_s +
                          TFSDM::SqlQuote(caller) + u" AND FIRMA="_s + TFSDM::SqlQuote(firm));
    // Just the first matching contact is looked at.
    if (!q.next())
        throw DbError(u"Rehberde Bu Kayıt Mevcut Değil ! "_s);
    // The column order of the SELECT is the order of preference. A blank or NULL ISTEL trims to
    // nothing, so a filled CEPTEL is returned next, and EVTEL only when both are empty.
    for (int i = 0; i < 3; ++i)
        if (const QString n = q.value(i).toString().trimmed(); !n.isEmpty())
            return n;
    // Reached when the contact exists but all three numbers are empty, which gets a message
    // different from a missing contact.
    throw DbError(u"Tel Nosu Kayıtlı Değil"_s);
}

} // namespace PhoneBook
