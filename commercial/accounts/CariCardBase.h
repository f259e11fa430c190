#pragma once
#include <QSet>

#include "data/TDDSet.h"
#include "dm/CariBalance.h"
#include "forms/TFStdOMK.h"

// What the four account-card windows (counterparties, cash boxes, banks, income and expense
// cards) share on top of the account-card base: the OMK_CARI rows of their kinds with the
// balances BAKIYE and DBAKIYE of the rows shown, the statement page over CARIISLEM with its
// brought-forward row when "DEVIR"/"Devir Islemi Ekle" is "1", movements added and opened
// through the transaction dialog, and the refusal to delete a card that movements name.
class CariCardBase : public TFStdOMK
{
    Q_OBJECT
public:
    CariCardBase(const QString &componentName, const QString &caption, const QString &kindFilter,
                 const QString &order, bool withBalances);

    TDDSet *qHareket = nullptr;
    QPushButton *BtnCariIslem = nullptr; // "&Cari İşlem" on the record page, when offered

    // The card the list stands on (0 when none).
    qint64 CurrentCariId() const;
    // The statement of the card for the range and branch picked.
    void DetayGoster() override;
    void BtnDetayClick() override;
    void KayitSil() override;
    // "&Ekle" of the statement page: a new movement through the dialog.
    void NewMovement();
    // "&Yenile" and double-click: the document behind the statement row.
    void OpenMovementSource();
    // The brought-forward rows this window wrote, removed again.
    void RemoveCarriedRows();
    void BitBtn1Click();

    bool CarryForward = false; // "DEVIR"/"Devir Islemi Ekle"
    // The refusal of a delete while movements name the card; empty: no guard.
    QString MovementGuardText;
    // Cards with a negative id are the fixed ones of the system and never deleted.
    bool FixedCardsKept = false;

protected:
    // Called after the statement was read.
    virtual void StatementRead() {}
    void closeEvent(QCloseEvent *event) override;
    QPushButton *addButton(QWidget *parent, const char *name, const QString &caption);
    // A record page of captioned editors over the list's fields ("EUnvani", "UNVANI",
    // "Kasa Adı"...), the ledger account picked from `accountSql`, and the "&Cari İşlem"
    // button when asked; returns the page's grid for more rows.
    struct Editor
    {
        const char *name, *field, *caption;
    };
    class QGridLayout *buildSimpleCard(const QVector<Editor> &editors, const QString &accountSql,
                                       bool movementButton);
    // The editor of the card's title (the first one), focused on the record page.
    QWidget *TitleEditor = nullptr;
    void PCChange() override;

private:
    void calcBalances(TDDSet &d);
    // The sums of the rows [first, last] of a fetch, read in one statement for calcBalances.
    void readBalances(TDDSet &d, int first, int last);
    QHash<qint64, CariBalance::Sums> m_blockBalances;
    QSet<qint64> m_carried;
};

// The SELECT of a ledger-account lookup: HESAPID and "KODU ACIKLAMA" as HADI.
QString AccountLookupSql(const QString &where, const QString &order = u"KODU"_s);
