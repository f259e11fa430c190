// The voucher window's lines: field rules, the checks before a line is posted and before the
// voucher is saved, the line tools of the function keys, favourite descriptions and the
// balance of the line's account.
#include "TFMUHFIS.h"
#include "VoucherDocument.h"

#include <cmath>

#include <QAction>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QToolBar>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "chart/AccountBalances.h"
#include "locks/Locks.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "VoucherLinesModel.h"
#include "dbcontrols/TDBComboBox.h"
#include "db/Schema.h"
#include "forms/FormActions.h"
#include "forms/FormRegistry.h"
#include "fs/ProgramFolder.h"
#include "grid/GridView.h"
#include "text/TextFile.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

// The rules test computed amounts against stored ones for equality, so an amount worked out here
// must take the program's own rounding, or two equal figures would count as different.
double roundAmount(double amount)
{
    return FSDM->RoundAmount(amount);
}

const QString kNegative = u"Eksi Değer Girilemez"_s;

// A button of the line tool bar: its caption (the key) and under it, in a smaller letter,
// what it does, so that the bar reads without tool tips.
class LineToolButton : public QToolButton
{
public:
    // Pressed by its function key or the mouse: it takes no focus, so Tab from the head goes
    // on to the lines.
    LineToolButton(QString name, QWidget *parent) : QToolButton(parent), m_name(std::move(name))
    {
        setFocusPolicy(Qt::NoFocus);
    }

    // The button is as wide as the wider of its key and its wrapped description, and as tall as
    // both together. The 8 and 6 added are the margins paintEvent takes off again, 4 at either
    // side and 3 above and below; change them together.
    QSize sizeHint() const override
    {
        const QFontMetrics small(nameFont());
        // The height of 1000 only gives the wrapped text room: what counts is the rectangle it
        // really fills, so a long description makes the button taller instead of being cut.
        const QRect name = small.boundingRect(QRect(0, 0, kNameWidth, 1000),
                                              Qt::AlignHCenter | Qt::TextWordWrap, m_name);
        return {qMax(fontMetrics().horizontalAdvance(text()), name.width()) + 8,
                fontMetrics().height() + name.height() + 6};
    }
    // With the minimum equal to the hint, a narrow window cannot have the layout squeeze the
    // description out of sight.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // The style draws only the frame and the pressed or hovered look. With the text left in,
        // it would be drawn a second time under the two texts below.
        option.text.clear();
        p.drawComplexControl(QStyle::CC_ToolButton, option);
        const QRect area = rect().adjusted(4, 3, -4, -3);
        QFont key = font();
        key.setBold(true);
        p.setFont(key);
        // The trim matters for a caption such as "F9 ", whose trailing space would otherwise push
        // the key off the centre.
        p.drawText(area, Qt::AlignHCenter | Qt::AlignTop, text().trimmed());
        p.setFont(nameFont());
        // fontMetrics() measures the button's own font, not the small one now set on the painter,
        // so the description starts one full line of the key's font lower, as sizeHint reckoned.
        p.drawText(area.adjusted(0, fontMetrics().height(), 0, 0),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_name);
    }

private:
    static constexpr int kNameWidth = 60;
    QFont nameFont() const
    {
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 0.8);
        return f;
    }
    QString m_name;
};

} // namespace

// -------------------------------------------------------------------------- accounts

void TFMUHFIS::ReadAccounts()
{
    // Everything is read afresh, so Account pointers got from AccountOf earlier must not be used
    // after this call.
    m_accounts.clear();
    m_accountByCode.clear();
    ++m_accountsVersion;
    QString sql = u"SELECT HESAPID,KODU,ACIKLAMA,DOVTURU,SKODU,MASMERID FROM [UCHESAP]"_s;
    // A user with a branch code gets the branch's accounts and those that belong to no branch,
    // whether SKODU is null or empty. A user without one gets the whole list.
    if (!FSDM->UserBranchCode.isEmpty()) {
        const QString q = TFSDM::SqlQuote(FSDM->UserBranchCode);
        sql += u" WHERE ((SKODU="_s + q + u") OR (SKODU IS NULL) OR (SKODU=''))"_s;
    }
    sql += u" ORDER BY KODU "_s;
    QSqlQuery q = FSDM->DB.exec(sql);
    while (q.next()) {
        Account a;
        a.id = q.value(0).toLongLong();
        a.code = q.value(1).toString();
        a.name = q.value(2).toString();
        // Trimmed because an empty currency is what marks an account without one: a value of
        // blanks would make RateOfAccount look for a rate and the posting check ask for a currency
        // amount.
        a.currency = q.value(3).toString().trimmed();
        a.branch = q.value(4).toString();
        a.costCentre = q.value(5).toLongLong();
        m_accounts.insert(a.id, a);
        m_accountByCode.insert(a.code, a.id);
    }
    readCostCentres();
}

void TFMUHFIS::readCostCentres()
{
    m_costCentres.clear();
    // A database whose schema has no MASMER table is accepted: the map stays empty and the lines
    // show no cost centre name.
    if (SchemaRegistry::instance().table(u"MASMER"_s)) {
        QSqlQuery c = FSDM->DB.exec(u"SELECT MASMERID,ACIKLAMA FROM [MASMER]"_s);
        while (c.next())
            m_costCentres.insert(c.value(0).toLongLong(), c.value(1).toString());
    }
}

