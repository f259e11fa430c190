/*
 * Provides the windows in which the revenue mapping and the hotel's revenue groups are maintained,
 * and a list of daily sales. RevenueMappingForm sets up the data set, the branch filter and the
 * pickers; the derived constructors add their lookup columns, editors and list columns and finish
 * with FormCreate. Rows may live in the company's database while the names they refer to are in
 * the hotel's, so lookups and pickers are tied to a connection one by one. Picker lists are not
 * read during construction but at the first showing, by readPickers.
 */
#include "RevenueMappingForms.h"

#include <QGridLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "TFDM.h"
#include "frame/TFDMEnt.h"
#include "TFSDM.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormRegistry.h"

using namespace Qt::StringLiterals;

namespace {

const QString kRevenueMappingNoBranch =
    u"Kullanıcının Şube Kodu olmadığından İşlem İptal Edildi."_s;

} // namespace

// branchRows limits the table to the user's branch; hotelRows reads the table from the hotel's
// database. The derived constructor still has to add its columns and call FormCreate.
RevenueMappingForm::RevenueMappingForm(const QString &component, const QString &title,
                                       const QString &table, bool branchRows, bool hotelRows)
    : TFStdDev(nullptr, component), m_branchRows(branchRows), m_hotelRows(hotelRows)
{
    setWindowTitle(title);
    if (!FDMEnt)
        new TFDMEnt(FDM);
    tDBG->eTableName = table;
    if (hotelRows)
        tDBG->SetConnection(&FDMEnt->DBEnt);
    if (branchRows) {
        // Without a branch nothing is listed and nothing can be added: every mapping row
        // belongs to one branch.
        const QString branch = FSDM->UserBranchCode;
        // The filter is fixed with the branch at construction, whereas the insert handlers below
        // read the branch at the time of the insert. 1=0 matches no row, which gives an empty
        // list.
        tDBG->eFilter = branch.isEmpty() ? u"1=0"_s : u"SKODU="_s + TFSDM::SqlQuote(branch);
        tDBG->BeforeInsert = [](TDDSet &) {
            if (FSDM->UserBranchCode.isEmpty())
                throw DbError(kRevenueMappingNoBranch);
        };
        // The filter does not fill in new rows, so the branch code is set here; without it a saved
        // row would fall outside the list.
        tDBG->OnNewRecord = [](TDDSet &d) {
            d.FieldByName(u"SKODU"_s).SetValue(FSDM->UserBranchCode);
        };
    }
    SetListDataSet(tDBG);
}

// A connection alone is not enough: a database must be named on it as well, or the hotel's tables
// cannot be expected there.
bool RevenueMappingForm::hotelReachable() const
{
    return FDMEnt && FDMEnt->DBEnt.Connected() &&
           !TFSDM::GetConnectionDatabaseName(FDMEnt->DBEnt).isEmpty();
}

void RevenueMappingForm::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, for example on restoring a minimised window.
    // Together with m_shown this limits the message or the reading of the pickers to the first
    // showing.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        // Without a branch the pickers are not read at all, as no row can be added. Errors while
        // reading are shown rather than thrown, because an exception must not pass through Qt's
        // event handling.
        if (m_branchRows && FSDM->UserBranchCode.isEmpty())
            FSDM->ShowError(kRevenueMappingNoBranch);
        else
            FSDM->RunShowingErrors([this] { readPickers(); });
    }
    TFStdDev::showEvent(event);
}

void RevenueMappingForm::RequeryList()
{
    // The hotel's rows are listed only while its database is open; without it the list
    // stays empty.
    if (m_hotelRows && !hotelReachable())
        return;
    TFStdDev::RequeryList();
}

void RevenueMappingForm::readPickers()
{
    // Only end accounts (UCHESAP = 1) are offered. On branch forms, when the setting says that
    // accounts carry a branch code, the list is narrowed to the user's branch; forms without
    // branch rows list the accounts of all branches.
    QString accounts = u"SELECT HESAPID, KODU, ACIKLAMA FROM HESAP WHERE UCHESAP = 1"_s;
    // The branch's code is text: compared unquoted it is a number the server will not take.
    if (m_branchRows &&
        FSDM->GetSetting(u"Hesap"_s, u"Hesaplarda Sube Kodu Var"_s, u"0"_s) == "1"_L1)
        accounts += u" AND SKODU = "_s + TFSDM::SqlQuote(FSDM->UserBranchCode);
    accounts += u" ORDER BY KODU"_s;
    for (TDBLookupComboBox *box : std::as_const(m_accountPickers))
        box->setListSql(accounts);
    // The account lists are set before this test, so they still work while the hotel is
    // unreachable; the hotel pickers then stay without a list.
    if (!hotelReachable())
        return;
    for (const HotelPicker &p : std::as_const(m_hotelPickers))
        p.box->setListSql(p.sql, &FDMEnt->DBEnt);
}

