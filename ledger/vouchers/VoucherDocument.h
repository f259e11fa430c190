#pragma once
#include <functional>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "dm/CompanyContext.h"

class TDDSet;

// The save of an accounting voucher apart from the window that edits it: the head (FIS) and
// its lines (OMK_HESAPISL) as two datasets, checked and written in the company it is given.
// From the number check to the COMMIT the numbering of every workstation waits, so that no
// two vouchers of a branch leave with one number; the refusals keep their order: the head's
// required fields and rules, the lines', the balance, the number's, the period, the journal.
class VoucherDocument
{
public:
    static const QString kOutsidePeriod;
    static const QString kUnbalanced;
    static const QString kLockedChange;
    // "<date> tarihine fiş girişi yapılamaz." with the last journal-numbered day.
    static QString JournalRefusal(const QDate &date, const QDate &lastJournal);

    // What only the editor of the voucher knows.
    struct Editor
    {
        // The head's own field rules; throws their refusal.
        std::function<void()> checkHead;
        // Writes the head and its lines into the save's transaction (the editor's record
        // save); false when it did not save them.
        std::function<bool()> write;
        // An account of the lines as the locks name it (code and name); read from the chart
        // when not given.
        std::function<QString(qint64 hesapId)> accountText;
    };

    VoucherDocument(TDDSet &head, TDDSet &lines, const CompanyContext &company);

    // Saves the voucher: `newVoucher` for one never saved (numbered again whatever it holds).
    // Throws DbError with the first refusal before anything is written. False when the editor
    // did not write, or when the COMMIT was refused: then *refused holds the text to show, the
    // head is back in editing with every line kept, and a next save sends it all again.
    bool Save(bool newVoucher, const Editor &editor, QString *refused);

    // The sums of the lines' BORC and ALACAK, the line being edited with its typed amounts.
    static void SumLines(TDDSet &lines, double &debit, double &credit);
    // TAHSIL and TEDIYE lines are kept to the cash accounts outside the head office's branch.
    static bool CashRuleApplies(const CompanyContext &company);

private:
    QString accountText(const Editor &editor, qint64 hesapId);
    QStringList accounts(const Editor &editor);
    void checkLines(const Editor &editor, const QSet<QString> &locked);
    void total();

    TDDSet &m_head;
    TDDSet &m_lines;
    CompanyContext m_company;
    QHash<qint64, QString> m_accountTexts;
};
