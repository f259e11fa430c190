#pragma once
#include <functional>
#include <QDate>
#include <QString>

#include "frame/PostingContext.h"

class TFDMEnt;

// The settings the night-report window loads when it is made and after "Parametreler".
struct NightReportSettings
{
    bool rateMultiplierShown = false; // "Kur Carpani Kullan"
    QString rateText = u"1"_s;        // "Kur"
    bool revenueInCurrency = false;   // "Gelirler Doviz Hesaplara Isleniyor"
    QString boardDepartment;          // "Pan Departmani"
    double boardFoodRatio = 0;        // "Pansiyon Yiyecek Orani"
    bool splitBoard = false;          // "Oda Gelirlerini Entegrede Pansiyonu Ayir"
    QString roomDepartment = u"01"_s; // "Oda Departman Kodu"
    double boardFoodShare = 40;       // percent of the room's other revenue
    double boardDrinkShare = 20;
    double boardOtherShare = 0;
    QString boardFoodAccount, boardDrinkAccount, boardOtherAccount;
};

// The night report of one day (the department day totals DEPISL of the hotel database) as
// one "MAHSUP" voucher of the company: collections on the debit side, food, drink and other
// revenue net of VAT on the credit side, the VAT on one account and the difference on the
// front-office control account. One voucher per day and branch, tagged branch + " OBGeceEnt"
// (the revenue-group night posting tags its vouchers alike).
class NightReportPosting
{
public:
    static inline const QString SectionName = u"Onburo Gece Entegrasyonu"_s;
    static inline const QString Tag = u" OBGeceEnt"_s;

    NightReportPosting(const PostingContext &context, TFDMEnt &source);

    // Reads the window's settings and hands the board values to the data module.
    void LoadSettings();
    const NightReportSettings &settings() const { return m_settings; }

    // The rate multiplier of a run: the typed number while the multiplier is shown, else 1;
    // a text that is no number counts as 1.
    double multiplier(const QString &typed) const;

    // The COUNTER of the day's posted voucher; 0 when the day is not posted.
    qint64 PostedVoucher(const QDate &day) const;

    // Writes the day's voucher in one transaction and returns its COUNTER; 0 when the day
    // gave no line (nothing is written). A failure leaves nothing of the voucher and throws
    // DbError with the text the user is shown. `progress` is told each line's text.
    qint64 Post(const QDate &day, double multiplier,
                const std::function<void(const QString &)> &progress = {});

private:
    const PostingContext &m_context;
    TFDMEnt &m_source;
    NightReportSettings m_settings;
};
