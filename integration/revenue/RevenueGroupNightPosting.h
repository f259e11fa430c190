#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include "frame/PostingContext.h"

class SqlConnection;

// The settings the window reads when it is shown.
struct RevenueGroupNightSettings
{
    QString hotelDatabase = u"SARVONA"_s; // "HOTEL VERITABANI ADI"
    QString differenceAccount;            // "Onburo Kontrol Hesabi FARK"
    QString differenceText;               // "Onburo Kontrol Hesabi Aciklamasi"
    QString roomDepartment = u"01"_s;     // "Oda Departman Kodu"
    QString roomGroup = u"10"_s;          // "Oda Gelir Grup Kodu"
    bool returnsAsCredit = false;         // "Iadeleri Gelirden Dus"
};

// One valued piece of the day's folio: an account (0 when the mapping names none), the
// department and group it comes from, its line text, cost centre and amounts.
struct RevenueEntry
{
    qint64 account = 0;
    QString department, group, text;
    qint64 costCentre = 0;
    double debit = 0, credit = 0;
};

// A row of the listing or of the voucher's lines: the entries of one account (and, for the
// lines, one text and cost centre) summed.
struct RevenueTotal
{
    qint64 account = 0;
    QString code, name, text;
    qint64 costCentre = 0;
    double debit = 0, credit = 0;
};

// The night's folio revenue of the hotel (ALLFOLYO) valued per department, revenue group and
// board type through the branch's mapping (DEPGGMUH, PANDEPTGG) and the hotel's revenue
// groups, as one "MAHSUP" voucher a day tagged branch + " OBGeceEnt", the tag of the older
// night posting: a day is posted once by either. The folio is read on the hotel's connection,
// the mapping and the chart on the company's, and the two met here.
class RevenueGroupNightPosting
{
public:
    static inline const QString SectionName = u"Onburo Gece Entegrasyonu GG"_s;

    RevenueGroupNightPosting(const PostingContext &context, SqlConnection &hotel);

    void LoadSettings();
    const RevenueGroupNightSettings &settings() const { return m_settings; }
    // The checks of the window's opening: the hotel database, the room department and group,
    // the difference account set. DbError with the message when one fails.
    void CheckStart() const;

    // Per account, in account order; groups summing to nothing are left out.
    QList<RevenueTotal> Listing(const QDate &day) const;
    // Per account, text and cost centre: the voucher's lines before the difference line.
    QList<RevenueTotal> Lines(const QDate &day) const;
    // Per department, group and account, for the detail page.
    QList<RevenueTotal> Detail(const QDate &day) const;

    // The COUNTER of the day's posted voucher (of either night posting); 0 when none.
    qint64 PostedVoucher(const QDate &day) const;
    // Checks the accounts and writes the day's voucher in one transaction; its COUNTER. A
    // refusal or failure throws DbError with the user's text and leaves nothing.
    qint64 Post(const QDate &day);

private:
    enum class By { Account, Line, Detail };
    using Chart = QHash<qint64, std::pair<QString, QString>>; // HESAPID: KODU, ACIKLAMA
    // The day's entries for the listing and for the voucher's lines, the chart rows of their
    // accounts and the difference account's HESAPID (null when the chart has none), from one
    // read of the hotel and one of the company.
    struct Valued
    {
        QList<RevenueEntry> listed, written;
        Chart chart;
        QVariant difference;
    };
    Valued entries(const QDate &day) const;
    QList<RevenueTotal> totals(const QList<RevenueEntry> &entries, const Chart &chart, By by) const;

    const PostingContext &m_context;
    SqlConnection &m_hotel;
    RevenueGroupNightSettings m_settings;
};
