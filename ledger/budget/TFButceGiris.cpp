/*
 * Lets the user type budget rows straight into a grid and spread one account over the months of a
 * year. BudgetGridModel stands between grid and dataset and turns a typed account code into the
 * HESAPID that is stored. New rows start with the user's branch and a default month and year from
 * the settings, and showEvent limits accounts and rows to that branch before the base class
 * handles the event. OtomatikCogalt makes the monthly copies; F2OtomatikCogalt1Click wraps it and
 * turns its database errors into a message.
 */
#include "TFButceGiris.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "forms/FormEditors.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

// The list grid's model: the account is typed as its code and kept as its id.
class BudgetGridModel : public TDDSetEditModel
{
    Q_OBJECT
public:
    BudgetGridModel(TDDSet *budget, TDDSet *accounts, QObject *parent)
        : TDDSetEditModel(budget, parent), m_accounts(accounts)
    {
        // clang-format off
        setColumns({{u"SUBEKODU"_s, u"ŞubeKodu"_s, true},
                    {u"LSUBEADI"_s, u"Şube Adı"_s, false},
                    {u"LKODU"_s, u"Hesap Kodu"_s, true},
                    {u"LACIKLAMA"_s, u"Hesap Adı"_s, false},
                    {u"AY"_s, u"Ay"_s, true},
                    {u"YIL"_s, u"Yıl"_s, true},
                    {u"TLTUTAR"_s, u"TL Tutar"_s, true},
                    {u"EURTUTAR"_s, u"Eur. Tutar"_s, true}});
        // clang-format on
    }

protected:
    bool storedValue(const TField &field, const QVariant &typed, QVariant &stored) const override
    {
        // Other columns keep the base conversion. The account code is passed on as trimmed text,
        // because finding the account is left to writeCell.
        if (field.FieldName != "LKODU"_L1)
            return TDDSetEditModel::storedValue(field, typed, stored);
        stored = typed.toString().trimmed();
        return true;
    }

    bool writeCell(int row, int field, const QVariant &value) override
    {
        TDDSet &ds = *dataset();
        // LKODU is only looked up, so the edit is redirected: the id goes into HESAPID, and the
        // code and name shown follow from it.
        if (ds.Fields(field).FieldName != "LKODU"_L1)
            return TDDSetEditModel::writeCell(row, field, value);
        const QString code = value.toString();
        QVariant id;
        // An empty code skips the search and stores a null id, which clears the row's account.
        if (!code.isEmpty()) {
            if (!m_accounts->Active())
                m_accounts->Open();
            // An unknown code returns false before anything is written, so the row keeps the
            // account it had.
            if (!m_accounts->Locate(u"KODU"_s, code)) {
                FSDM->ShowError(u"Hesap kodu bulunamadı: "_s + code);
                return false;
            }
            id = m_accounts->FieldByName(u"HESAPID"_s).Value();
        }
        return TDDSetEditModel::writeCell(row, ds.FieldIndex(u"HESAPID"_s), id);
    }

private:
    TDDSet *m_accounts;
};

TFButceGiris::TFButceGiris() : TFStdDev(nullptr, u"FButceGiris"_s)
{
    setWindowTitle(u"Hızlı Bütçe Giriş Formu"_s);

    tHesap = new TDDSet(this, u"tHesap"_s);
    tHesap->eTableName = u"UCHESAP"_s;
    tHesap->eColumns = u"HESAPID,KODU,ACIKLAMA"_s;
    tHesap->eOrder = u"KODU"_s;
    auto *branches = new TDDSet(this, u"tSube"_s);
    branches->eTableName = u"SUBELER"_s;
    branches->eColumns = u"SUBEKODU,SUBEADI"_s;

    tDBG->eTableName = u"BUTCE"_s;
    tDBG->eOrder = u"AY"_s;
    // Both account lookups match the row's HESAPID with that of tHesap; one returns the code, the
    // other the name.
    const struct
    {
        const char *name;
        TDDSet *list;
        const char *key;
        const char *listKey;
        const char *result;
    } lookups[] = {{"LSUBEADI", branches, "SUBEKODU", "SUBEKODU", "SUBEADI"},
                   {"LKODU", tHesap, "HESAPID", "HESAPID", "KODU"},
                   {"LACIKLAMA", tHesap, "HESAPID", "HESAPID", "ACIKLAMA"}};
    for (const auto &l : lookups)
        addLookupField(tDBG, l.name, l.list, l.key, l.result, QString(), l.listKey, 100);
    tDBG->OnNewRecord = [](TDDSet &d) {
        // Both settings are read before a field is set, so one that is not a whole number throws
        // while the new row is still untouched.
        const int month = BudgetSetting(u"Hizli Butce Girisi Default AY"_s, u"1"_s);
        const int year = BudgetSetting(u"Hizli Butce Girisi Default YIL"_s, u"2006"_s);
        d.FieldByName(u"SUBEKODU"_s).SetValue(FSDM->UserBranchCode);
        d.FieldByName(u"AY"_s).SetValue(month);
        d.FieldByName(u"YIL"_s).SetValue(year);
    };
    SetListDataSet(tDBG);
    auto *model = new BudgetGridModel(tDBG, tHesap, DBG);
    DBG->setModel(model);
    // Enter after the row's last cell begins the next row.
    DBG->setNewLineHandler([this, model] {
        // Turns true only after the last step, so a save or append that fails makes the handler
        // report false.
        bool made = false;
        FSDM->RunShowingErrors([&] {
            if (tDBG->IsEditing())
                tDBG->Post();
            tDBG->Append();
            // The new row is taken to be the model's last one, and typing goes on in its first
            // column.
            DBG->setCurrentIndex(model->index(model->rowCount() - 1, 0));
            made = true;
        });
        return made;
    });

    F2OtomatikCogalt1 = new QAction(u"F2 : Otomatik Çoğalt"_s, this);
    F2OtomatikCogalt1->setObjectName(u"F2OtomatikCogalt1"_s);
    F2OtomatikCogalt1->setShortcut(QKeySequence(Qt::Key_F2));
    F2OtomatikCogalt1->setShortcutContext(Qt::WindowShortcut);
    StdMenu->addAction(F2OtomatikCogalt1);
    // Added to the window as well as to the menu, so that F2 does not depend on the menu alone.
    addAction(F2OtomatikCogalt1);
    connect(F2OtomatikCogalt1, &QAction::triggered, this, [this] { F2OtomatikCogalt1Click(); });
    BtnOtomatikCogalt = new QPushButton(u"Otomatik Çoğalt"_s, TSG);
    BtnOtomatikCogalt->setObjectName(u"BtnOtomatikCogalt"_s);
    BtnOtomatikCogalt->setVisible(false);
    connect(BtnOtomatikCogalt, &QPushButton::clicked, this, [this] { F2OtomatikCogalt1Click(); });
    FormCreate();
}