// Shows a name from the hotel's database beside a code stored in the row: DEPT "01" shows the ADI
// of the DEPART row whose KODU is "01".
void RevenueMappingForm::addHotelLookupColumn(const char *name, const QString &caption,
                                              const char *table, const char *key,
                                              const char *tableKey, const char *result)
{
    addLookupColumn(tDBG, name, caption, table, key, tableKey, result);
    // Relies on addLookupColumn having created a child data set named after the column; it is
    // moved to the hotel's connection. If none is found, nothing changes.
    if (auto *source = tDBG->findChild<TDDSet *>(QLatin1String(name)))
        source->SetConnection(&FDMEnt->DBEnt);
}

// Two lookups over the same key field: the row stores only the HESAPID, and code and name are each
// fetched from HESAP by it.
void RevenueMappingForm::addAccountColumns(const char *key, const char *codeColumn,
                                           const QString &codeCaption, const char *nameColumn,
                                           const QString &nameCaption)
{
    addLookupColumn(tDBG, codeColumn, codeCaption, "HESAP", key, "HESAPID", "KODU");
    addLookupColumn(tDBG, nameColumn, nameCaption, "HESAP", key, "HESAPID", "ACIKLAMA");
}

QGridLayout *RevenueMappingForm::recordGrid(QWidget **page)
{
    *page = new QWidget(Panel3);
    (*page)->setObjectName(u"PKart"_s);
    // Position 0 puts the page above whatever the panel already holds. The cast requires Panel3 to
    // have a QVBoxLayout.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, *page);
    return new QGridLayout(*page);
}

// Binds the box to the field but only stores its list statement; the box has no list until
// readPickers passes the statement on with the hotel's connection.
void RevenueMappingForm::addHotelPicker(QWidget *page, QGridLayout *grid,
                                        const FieldEditorSpec &spec, const QString &listSql,
                                        const QString &keyField, const QString &listFields)
{
    auto *box = new TDBLookupComboBox(page);
    box->setObjectName(QLatin1String(spec.name));
    box->setKeyFieldNames(keyField);
    box->setListFieldNames(listFields);
    box->bind(tDBG, QLatin1String(spec.field));
    // rowCount() is the first row after those in use, so editors appear in the order they are
    // added. An empty QGridLayout already counts one row, which puts the first editor in row 1.
    placeEditor(grid, grid->rowCount(), 0, tDBG, spec, box);
    m_hotelPickers.append({box, listSql});
}

// The user picks by code and name while the field receives the HESAPID. All account pickers share
// the one statement built in readPickers, so none is stored here.
void RevenueMappingForm::addAccountPicker(QWidget *page, QGridLayout *grid,
                                          const FieldEditorSpec &spec)
{
    auto *box = new TDBLookupComboBox(page);
    box->setObjectName(QLatin1String(spec.name));
    box->setKeyFieldNames(u"HESAPID"_s);
    box->setListFieldNames(u"KODU;ACIKLAMA"_s);
    box->bind(tDBG, QLatin1String(spec.field));
    placeEditor(grid, grid->rowCount(), 0, tDBG, spec, box);
    m_accountPickers.append(box);
}

namespace {

const QString kRevenueGroupList = u"SELECT KODU, ADI FROM GELIRGRUP ORDER BY KODU"_s;
const QString kRevenueDepartmentList = u"SELECT KODU, ADI FROM DEPART ORDER BY KODU"_s;

} // namespace

