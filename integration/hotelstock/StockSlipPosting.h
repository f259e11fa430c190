#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include "StockPostingRules.h"
#include "frame/PostingContext.h"
#include "frame/PostingRun.h"
#include "frame/PostingSteps.h"

class SqlConnection;

// A stock slip (STOKFIS, or the archive SFISARV) as the posting reads it.
struct StockSlip
{
    qint64 counter = 0;
    QDate date;
    QString kind; // ISLEMTURU
    QString no;
    QString receiving, issuing, supplier; // GDEPO, CDEPO, SATICI
    double total = 0, vat = 0, extra = 0, discount = 0, rebate = 0;
    QString specialCode1, branchText; // OZELKOD1 and the special code holding the branch
    bool posted = false;              // MUHASEBE 'M'

    // Gross total: TOPLAM + KDV + EKTUTAR − INDTUTAR − ISKTUTAR.
    double gross() const { return total + vat + extra - discount - rebate; }
};

// The slip's supplier card (SATICI).
struct StockSupplier
{
    bool found = false;
    QString name, account;
    int days = 0; // VADE
};

// The hotel's stock slips as "MAHSUP" vouchers of the company: purchases ("ALIS") and returns
// ("IADE") by stock group, VAT rate and supplier, issues ("CIKIS") and transfers between
// stores ("TRANSFER") by stock group and store. A run posts each slip into a voucher of its
// own, or all of them into one voucher (one-voucher mode); a slip that fails leaves nothing
// of itself and the run goes on. Each posted slip is marked in the hotel database with the
// voucher's COUNTER after the company kept the slip with its voucher (PostingRun).
class StockSlipPosting
{
public:
    StockSlipPosting(const PostingContext &context, SqlConnection &hotel);
    ~StockSlipPosting();

    // The settings read when the window is made (again after "Parametreler").
    void LoadSettings();
    const StockPostingSettings &settings() const { return m_settings; }

    // Archive switch: slips from SFISARV with their lines in STOKARSV.
    void setArchive(bool archive) { m_archive = archive; }
    QString slipTable() const { return m_archive ? u"SFISARV"_s : u"STOKFIS"_s; }
    QString lineTable() const { return m_archive ? u"STOKARSV"_s : u"STOKISL"_s; }

    StockSlip Read(qint64 slipCounter) const;
    // The branch a slip's voucher is written for.
    QString BranchOf(const StockSlip &slip) const;

    // Starts a run. In one-voucher mode the whole run is one transaction of the company, its
    // slips marked together once it is in.
    void BeginRun(bool oneVoucher);
    // Posts one slip and returns its voucher's COUNTER; 0 when the slip was posted before
    // (nothing happens, or only its missing mark is written). A failure throws DbError with the text the user is shown; the
    // slip's part of the voucher is gone and the slip stays unmarked. `progress` is told
    // what is being posted.
    qint64 Post(qint64 slipCounter, const std::function<void(const QString &)> &progress = {});
    // Ends the run: the shared voucher takes the title of the last slip's kind and the run
    // is committed. Returns the shared voucher's COUNTER (0 when none came into being).
    qint64 EndRun();
    // The slips of the run the company held already: marked again, not posted.
    int Remarked() const { return m_run.remarked(); }

    // Checks of a run before anything is posted, over the selected slips in order: every
    // date within the working period ("Çalışma Dönemi Haricinde Fiş Girişi Yapılamaz."), and
    // when a special code holds the branch, each slip's branch known to the company and in
    // one-voucher mode the same for all. Throw DbError with the user's message.
    void CheckPeriod(const QList<StockSlip> &slips) const;
    void CheckBranchCodes(const QList<StockSlip> &slips, bool oneVoucher) const;

    // The voucher of a posted slip for "Muhasebe Fişi"; DbError with the user's message when
    // the slip has none.
    qint64 VoucherOf(qint64 slipCounter) const;

    // The check of a kind ("ALIS", "IADE", "CIKIS", "TRANSFER"): each posted slip of the kind
    // against the lines of its voucher, the findings written into the kind's report. Returns
    // the number of slips checked; `step` is told after each.
    int Check(const QString &kind, const std::function<void(int done, int total)> &step = {});
    // The report a kind's check writes ("ALISEntegre" + branch + ".Txt", ...).
    CheckReport Report(const QString &kind) const;

    // The title of the shared voucher of a run whose last slip was of `kind`; empty for an
    // unknown kind.
    static QString RunTitle(const QString &kind);
    // The tag of a kind's vouchers (" EntSatAl", ...); " EntSARVONA" for an unknown kind.
    static QString KindTag(const QString &kind);

private:
    const PostingContext &m_context;
    SqlConnection &m_hotel;
    StockPostingSettings m_settings;
    bool m_archive = false;
    QString m_lastKind;
    PostingRun m_run;
    // Within a run each account code and each supplier is looked up once for all its slips.
    std::optional<AccountResolver> m_accounts;
    std::optional<QHash<QString, StockSupplier>> m_suppliers;
    StockSupplier supplierOf(const QString &code);
};