int TFButceGiris::BudgetSetting(const QString &key, const QString &def)
{
    const QString text = FSDM->ReadConfigValue(u"Butce"_s, key, def);
    bool ok = false;
    // Outer spaces are accepted: " 3 " gives 3, while "3a", "3.5" and an empty text throw below.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw DbError(u"'%1' geçerli bir tam sayı değil"_s.arg(text));
    return value;
}

void TFButceGiris::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // The branch's own rows only; a user without a branch sees the rows of no branch.
        const QString branch = TFSDM::SqlQuote(FSDM->UserBranchCode);
        tHesap->eFilter = u"SKODU="_s + branch;
        // The accounts are reopened so that the new filter takes effect. The budget rows just get
        // their filter here, ahead of the base class's turn.
        tHesap->Close();
        tHesap->Open();
        tDBG->eFilter = u"SUBEKODU="_s + branch;
    }
    TFStdDev::showEvent(event);
}

void TFButceGiris::AEkleExecute()
{
    // New rows are typed into the list, not on a record page.
    if (tDBG->IsEditing())
        tDBG->Post();
    tDBG->Append();
    if (auto *model = DBG->model())
        DBG->setCurrentIndex(model->index(model->rowCount() - 1, 0));
    DBG->setFocus();
}

int TFButceGiris::OtomatikCogalt()
{
    // Read first, so an invalid setting throws even when there is no row to copy.
    const int setting = BudgetSetting(u"Hizli Butce Girisi Default AY"_s, u"1"_s);
    if (!tDBG->Active() || tDBG->IsEmpty())
        return 0;
    if (tDBG->IsEditing())
        tDBG->Post();
    // Kept in variables because each Append below makes the new row the current one.
    const qint64 account = tDBG->FieldByName(u"HESAPID"_s).AsInteger();
    const qint64 year = tDBG->FieldByName(u"YIL"_s).AsInteger();
    // Without an account or a year, or with a default month other than 1, nothing is copied.
    if (account == 0 || year == 0 || setting != 1)
        return 0;
    // The copies carry no amounts: they stay empty until the user types them, so that an
    // untyped month does not read as a budget of 0.
    const bool kept = tDBG->eNotSetNumFZero;
    tDBG->eNotSetNumFZero = true;
    // Puts the previous value back on every way out, including an exception from Post.
    const auto restore = qScopeGuard([this, kept] { tDBG->eNotSetNumFZero = kept; });
    int written = 0;
    // A full run writes 11 rows, months 2 to 12, and posts each before the next is begun. The
    // branch is the user's own, so the copies pass the list's filter.
    for (int month = 2; month <= 12; ++month) {
        tDBG->Append();
        tDBG->FieldByName(u"HESAPID"_s).SetValue(account);
        tDBG->FieldByName(u"SUBEKODU"_s).SetValue(FSDM->UserBranchCode);
        tDBG->FieldByName(u"AY"_s).SetValue(month);
        tDBG->FieldByName(u"YIL"_s).SetValue(year);
        tDBG->Post();
        ++written;
    }
    return written;
}

void TFButceGiris::F2OtomatikCogalt1Click()
{
    try {
        OtomatikCogalt();
    } catch (const DbError &e) {
        // A Post that fails can leave its row in editing state; Cancel drops that row so the user
        // is not held in it. Exceptions of other types pass through.
        if (tDBG->IsEditing())
            tDBG->Cancel();
        FSDM->ShowInfo(u"Hata: "_s + e.message());
    }
}

#include "TFButceGiris.moc"