// Gives the account from the loaded list, or reads it from the chart once and keeps it. Null means
// id 0 or an id the chart does not have. The pointer leads into m_accounts, so use it at once and
// do not store it.
const TFMUHFIS::Account *TFMUHFIS::AccountOf(qint64 hesapId) const
{
    auto it = m_accounts.constFind(hesapId);
    if (it == m_accounts.constEnd() && hesapId != 0) {
        // An account outside the branch's list (the VAT account of a split, one opened since)
        // is read from the chart itself.
        QSqlQuery q =
            FSDM->DB.exec(u"SELECT HESAPID,KODU,ACIKLAMA,DOVTURU,SKODU,MASMERID FROM HESAP "
                          "WHERE HESAPID="_s +
                          QString::number(hesapId));
        // A missing account is not remembered, so each further call for the same id asks the
        // database again.
        if (!q.next())
            return nullptr;
        Account a;
        a.id = hesapId;
        a.code = q.value(1).toString();
        a.name = q.value(2).toString();
        a.currency = q.value(3).toString().trimmed();
        a.branch = q.value(4).toString();
        a.costCentre = q.value(5).toLongLong();
        // Only the map by id grows here. The index by code stays as ReadAccounts filled it, so
        // AccountIdByCode still answers 0 for an account found this way.
        it = m_accounts.insert(hesapId, a);
        ++m_accountsVersion;
    }
    return it == m_accounts.constEnd() ? nullptr : &*it;
}

// Answers from the list ReadAccounts loaded, without a query; 0 stands for a code that is not
// there, and callers must test for it.
qint64 TFMUHFIS::AccountIdByCode(const QString &code) const
{
    return m_accountByCode.value(code.trimmed(), 0);
}

// Callers rely on this text starting with the account's code: the cash rules and the cheque check
// look at its first three characters, and PickAccount takes what stands before the first space.
QString TFMUHFIS::AccountText(qint64 hesapId) const
{
    const Account *a = AccountOf(hesapId);
    return a ? Locks::AccountLockText(a->code, a->name) : QString();
}

QString TFMUHFIS::lineAccountText()
{
    return AccountText(tHESAPISL->FieldByName(u"HESAPID"_s).AsInteger());
}

// Finds the rate of the account's currency on the voucher's date. Zero means no valid date, no
// account, no currency or no stored rate, and the rules take it as a rate not yet known.
double TFMUHFIS::RateOfAccount(qint64 hesapId)
{
    const QDate date = voucherDate();
    if (!date.isValid())
        return 0;
    // An account the chart keeps without a currency has no rate to look for.
    const Account *account = AccountOf(hesapId);
    if (!account || account->currency.isEmpty())
        return 0;
    // Only the four rate columns ever reach the statement.
    const QString column =
        QStringList{u"KUR1"_s, u"KUR2"_s, u"KUR3"_s, u"KUR4"_s}.contains(RateColumn) ? RateColumn
                                                                                     : u"KUR3"_s;
    // The day's rate of the account's currency as stored now; none is 0, so that no currency
    // amount is made up. Asked for every line: kept prepared on the connection.
    SqlConnection &db = FSDM->DB;
    // The day is asked for as a range from its start to before the next day, so a rate stored with
    // a time of day is found too. MAX brings several rates of that day down to one value.
    return db
        .scalar(u"SELECT MAX("_s + column +
                    u") FROM DOVIZISL WHERE KODU IN (SELECT DOVTURU FROM HESAP WHERE HESAPID=?) "
                    "AND TARIH>=? AND TARIH<?"_s,
                {hesapId, db.toStored(date, ColumnType::Date),
                 db.toStored(date.addDays(1), ColumnType::Date)})
        .toDouble();
}

bool TFMUHFIS::CashRuleApplies()
{
    return VoucherDocument::CashRuleApplies(FSDM->Company());
}

// ------------------------------------------------------------------------- line rules

void TFMUHFIS::tHESAPISLNewRecord(TDDSet &d)
{
    // The new line is tied to its voucher here, so the head needs its COUNTER by now; RDBDEnter
    // posts a new head for that reason.
    d.FieldByName(u"FISCOUNTER"_s).SetValue(tDBG->FieldByName(u"COUNTER"_s).Value());
    d.FieldByName(u"YETKILI"_s).SetValue(FSDM->UserCode);
    LineRules.Remember();
}

// Fills what follows from the chosen account: the display texts at all times, the rate, the
// currency and the cost centre only when a user or a tool picks it.
void TFMUHFIS::tHESAPISLHESAPIDValidate(TField &field)
{
    const qint64 id = field.AsInteger();
    const Account *a = AccountOf(id);
    TDDSet &l = *tHESAPISL;
    l.FieldByName(u"HESAPKODU"_s).SetValue(AccountText(id));
    l.FieldByName(u"HESAPADI"_s)
        .SetValue(a ? (a->name + u" ("_s + a->code + QLatin1Char(')')).left(100) : QString());
    // While a copy runs, the copied line brings its own rate and cost centre, and the account's
    // present ones must not replace them. Without a voucher date there is no day to take a rate
    // for.
    if (CopyRunning || !voucherDate().isValid() || id == 0)
        return;
    LineRules.Set(u"KUR"_s, RateOfAccount(id));
    l.FieldByName(u"HESAPDVZ"_s).SetValue(a ? a->currency : QString());
    // An account without a cost centre clears the field to null instead of storing 0, so the one
    // of the account chosen before does not stay on the line.
    l.FieldByName(u"MASMERID"_s)
        .SetValue(a && a->costCentre ? QVariant(a->costCentre) : QVariant());
    l.FieldByName(u"MASMERADI"_s).SetValue(a ? m_costCentres.value(a->costCentre) : QString());
    ClearBalance();
}