// Maintains DEPGGMUH, from which the night posting takes the income, discount and return accounts
// and the cost centre of each department and group. The rows belong to a branch; the group and
// department names come from the hotel.
TFGelirMuhTanim::TFGelirMuhTanim()
    : RevenueMappingForm(u"FGelirMuhTanim"_s, u"Gelir Grup Muhasebe Tanımları"_s, u"DEPGGMUH"_s,
                         true, false)
{
    tDBG->eOrder = u"DEPT, GELIRGRUBU"_s;
    addHotelLookupColumn("GRUPADI", u"Gelir Grup Adı"_s, "GELIRGRUP", "GELIRGRUBU", "KODU", "ADI");
    addHotelLookupColumn("DEPTADI", u"Departman Adı"_s, "DEPART", "DEPT", "KODU", "ADI");
    addAccountColumns("HESAPID", "HESAPKODU", u"Hesap Kodu"_s, "HESAPADI", u"Hesap Adı"_s);
    addAccountColumns("INDHESAPID", "INDHESAPKODU", u"İnd.Hesap Kodu"_s, "INDHESAPADI",
                      u"İnd. Hesap Adı"_s);
    addAccountColumns("IADEHESAPID", "IADEHESAPKODU", u"İade Hesap Kodu"_s, "IADEHESAPADI",
                      u"İade Hesap Adı"_s);
    addLookupColumn(tDBG, "MASMERADI", u"Masraf Merkezi"_s, "MASMER", "MASMERID", "MASMERID",
                    "ACIKLAMA");
    QWidget *page = nullptr;
    QGridLayout *g = recordGrid(&page);
    addHotelPicker(page, g, {"DBGelirGrubu", "GELIRGRUBU", "Gelir Grubu"}, kRevenueGroupList,
                   u"KODU"_s, u"KODU;ADI"_s);
    addHotelPicker(page, g, {"DBDept", "DEPT", "Departman"}, kRevenueDepartmentList, u"KODU"_s,
                   u"KODU;ADI"_s);
    addAccountPicker(page, g, {"DBHesap", "HESAPID", "Gelir Hesabı"});
    addAccountPicker(page, g, {"DBIndHesap", "INDHESAPID", "İndirim Hesabı"});
    addAccountPicker(page, g, {"DBIadeHesap", "IADEHESAPID", "İade Hesabı"});
    // Cost centres are not among the pickers kept for readPickers; this editor gets its statement
    // at once.
    addLookupEditor(page, g, tDBG, {"DBMasMer", "MASMERID", "Masraf Merkezi"},
                    u"SELECT MASMERID, KODU, ACIKLAMA FROM MASMER ORDER BY KODU"_s, u"MASMERID"_s,
                    u"KODU;ACIKLAMA"_s);
    // The entries without a caption are the lookup columns, which were given theirs when they were
    // added above.
    setListColumns(this, {{"GELIRGRUBU", "Gelir Grubu"},
                          {"GRUPADI"},
                          {"DEPT", "Departman"},
                          {"DEPTADI"},
                          {"HESAPKODU"},
                          {"HESAPADI"},
                          {"INDHESAPKODU"},
                          {"INDHESAPADI"},
                          {"IADEHESAPKODU"},
                          {"IADEHESAPADI"},
                          {"MASMERADI"}});
    FormCreate();
}

