#pragma once
#include <functional>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include "data/TDDSet.h"
#include "data/TSarvonaDB.h"
#include "dm/CompanyContext.h"

class TFSDM;

using namespace Qt::StringLiterals;

// One voucher line as SnapshotVoucherLines keeps it.
struct VoucherLineRecord
{
    QString Description;       // up to 50 characters
    QString CostCentre;        // up to 40
    QString SpecialCode;       // up to 15
    double Amount = 0;         // BORC - ALACAK
    double Rate = 0;           // KUR
    double CurrencyAmount = 0; // DBORC - DALACAK
    double Quantity = 0;       // MBORC - MALACAK
    QString AccountCode;       // up to 40; the snapshot leaves it empty
};

// The main data module: created after the shared data module when a company database was
// chosen, freed at exit. It holds the datasets that the ledger, commercial and integration
// windows share and the ledger helpers. Every dataset works on the shared module's connection
// unless said otherwise; none is open at start. It works in the company of the shared
// module it is given (the program's own when none is named). One instance, reached through FDM.
//
// The voucher pair tFis (heads, FIS) and tFisSatir (lines, the view OMK_HESAPISL) gives a new
// head its kind, COUNTER, date and number and totals it from its lines. No window or posting
// of the programs writes through it: the voucher window keeps datasets of its own, and
// postings, closings and the voucher copy write through the voucher writer
// (dm/VoucherWriter.h).
class TFDM : public QObject
{
    Q_OBJECT
public:
    // The stored fields of a voucher line as every voucher-line dataset declares them.
    static void AddVoucherLineFields(TDDSet &lines);

    // On the running program's shared module (FSDM).
    explicit TFDM(QObject *parent = nullptr);
    explicit TFDM(TFSDM &sdm, QObject *parent = nullptr);
    ~TFDM() override;

    // The company the module works in.
    TFSDM &Sdm() const { return m_sdm; }
    CompanyContext Company() const;

    // --- globals of the module
    static inline int MainWarehouseId = 0; // set by the default-data seeding
    static inline QVector<VoucherLineRecord> VoucherLineSnapshot;
    static inline QString LastLineDescription; // description of the last posted line

    // Connection to the hotel database; its before-connect handler takes the connection
    // from the setting "Otel"/"Connection String". Nothing here connects it.
    TSarvonaDB DBOTEL;

    // --- datasets
    TDDSet tFis, tFisSatir;
    TDDSet tUCHESAP, tUcHesapEnt, tUchesap1, tUchesap2, tUchesap3;
    TDDSet tHsp, tHspIsl, tHesap, tHLbyName;
    TDDSet tMTbl, tMTblStr;
    TDDSet tCekSenet, tCEKBORDRO;
    TDDSet tSicil, tYakinlar, tBorcIsl, tDeptL;
    TDDSet tDoviz;
    TDDSet tSTOK, TSTOKL, TSTOKGRUP, TSDEPO, tdepo;
    TDDSet tDEPOZITK, TDEPOZIT;
    TDDSet TSUBE;
    TDDSet tMasmer, qMasmerAytoplam, qHesapIslByMasmer;
    TDDSet tSATIST, tBAYI, qSubeBilgi;
    TDDSet tkontrol; // on the integration connection (ConnectIntegrationDb)
    TDDSet q;        // on DBOTEL

    // The parameter COUNTER of tFisSatir's condition "FISCOUNTER = :COUNTER", read when the
    // lines open. Null: the COUNTER of tFis's current head.
    QVariant tFisSatirCOUNTER;

    // --- dataset handlers
    void tFisNewRecord(TDDSet &dataSet);
    void tFisBeforePost(TDDSet &dataSet);
    void tFisCalcFields(TDDSet &dataSet);
    void tFisSatirNewRecord(TDDSet &dataSet);
    void tFisSatirBeforePost(TDDSet &dataSet);
    void tFisSatirAfterPost(TDDSet &dataSet);
    void tFisSatirAfterDelete(TDDSet &dataSet);
    void tFisSatirAfterScroll(TDDSet &dataSet);
    void tFisSatirCalcFields(TDDSet &dataSet);
    void tMTblStrNewRecord(TDDSet &dataSet);
    void tCekSenetNewRecord(TDDSet &dataSet);
    void qMasmerAytoplamCalcFields(TDDSet &dataSet);
    void qMasmerAytoplamBeforeOpen(TDDSet &dataSet);
    void qHesapIslByMasmerBeforeOpen(TDDSet &dataSet);
    // The dates of qHesapIslByMasmer's own statement; no window of the program that uses it
    // sets them, so they stay at the zero date.
    QDate MasmerFrom{1899, 12, 30}, MasmerTo{1899, 12, 30};
    void DBOTELBeforeConnect(TSarvonaDB &connection);