// The debit and credit rules are one rule seen from either side.
namespace {
// The three columns that make up one side of a line: the amount, the amount in the account's
// currency and the quantity. The names must match the dataset's fields, as they are looked up by
// text.
struct Side
{
    const char *amount, *currency, *quantity;
};
const Side kDebit{"BORC", "DBORC", "MBORC"};
const Side kCredit{"ALACAK", "DALACAK", "MALACAK"};
} // namespace

// Applied when an amount is entered: it settles the side of the line and then brings the currency
// amount or the rate into step. With KUR 32, BORC 3200 gives DBORC 100. With KUR 0 and DBORC 100
// already there, BORC 3200 gives KUR 32.
static void amountRule(TFMUHFIS &f, const Side &side, const Side &other)
{
    TDDSet &l = *f.tHESAPISL;
    const auto value = [&l](const char *name) {
        return l.FieldByName(QString::fromLatin1(name)).AsFloat();
    };
    const double amount = value(side.amount);
    if (amount < 0)
        throw DbError(kNegative);
    // A line stands on one side only, so a positive amount empties the three fields of the other
    // side. Zero leaves them alone: otherwise clearing an empty debit would wipe the credit the
    // user has entered.
    if (amount > 0) {
        f.LineRules.Set(QString::fromLatin1(other.amount), 0.0);
        f.LineRules.Set(QString::fromLatin1(other.currency), 0.0);
        f.LineRules.Set(QString::fromLatin1(other.quantity), 0.0);
    }
    const double rate = value("KUR");
    if (rate > 0)
        f.LineRules.Set(QString::fromLatin1(side.currency), roundAmount(value(side.amount) / rate));
    else if (rate == 0 && value(side.currency) > 0)
        f.LineRules.Set(u"KUR"_s, value(side.amount) / value(side.currency));
    f.ClearBalance();
}

// Applied when a currency amount is entered. An amount still at zero is worked out from the rate:
// KUR 32 and DBORC 100 give BORC 3200. An amount already there is kept and the rate gives way:
// BORC 3200 and DBORC 80 give KUR 40.
static void currencyRule(TFMUHFIS &f, const Side &side, const Side &other)
{
    TDDSet &l = *f.tHESAPISL;
    const auto value = [&l](const char *name) {
        return l.FieldByName(QString::fromLatin1(name)).AsFloat();
    };
    const double currency = value(side.currency);
    if (currency < 0)
        throw DbError(kNegative);
    if (currency > 0 && value(side.amount) == 0) {
        f.LineRules.Set(QString::fromLatin1(other.amount), 0.0);
        f.LineRules.Set(QString::fromLatin1(other.currency), 0.0);
        f.LineRules.Set(QString::fromLatin1(other.quantity), 0.0);
        const double rate = value("KUR");
        if (rate > 0 && roundAmount(currency * rate) != value(side.amount))
            f.LineRules.Set(QString::fromLatin1(side.amount), roundAmount(currency * rate));
    }
    // Both are read again because the amount may have just been set above, and its rule may have
    // changed the currency amount in turn.
    const double nowCurrency = value(side.currency), amount = value(side.amount);
    // Rounded amounts seldom give back exactly the rate they came from. Within 0.0001 the rate is
    // left as it is, so that a rounding remainder does not replace it.
    if (nowCurrency != 0 && amount != 0 && std::fabs(value("KUR") - amount / nowCurrency) > 0.0001)
        f.LineRules.Set(u"KUR"_s, amount / nowCurrency);
    f.ClearBalance();
}

// On a TAHSIL voucher under the cash rule only an account whose code starts with 100 may be
// debited. A zero passes, so the field can still be cleared. This check also holds during a copy;
// only the recalculation is left out then.
void TFMUHFIS::tHESAPISLBORCValidate(TField &field)
{
    if (tDBG->FieldByName(u"FISTURU"_s).AsString() == "TAHSIL"_L1 && CashRuleApplies() &&
        field.AsFloat() != 0 && !lineAccountText().startsWith("100"_L1))
        throw DbError(u"Tahsilat Fişinde Sadece Kasa Hesabına Borç Yazılabilir"_s);
    if (!CopyRunning)
        amountRule(*this, kDebit, kCredit);
}

// The mirror of the debit check: on a TEDIYE voucher the credit side is kept for accounts starting
// with 100.
void TFMUHFIS::tHESAPISLALACAKValidate(TField &field)
{
    if (tDBG->FieldByName(u"FISTURU"_s).AsString() == "TEDIYE"_L1 && CashRuleApplies() &&
        field.AsFloat() != 0 && !lineAccountText().startsWith("100"_L1))
        throw DbError(u"Fiş Türü TEDIYE İse Sadece Kasa Hesabı Alacak Olabilir"_s);
    if (!CopyRunning)
        amountRule(*this, kCredit, kDebit);
}

void TFMUHFIS::tHESAPISLDBORCValidate(TField &)
{
    if (!CopyRunning)
        currencyRule(*this, kDebit, kCredit);
}

void TFMUHFIS::tHESAPISLDALACAKValidate(TField &)
{
    if (!CopyRunning)
        currencyRule(*this, kCredit, kDebit);
}

