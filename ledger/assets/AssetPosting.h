#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

class VoucherWriter;

// The postings of the fixed-asset register into accounting vouchers, for the logged-in
// user's branch and its own accounts: purchases, a month's depreciation, transfers, returns
// and sales, the hand marks and the undo of a month. Each voucher is written through the
// voucher writer, its lines by one INSERT ... SELECT over VW_DEMIRBAS, with the marks and
// register changes in the same transaction. Refusals are thrown as DbError.
class AssetPosting
{
public:
    enum class Kind { Purchase, Depreciation, Transfer, Return, Sale };

    AssetPosting();

    // The settings section of the branch's posting accounts and passwords.
    static QString SettingsSection(const QString &branch);
    static QString IntegrationCode(Kind kind);
    static QString VoucherDescription(Kind kind);
    // The mark column of a month, MUH1 .. MUH12.
    static QString MonthMark(int month);

    // The checks of a posting before anything is written, in the system's order.
    void Validate(Kind kind, const QList<qint64> &cards);
    // Posts the selected cards (the current list row first among equals for a purchase:
    // its invoice date dates the voucher); `month` names the depreciation month. Asks the
    // question of the kind first. Returns the counters of the vouchers written, in order; a
    // run ended on the way keeps the vouchers written before.
    QList<qint64> Post(Kind kind, const QList<qint64> &cards, qint64 current, int month = 0);
    // Undoes the depreciation posting of a month: every card carrying its mark gives back
    // what that posting added. Asks the question and the password itself.
    bool UndoMonth(int month);
    // Sets or removes the posted mark of the cards by hand, behind its password.
    bool SetMarks(const QList<qint64> &cards, bool posted);

    // The account id of a code among the branch's accounts; 0 when there is none.
    qint64 AccountId(const QString &code);

private:
    QString setting(const QString &key, const QString &def);
    bool passwordMatches(const QString &key, const QString &caption);
    qint64 postVoucher(Kind kind, const QDate &date, const QList<qint64> &cards, qint64 current,
                       int month);
    QString purchaseLines(const QString &counter, const QString &ids, qint64 current);
    QString cardLines(Kind kind, const QString &counter, const QString &ids);
    void depreciationStatements(VoucherWriter &writer, const QString &counter, int month,
                                qint64 current);
    QString vatAccountCase(const QString &prefix);

    QString m_branch;
    QHash<int, qint64> m_vat, m_returnVat; // by rate
    qint64 m_gain = 0, m_loss = 0, m_branches = 0;
};