// Maintains PANDEPTGG, the board shares of the night posting. ORAN is a percentage of the gross
// sale: with 20, a sale of 1100 for that board and department moves 220 to the group chosen here.
TFPanGelir::TFPanGelir()
    : RevenueMappingForm(u"FPanGelir"_s, u"Gelir Grup Pansiyon Oranları Tanımlama"_s,
                         u"PANDEPTGG"_s, true, false)
{
    tDBG->eOrder = u"PANTYPE, DEPT, GELIRGRUBU"_s;
    // PANTIPI is both the table and its key column; the row's own field is called PANTYPE.
    addHotelLookupColumn("PANADI", u"Pansiyon Adı"_s, "PANTIPI", "PANTYPE", "PANTIPI", "ADI");
    addHotelLookupColumn("DEPTADI", u"Departman Adı"_s, "DEPART", "DEPT", "KODU", "ADI");
    addHotelLookupColumn("GRUPADI", u"Gelir Grup Adı"_s, "GELIRGRUP", "GELIRGRUBU", "KODU", "ADI");
    addAccountColumns("HESAPID", "HESAPKODU", u"Hesap Kodu"_s, "HESAPADI", u"Hesap Adı"_s);
    QWidget *page = nullptr;
    QGridLayout *g = recordGrid(&page);
    addHotelPicker(page, g, {"DBPanType", "PANTYPE", "Pansiyon Tipi"},
                   u"SELECT PANTIPI, ADI FROM PANTIPI ORDER BY PANTIPI"_s, u"PANTIPI"_s,
                   u"PANTIPI;ADI"_s);
    addHotelPicker(page, g, {"DBDept", "DEPT", "Departman"}, kRevenueDepartmentList, u"KODU"_s,
                   u"KODU;ADI"_s);
    addHotelPicker(page, g, {"DBGelirGrubu", "GELIRGRUBU", "Gelir Grubu"}, kRevenueGroupList,
                   u"KODU"_s, u"KODU;ADI"_s);
    addEditors(page, g, tDBG, {{"DBOran", "ORAN", "Oran", EditorKind::Number}});
    addAccountPicker(page, g, {"DBHesap", "HESAPID", "Hesap"});
    setListColumns(this, {{"PANTYPE", "Pansiyon Tipi"},
                          {"PANADI"},
                          {"DEPT", "Departman"},
                          {"DEPTADI"},
                          {"GELIRGRUBU", "Gelir Grubu"},
                          {"GRUPADI"},
                          {"ORAN"},
                          {"PANDEPTGGID", "ID"},
                          {"HESAPID", "Hesap ID"},
                          {"HESAPADI"},
                          {"HESAPKODU"}});
    FormCreate();
}

// Edits the hotel's own GELIRGRUP rows, hence no branch filter, while the two VAT accounts they
// store are ids from the chart, HESAP. The night posting divides by the KDV rate set here: at 10,
// an amount of 110 becomes 100 net and 10 VAT.
TFGelirKDV::TFGelirKDV()
    : RevenueMappingForm(u"FGelirKDV"_s, u"Gelir Grup KDV Kodları Tanımlama"_s, u"GELIRGRUP"_s,
                         false, true)
{
    tDBG->eOrder = u"KODU"_s;
    addAccountColumns("KDVMUHHESAP", "KDVHESAPKODU", u"Kdv Hesap Kodu"_s, "KDVHESAPADI",
                      u"Kdv Hesap Adı"_s);
    addAccountColumns("IADEKDVMUHHESAP", "IADEHESAPKODU", u"İade Hesap Kodu"_s, "IADEHESAPADI",
                      u"İade Hesap Adı"_s);
    QWidget *page = nullptr;
    QGridLayout *g = recordGrid(&page);
    addEditors(page, g, tDBG,
               {{"DBKodu", "KODU", "Kodu"},
                {"DBAdi", "ADI", "Gelir Grup Adı"},
                {"DBKdv", "KDV", "Kdv Oranı", EditorKind::Number}});
    addAccountPicker(page, g, {"DBKdvHesap", "KDVMUHHESAP", "Kdv Hesabı"});
    addAccountPicker(page, g, {"DBIadeKdvHesap", "IADEKDVMUHHESAP", "İade Kdv Hesabı"});
    setListColumns(this, {{"KODU"},
                          {"ADI"},
                          {"KDVHESAPKODU"},
                          {"KDVHESAPADI"},
                          {"IADEHESAPKODU"},
                          {"IADEHESAPADI"},
                          {"KDV"}});
    FormCreate();
}

// A plain list of the hotel's GUNLUKSATISLAR in date and code order, with no record page, pickers
// or lookup columns of its own.
TFGunlukSatislar::TFGunlukSatislar()
    : RevenueMappingForm(u"FGunlukSatislar"_s, u"Departman Günlük Satışları"_s, u"GUNLUKSATISLAR"_s,
                         false, true)
{
    tDBG->eOrder = u"TARIH, KODU"_s;
    // An empty set allows no insert, edit or delete, which makes the list read-only.
    tDBG->eAllowedUpdateKinds = TUpdateKinds();
    FormCreate();
}

// Has to be called once at start-up before these windows are requested from the registry; a
// further mapping window needs its own line here.
void registerRevenueMappingForms()
{
    FormRegistry &r = FormRegistry::instance();
    r.add<TFGelirMuhTanim>();
    r.add<TFPanGelir>();
    r.add<TFGelirKDV>();
    r.add<TFGunlukSatislar>();
}