// A new rate keeps the amounts and recomputes the currency amounts: BORC 3200 with KUR changed
// from 32 to 40 turns DBORC from 100 into 80. A rate of zero or below changes no amount, so there
// is no division by zero.
void TFMUHFIS::tHESAPISLKURValidate(TField &field)
{
    if (CopyRunning)
        return;
    const double rate = field.AsFloat();
    if (rate > 0) {
        TDDSet &l = *tHESAPISL;
        const double debit = roundAmount(l.FieldByName(u"BORC"_s).AsFloat() / rate);
        // Set only when it differs: an unchanged currency amount would start its own rule for
        // nothing, and that rule may write the rate again.
        if (debit != l.FieldByName(u"DBORC"_s).AsFloat())
            LineRules.Set(u"DBORC"_s, debit);
        const double credit = roundAmount(l.FieldByName(u"ALACAK"_s).AsFloat() / rate);
        if (credit != l.FieldByName(u"DALACAK"_s).AsFloat())
            LineRules.Set(u"DALACAK"_s, credit);
    }
    ClearBalance();
}

// The one way the tools write to a line, so that a value set by a function key passes the same
// rules as a typed one. It opens the dataset and starts an edit where needed, but leaves posting
// to the caller.
void TFMUHFIS::SetLineField(const QString &fieldName, const QVariant &value)
{
    if (!tHESAPISL->Active())
        tHESAPISL->Open();
    if (!tHESAPISL->IsEditing()) {
        // An empty dataset has no line to edit, so the value goes into a new one.
        if (tHESAPISL->IsEmpty())
            tHESAPISL->Append();
        else
            tHESAPISL->Edit();
    }
    // The totals are taken once, after the value and all that its rules set.
    const auto release = [this] {
        // The holds are counted because a rule or handler may come back into this method. Only the
        // outermost release shows the totals, and only if they were asked for in the meantime.
        if (--m_totalsHeld == 0 && m_totalsPending) {
            m_totalsPending = false;
            showTotals();
        }
    };
    ++m_totalsHeld;
    try {
        LineRules.Set(fieldName, value);
        // The lines shown again whole: the totals follow every value a rule set, whatever the
        // dataset announced (a value set while a new line was being made is announced later).
        if (m_linesModel)
            m_linesModel->refresh();
    } catch (...) {
        // A rule may refuse the value by throwing. The hold must end then too, or the totals would
        // stay frozen from there on.
        release();
        throw;
    }
    release();
}

// ------------------------------------------------------------------ posting the lines

void TFMUHFIS::tHESAPISLBeforePost(TDDSet &d)
{
    // The checks that can refuse the line come first. What is filled in below is written only to a
    // line that has passed both the rules and the account lock for the voucher's date.
    LineRules.Check();
    const QDate date = voucherDate();
    const qint64 id = d.FieldByName(u"HESAPID"_s).AsInteger();
    Locks::CheckAccountLock(FSDM->DB, AccountText(id), date);
    const Account *a = AccountOf(id);
    // This is a reminder, not a refusal: a line on a currency account with neither DBORC nor
    // DALACAK is still posted after the message. It shows unless the setting has been changed from
    // its default of 1.
    if (a && !a->currency.isEmpty() &&
        FSDM->GetSetting(u"Fis Girisi"_s, u"Dovizli hesaplara Döviz Girisi Zorunlu"_s, u"1"_s) ==
            "1"_L1 &&
        d.FieldByName(u"DBORC"_s).AsFloat() + d.FieldByName(u"DALACAK"_s).AsFloat() == 0)
        FSDM->ShowInfo(u"Bu hesap için döviz girişi zorunludur."_s);
    // A line without a due date takes the voucher's date; one that was entered is kept.
    TField &due = d.FieldByName(u"VADE"_s);
    if (due.IsNull())
        due.SetValue(date);
    // The user is recorded as the one who changed the line only on an existing voucher; on a new
    // one YETKILI already names who entered it.
    if (!NewVoucher)
        d.FieldByName(u"DEGISTIREN"_s).SetValue(FSDM->UserCode);
}

void TFMUHFIS::tHESAPISLAfterPost(TDDSet &d)
{
    LineRules.Remember();
    TotalVoucherLines();
    // Kept outside the window, so F9 can repeat the description of the last posted line even when
    // that line belonged to another voucher.
    TFDM::LastLineDescription = d.FieldByName(u"ACIKLAMA"_s).AsString();
    static const QStringList chequeAccounts = {u"101"_s, u"103"_s, u"121"_s,
                                               u"221"_s, u"321"_s, u"421"_s};
    // The first three characters are the main ledger: a line on 101.01.005 counts as 101 and
    // brings up the form, while one on 100 does not.
    const QString ledger = AccountText(d.FieldByName(u"HESAPID"_s).AsInteger()).left(3);
    if (chequeAccounts.contains(ledger) &&
        FSDM->GetSetting(u"Muhasebe Fisi"_s, u"Fiş Girişinde ÇekSenet Kartı Açılsın"_s, u"1"_s) ==
            "1"_L1 &&
        FormRegistry::instance().contains(u"TFCekSenet"_s))
        FSDM->OpenForm(u"TFCekSenet"_s, 0, true);
}

void TFMUHFIS::tHESAPISLAfterDelete(TDDSet &)
{
    TotalVoucherLines();
}