    // --- vouchers
    // Sets the totals of tFis's current head from its stored lines; leaves the head in edit
    // state without posting it.
    void SumVoucherLines();
    // "Bu hesap için döviz girişi zorunludur." for a line on an account kept in currency
    // without a currency amount, when "Fis Girisi"/"Dovizli hesaplara Döviz Girisi Zorunlu"
    // is "1" (the default).
    void CheckLineCurrency(qint64 hesapId, double currencyDebit, double currencyCredit);
    void SnapshotVoucherLines();
    // The next number of a voucher kind within the user's branch scope, zero-padded to
    // "MuhFisi"/"Otomatik FisNo  Rakam Sayısı" digits.
    QString NextFisNo(const QString &kind);
    // The number of a new "MAHSUP" head, as the program's profile numbers one.
    QString NextMahsupFisNo();
    // The voucher of one current-account movement (a row carrying CARIISLID, ISLTUR,
    // ACIKLAMA, CARIID and CARIID2). With `replace` the voucher this routine wrote earlier for
    // the same movement goes first. Always false; failures are thrown, and leave the earlier
    // voucher as it was.
    bool PostCariIslemToLedger(TDDSet &row, bool replace);

    // --- open items and accounts
    // Marks how much of each item line of the accounts under `prefix` is closed by the
    // account's payments up to `cutOff`, oldest item first (mode "BORC KAPATMA": credits are
    // the items). With `currency`, accounts that have a currency are matched in their currency
    // and in due-date order.
    void CloseOpenItemsFifo(const QString &mode, const QString &prefix, bool currency,
                            const QDate &cutOff);
    // The code after the highest code under `prefix` ("120.01.005" gives "120.01.6"); the
    // highest code itself when its last part is not a number; empty when there is none.
    QString NextAccountCode(const QString &prefix);
    // -1 for a one-character code, -2 for two characters, else 1 + the number of dots.
    static int AccountCodeLevel(const QString &code);
    // SEVIYE and KEBIR of every account anew.
    void RebuildAccountLevels();
    bool HesapIdByCode(const QString &code, qint64 &id);

    // --- current accounts
    // Local amounts of a movement row from its currency amounts at the day's rate.
    void ConvertCurrencyToLocal(TDDSet &row);
    // Rebuilds the counterparty's brought-forward row ('XDEVIRDEN GELENX') for `start`.
    void CarryForwardCariBalances(qint64 cariId, const QDate &start);
    // Opens the document behind a movement: the invoice ("FATURA"), the cheque slip ("CEK") or
    // the transaction dialog (id -1: a new movement). True after an invoice or slip was shown,
    // and for a movement when the dialog was saved.
    bool ShowCariIslemSource(qint64 id, const QString &kind);

    // --- other databases
    void ConnectIntegrationDb(TSarvonaDB &connection, const QString &databaseName);
    void ChooseIntegrationDb(TSarvonaDB &connection);
    void ConnectPersonnelIntegrationDb(TSarvonaDB &connection, const QString &databaseName);

    // --- small services
    // A "SILME" row in LOG with every field of the dataset's current record (never SIFRESI).
    static void LogRecordDeletion(TFSDM &sdm, TDDSet &grid);
    void LogRecordDeletion(TDDSet &grid) { LogRecordDeletion(m_sdm, grid); }
    void EnsureCalendarDays(const QDate &start, const QDate &end);

    // The currency (DOVTURU) of an end account; empty for lira accounts and unknown ids.
    QString AccountCurrency(qint64 hesapId);
    void ForgetAccountCurrencies() { m_accountCurrency.clear(); }

private:
    TFSDM &m_sdm;

    void connectIntegration(TSarvonaDB &connection, const QString &databaseName,
                            const QString &section, const QString &failureText);

    QHash<qint64, QString> m_accountCurrency;
};

// The main data module of the running program (null before it is created).
extern TFDM *FDM;