// Refreshes the columns worked out from the line. Unlike the account rule, it takes the cost
// centre's name from the line's own MASMERID, which may differ from the account's.
void TFMUHFIS::tHESAPISLCalcFields(TDDSet &d)
{
    const qint64 id = d.FieldByName(u"HESAPID"_s).AsInteger();
    const Account *a = AccountOf(id);
    d.FieldByName(u"HESAPKODU"_s).SetValue(AccountText(id));
    d.FieldByName(u"HESAPADI"_s)
        .SetValue(a ? (a->name + u" ("_s + a->code + QLatin1Char(')')).left(100) : QString());
    d.FieldByName(u"HESAPDVZ"_s).SetValue(a ? a->currency : QString());
    d.FieldByName(u"MASMERADI"_s)
        .SetValue(m_costCentres.value(d.FieldByName(u"MASMERID"_s).AsInteger()));
    const double credit = d.FieldByName(u"ALACAK"_s).AsFloat();
    const double debit = d.FieldByName(u"BORC"_s).AsFloat();
    // The words follow the side that has an amount, the credit being looked at first; a line
    // without a positive amount gets an empty text.
    d.FieldByName(u"YAZIDEGER"_s)
        .SetValue(credit > 0  ? FSDM->AmountInWordsYtl(credit)
                  : debit > 0 ? FSDM->AmountInWordsYtl(debit)
                              : QString());
}

// Does nothing when no line is being edited, so a tool can call it first without asking. If a rule
// throws, the line stays in edit and the caller stops.
void TFMUHFIS::PostLine()
{
    if (!tHESAPISL->IsEditing())
        return;
    LineRules.Check();
    tHESAPISL->Post();
}

void TFMUHFIS::RDBDEnter()
{
    // The lines carry the head's COUNTER; a new head goes into the batch first.
    if (tDBG->State() != DataSetState::Insert)
        return;
    TField &description = tDBG->FieldByName(u"ACIKLAMA"_s);
    if (description.AsString().isEmpty())
        description.SetValue(u" "_s);
    HeadRules.Check();
    tDBG->Post();
    // Back to editing, so the user can go on with the head. The state is then no longer Insert,
    // and entering the lines again returns at once.
    tDBG->Edit();
}

// Adds one whole line from name and value pairs and posts it. The order of the pairs counts,
// because the rules run after each value and may change others: the account belongs first, as
// choosing it sets the rate.
void TFMUHFIS::AppendLine(const QList<QPair<QString, QVariant>> &values)
{
    RDBDEnter();
    if (!tHESAPISL->Active())
        tHESAPISL->Open();
    // A line still being edited is posted first, so that its values are checked and kept before
    // the new one begins.
    PostLine();
    tHESAPISL->Append();
    for (const auto &v : values) {
        const QString name = v.first.toUpper();
        // The caller may name the account by its code. HESAPKODU is only a display text here, so
        // the code is turned into the id and that is what gets stored.
        if (name == "KODU"_L1 || name == "HESAPKODU"_L1) {
            const qint64 id = AccountIdByCode(v.second.toString());
            if (id == 0)
                throw DbError(u"Hesap Kodu Bulunamadı : "_s + v.second.toString());
            SetLineField(u"HESAPID"_s, id);
        } else {
            SetLineField(name, v.second);
        }
    }
    PostLine();
}

void TFMUHFIS::AppendLineValues(const QVariantMap &values)
{
    // A map has no order of its own: the account first, then what a user types next.
    static const QStringList first = {u"HESAPID"_s,  u"KODU"_s,    u"HESAPKODU"_s,
                                      u"ACIKLAMA"_s, u"BORC"_s,    u"ALACAK"_s,
                                      u"DBORC"_s,    u"DALACAK"_s, u"KUR"_s};
    QList<QPair<QString, QVariant>> ordered;
    // Running through the wanted order outside and the map inside gives that order whatever the
    // case of the keys. Say the day's rate is 40: BORC 3200 gives DBORC 80, then DBORC 100 turns
    // KUR into 32, and a given KUR of 32 agrees. The line ends with the caller's figures, not with
    // the day's rate.
    for (const QString &name : first)
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (it.key().toUpper() == name)
                ordered << qMakePair(name, it.value());
    // The remaining fields follow in the map's own order, so a field whose rule depends on another
    // belongs in the list above.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!first.contains(it.key().toUpper()))
            ordered << qMakePair(it.key(), it.value());
    AppendLine(ordered);
}

// ---------------------------------------------------------------------------- tools

void TFMUHFIS::buildLineTools()
{
    // Each tool is a single action shared by the menu, its function key and its button, so all
    // three run the same handler. StdMenu, Panel3 and the lines grid must exist before this is
    // called.
    MnuKisaYollar = new QMenu(u"Kısa Y&ollar"_s, this);
    MnuKisaYollar->setObjectName(u"MnuKisaYollar"_s);
    const auto item = [this](const char *name, const QString &caption,
                             const QList<QKeySequence> &keys,
                             const std::function<void()> &handler) {
        auto *a = new QAction(caption, MnuKisaYollar);
        a->setObjectName(QLatin1String(name));
        a->setShortcuts(keys);
        // The keys work wherever the focus is in this window, in the head as well as in the lines.
        a->setShortcutContext(Qt::WindowShortcut);
        MnuKisaYollar->addAction(a);
        connectGuarded(a, &QAction::triggered, this, handler);
        return a;
    };
    AHesapKarti =
        item("AHesapKarti", u"Hesap Kartını Göster"_s, {Qt::Key_F3}, [this] { ShowAccountCard(); });
    AYeniHesap =
        item("AYeniHesap", u"Yeni Hesap Kartı Aç"_s, {Qt::Key_F4}, [this] { NewAccountCard(); });
    // The statement answers to two keys, Ctrl+F4 and F5; the tool bar shows only the second.
    AMuavin =
        item("AMuavin", u"Hesap Muavinini Göster"_s,
             {QKeySequence(Qt::CTRL | Qt::Key_F4), Qt::Key_F5}, [this] { ShowAccountStatement(); });
    AFisiKapat = item("AFisiKapat", u"Fişi Kapat"_s, {Qt::Key_F6}, [this] { tbBalansClick(); });
    AKdvAyir = item("AKdvAyir", u"KDV Ayır"_s, {Qt::Key_F7}, [this] { TkdvClick(); });
    AGenelAciklama = item("AGenelAciklama", u"Genel Açıklamasını Kopyala"_s, {Qt::Key_F8},
                          [this] { CopyHeadDescription(); });
    AUstAciklama = item("AUstAciklama", u"Üst Satır Açıklamasını Yaz"_s, {Qt::Key_F9},
                        [this] { WriteLastDescription(); });
    AHesapListesi =
        item("AHesapListesi", u"Hesap Listesi"_s, {Qt::Key_F11}, [this] { PickAccount(); });
    ASatirKopyala =
        item("ASatirKopyala", u"Satırı Kopyala"_s, {Qt::Key_F12}, [this] { CopyLine(); });
    ADovizKurlari = item("ADovizKurlari", u"Döviz Kurları "_s, {},
                         [] { FSDM->OpenForm(u"TFKurGir"_s, 0, true); });
    AMasrafMerkezleri =
        item("AMasrafMerkezleri", u"Masraf Merkezleri Listesi  Ctrl+M"_s, {}, [] {});
    AMasrafMerkezleri->setVisible(false);
    ATopluFis = item("ATopluFis", u"Toplu Fiş Basımı"_s, {}, [] {});
    ATopluFis->setVisible(false);
    StdMenu->addMenu(MnuKisaYollar);
    // Ctrl+Y only drops the menu down. It is an action of the window itself, and it looks first
    // whether the menu is still in the bar, as it can be taken out.
    auto *menuKey = new QAction(this);
    menuKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, this, [this] {
        if (StdMenu->actions().contains(MnuKisaYollar->menuAction()))
            StdMenu->setActiveAction(MnuKisaYollar->menuAction());
    });

    TBSatir = new QToolBar(Panel3);
    TBSatir->setObjectName(u"TBSatir"_s);
    const struct
    {
        const char *name, *caption;
        QAction *action;
    } buttons[] = {{"TBF3", "F3", AHesapKarti},    {"TBF4", "F4", AYeniHesap},
                   {"TBF5", "F5", AMuavin},        {"TBF6", "F6", AFisiKapat},
                   {"TBF7", "F7", AKdvAyir},       {"TBF8", "F8", AGenelAciklama},
                   {"TBF9", "F9 ", AUstAciklama},  {"TBF11", "F11", AHesapListesi},
                   {"TBF12", "F12", ASatirKopyala}};
    for (const auto &b : buttons) {
        // The description is copied from the action's text when the button is made; a text changed
        // later would not reach the bar.
        auto *button = new LineToolButton(b.action->text(), TBSatir);
        button->setObjectName(QLatin1String(b.name));
        button->setText(QLatin1String(b.caption));
        button->setToolTip(b.action->text());
        // A click triggers the action instead of calling the tool, so it takes the same path as
        // the key and an action that is disabled stays without effect.
        connect(button, &QToolButton::clicked, b.action, &QAction::trigger);
        TBSatir->addWidget(button);
    }
    auto *p3 = static_cast<QVBoxLayout *>(Panel3->layout());
    // The bar goes directly above the lines. The cast holds only while Panel3 has a vertical box
    // layout.
    p3->insertWidget(p3->indexOf(RDBD), TBSatir);
}

void TFMUHFIS::ShowAccountCard()
{
    const qint64 id = tHESAPISL->Active() ? tHESAPISL->FieldByName(u"HESAPID"_s).AsInteger() : 0;
    if (id != 0)
        FSDM->OpenForm(u"TFHesap"_s, 1, true, u"HESAPID="_s + QString::number(id));
}

void TFMUHFIS::ShowAccountStatement()
{
    const qint64 id = tHESAPISL->Active() ? tHESAPISL->FieldByName(u"HESAPID"_s).AsInteger() : 0;
    if (id != 0)
        FSDM->OpenForm(u"TFHesap"_s, 2, true, u"HESAPID="_s + QString::number(id));
}

// Opens the form for a new account and puts the account on the line. Nothing happens unless the
// form reports 1 and leaves a picked value.
void TFMUHFIS::NewAccountCard()
{
    if (FSDM->OpenForm(u"TFHesap"_s, -1, true) != 1 || FSDM->PickedValue.isEmpty())
        return;
    const qint64 id = FSDM->PickedValue.toLongLong();
    // Read again before the id is used, so that the new account can also be found by its code.
    ReadAccounts();
    const bool hasAccount = tHESAPISL->Active() &&
                            (tHESAPISL->RecNo() >= 0 || tHESAPISL->IsEditing()) &&
                            tHESAPISL->FieldByName(u"HESAPID"_s).AsInteger() != 0;
    // An account already on the line is replaced only after the user agrees; an empty line takes
    // the new one without a question.
    if (!hasAccount || FSDM->AskYesNo(u"Yeni Hesap İle Değiştirilsin mi ?"_s))
        SetLineField(u"HESAPID"_s, id);
}

void TFMUHFIS::PickAccount()
{
    const QString code = tHESAPISL->Active() && (tHESAPISL->RecNo() >= 0 || tHESAPISL->IsEditing())
                             ? lineAccountText().section(QLatin1Char(' '), 0, 0)
                             : QString();
    // The list opens on the ledger the line is already in: for 100.01.001 the filter is a code
    // LIKE '100%'. A line without an account shows the list unfiltered.
    const QString filter =
        code.isEmpty() ? QString()
                       : u"HESAP.KODU LIKE "_s + TFSDM::SqlQuote(code.left(3) + QLatin1Char('%'));
    if (FSDM->PickFromForm(u"TFHesap"_s, filter) != 99)
        return;
    ReadAccounts();
    SetLineField(u"HESAPID"_s, FSDM->PickedValue.toLongLong());
}

// Makes the current line carry whatever the other lines lack. With 1000 debit and 400 credit on
// them, it gets ALACAK 600. When they are equal, it gets BORC 0.
void TFMUHFIS::tbBalansClick()
{
    TDDSet &l = *tHESAPISL;
    if (!l.Active() || (l.RecNo() < 0 && !l.IsEditing()))
        return;
    const bool noAccount = l.FieldByName(u"HESAPID"_s).AsInteger() == 0;
    // On a MAHSUP voucher the line must have its account first; on the other kinds the amount may
    // be filled in before the account.
    if (tDBG->FieldByName(u"FISTURU"_s).AsString() == "MAHSUP"_L1 && noAccount)
        return;
    if (l.FieldByName(u"BORC"_s).AsFloat() != 0 || l.FieldByName(u"ALACAK"_s).AsFloat() != 0) {
        if (!FSDM->AskYesNo(u"Satır Tutarı Silinip Yeniden Hesaplanacaktır ; Emin misiniz ?"_s))
            return;
        // The line's own amounts must be zero before the totals are taken, or the old figure would
        // count towards the difference it is meant to make up.
        for (const char *name : {"BORC", "ALACAK", "DBORC", "DALACAK"})
            SetLineField(QString::fromLatin1(name), 0.0);
    }
    TotalVoucherLines();
    if (!l.IsEditing())
        l.Edit();
    if (DebitTotal <= CreditTotal)
        SetLineField(u"BORC"_s, roundAmount(CreditTotal - DebitTotal));
    else
        SetLineField(u"ALACAK"_s, roundAmount(DebitTotal - CreditTotal));
}

// Takes the tax out of a line whose amount includes it and adds a second line with the tax on the
// same side. The first line is posted with the net amount before the second is started.
void TFMUHFIS::TkdvClick()
{
    TDDSet &l = *tHESAPISL;
    // Posted first, so that the split starts from checked values and the row is a stored one.
    PostLine();
    if (CurrentPage() != 1 || !l.Active() || l.RecNo() < 0)
        return;
    const std::optional<QString> typed = PromptService::current().input(
        u"Otomatik KDV Ayırma"_s, u"KDV Oranını Giriniz"_s, QString(), false);
    if (!typed)
        return;
    double vat = 0;
    bool debitSide = false;
    QString description;
    try {
        bool ok = false;
        const int rate = typed->trimmed().toInt(&ok);
        if (!ok)
            throw DbError(u"'%1' geçerli bir tamsayı değil"_s.arg(*typed));
        // A rate of zero or below would change the line and then fail on the VAT line.
        if (rate <= 0)
            throw DbError(rate < 0 ? kNegative : QString());
        l.Edit();
        const double debit = l.FieldByName(u"BORC"_s).AsFloat();
        const double credit = l.FieldByName(u"ALACAK"_s).AsFloat();
        // The amount includes the tax, so the share is rate / (100 + rate): 1180 at 18 gives 180
        // of tax and leaves 1000. The side and the description are noted before the line changes.
        vat = roundAmount((debit + credit) * rate / (rate + 100));
        debitSide = debit > 0;
        description = l.FieldByName(u"ACIKLAMA"_s).AsString();
        if (debit > 0)
            SetLineField(u"BORC"_s, roundAmount(debit - vat));
        if (credit > 0)
            SetLineField(u"ALACAK"_s, roundAmount(credit - vat));
        PostLine();
    } catch (const DbError &e) {
        // Any refusal inside the block ends here, a typing error as well as a rule or lock that
        // rejects the reduced line. Returning keeps the tax line from being added on its own.
        FSDM->ShowError(u"Girmiş Olduğunuz KDV oranı Geçerli Değildir.."_s + e.message());
        return;
    }
    const QString branch = FSDM->UserBranchCode;
    // On the debit side the account is set up per rate, with the typed number as part of the
    // setting's name, such as "Alis KDV Hesabi %18". The credit side uses one account for every
    // rate.
    const QString code =
        debitSide ? FSDM->GetSetting(branch + u" Onburo Stok Entegrasyonu"_s,
                                     u"Alis KDV Hesabi %"_s + typed->trimmed(), u"191.01.001"_s)
                  : FSDM->GetSetting(branch + u" Onburo Fatura Entegrasyonu"_s,
                                     u"Satis Faturasi KDV Hesabi"_s, u"391.01.001"_s);
    // Looked up in the chart itself, since the tax account may lie outside the accounts listed for
    // the user's branch.
    const qint64 id =
        FSDM->DB.scalar(u"SELECT HESAPID FROM HESAP WHERE KODU="_s + TFSDM::SqlQuote(code))
            .toLongLong();
    // Called from within the lines, the tax line repeats the description of the split line;
    // otherwise it takes the first 50 characters of the head's. The focus is read before the new
    // line can move it.
    const bool gridFocused = RDBD && (RDBD->hasFocus() || RDBD->isAncestorOf(focusWidget()));
    l.Append();
    SetLineField(u"HESAPID"_s, id);
    SetLineField(u"ACIKLAMA"_s,
                 gridFocused ? description : tDBG->FieldByName(u"ACIKLAMA"_s).AsString().left(50));
    // The account is set before the amount, as the rule then already has that account's rate when
    // it works out the currency amount.
    SetLineField(debitSide ? u"BORC"_s : u"ALACAK"_s, roundAmount(vat));
    PostLine();
}

void TFMUHFIS::CopyHeadDescription()
{
    const QString head = tDBG->Active() ? tDBG->FieldByName(u"ACIKLAMA"_s).AsString() : QString();
    if (head.isEmpty() || !tHESAPISL->Active() || (tHESAPISL->IsEmpty() && !tHESAPISL->IsEditing()))
        return;
    if (FSDM->AskYesNo(u"Genel Açıklama Satır Açıklamasına Kopyalasın mı ?"_s))
        SetLineField(u"ACIKLAMA"_s, head.left(50));
}

void TFMUHFIS::WriteLastDescription()
{
    SetLineField(u"ACIKLAMA"_s, TFDM::LastLineDescription.left(50));
}

// Starts a new line with the stored values of the current one and leaves it in edit, so the user
// can change it before it is posted.
void TFMUHFIS::CopyLine()
{
    TDDSet &l = *tHESAPISL;
    PostLine();
    if (!l.Active() || l.RecNo() < 0)
        return;
    // The values are gathered before Append, because from then on the fields belong to the new
    // line.
    QList<QPair<QString, QVariant>> values;
    for (int i = 0; i < l.FieldCount(); ++i) {
        const TField &f = l.Fields(i);
        // Only stored data fields are taken; calculated ones follow by themselves. The source
        // line's COUNTER is left out, so the copy does not carry the same one.
        if (f.Kind != FieldKind::Data || !f.Stored || f.FieldName == "COUNTER"_L1 || f.IsNull())
            continue;
        values << qMakePair(f.FieldName, f.Value());
    }
    OperationName = u"COGALT"_s;
    l.Append();
    for (const auto &v : values)
        SetLineField(v.first, v.second);
}

// --------------------------------------------------------------------- favourites

QString TFMUHFIS::FavouritesFile()
{
    return ProgramFolder::resolve(u"MUHFISACIKLAMA.Txt"_s);
}

void TFMUHFIS::LoadFavourites()
{
    if (const std::optional<QStringList> lines = TextFile::readLines(FavouritesFile())) {
        FavouriteDescriptions = *lines;
        // Empty lines in the file would show up as blank choices in the box.
        FavouriteDescriptions.removeAll(QString());
    } else {
        // When the file cannot be read, three starting descriptions are used and written out. If
        // that write is not possible either, they still serve for this session.
        FavouriteDescriptions = {u"Günlük Alış Faturaları"_s, u"Günlük Satış Faturaları"_s,
                                 u"Günlük Ödemeler"_s};
        QFile out(FavouritesFile());
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write((FavouriteDescriptions.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
    }
    // The list can be loaded before the box exists; the descriptions are then only kept in memory.
    if (DBAciklama)
        DBAciklama->setItems(FavouriteDescriptions);
}

void TFMUHFIS::AddFavouriteDescription()
{
    const QString description = DBAciklama->currentText().trimmed();
    if (!FSDM->AskYesNo(u"Bu Açıklama Sık Kullanılanlar Listesine  Eklensin mi ?"_s))
        return;
    if (FavouriteDescriptions.join(u"\r\n"_s).contains(description))
        throw DbError(u"Listede Bu Açıklama Var Tekrar Eklenemez"_s);
    FavouriteDescriptions << description;
    QFile out(FavouritesFile());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(out.errorString());
    // The whole list is written each time, as UTF-8 with a line end after each entry, the same
    // form LoadFavourites writes.
    out.write((FavouriteDescriptions.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
    DBAciklama->setItems(FavouriteDescriptions);
}

// ------------------------------------------------------------------------- balance

void TFMUHFIS::ShowBalance()
{
    // Cleared before anything else, so an early return or a failed query leaves no balance of
    // another account on show.
    ClearBalance();
    const Account *account =
        AccountOf(tHESAPISL->Active() ? tHESAPISL->FieldByName(u"HESAPID"_s).AsInteger() : 0);
    if (!account)
        return;
    const QString code = account->code;
    const WaitCursor wait;
    const int timeout = FSDM->DB.commandTimeout();
    // Adding up an account's movements can take long, so the limit is raised for this one query.
    // The small struct puts the old limit back when the method ends, also when the query throws.
    FSDM->DB.setCommandTimeout(99999);
    struct Timeout
    {
        int seconds;
        ~Timeout() { FSDM->DB.setCommandTimeout(seconds); }
    } restore{timeout};
    const AccountBalance b = AccountBalances::BalanceOfCode(FSDM->DB, code, FSDM->UserBranchCode);
    // Each balance goes to its own box and without a sign: debit 500 against credit 800 shows 300
    // in EAlacakBakiye. A balance of zero leaves both boxes empty.
    const double balance = b.debit - b.credit;
    const auto money = [](double v) { return WorkstationLocale::locale().toString(v, 'f', 2); };
    if (balance > 0)
        EBorcBakiye->setText(money(balance));
    else if (balance < 0)
        EAlacakBakiye->setText(money(-balance));
}

void TFMUHFIS::ClearBalance()
{
    // Every account and amount a line takes comes here: a box already empty is not redrawn.
    for (QLineEdit *box : {EBorcBakiye, EAlacakBakiye})
        if (box && !box->text().isEmpty())
            box->clear();
}
