/*
 * Builds the sales office's list windows for parent firms, firms, contact persons and products,
 * and holds the shared routine that picks a value from a list. The first three hand a caption,
 * table, sort order and editors to one common constructor, add what is special to them, then call
 * FormCreate as their last step. The products window runs its own query instead, allows no
 * updates, and copies the chosen row into the open tracking window. The picking routine also
 * serves that tracking window's buttons.
 */
#include "SalesCards.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "TFSTAKIP.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormKit.h"

using namespace Qt::StringLiterals;

namespace {

// The title, address and phones of a parent firm and a firm, then the firm's own fields.
QList<FieldEditorSpec> salesFirmEditors(const QList<FieldEditorSpec> &own)
{
    // The firm's own editors follow the ten shared ones, so the empty list passed for a parent
    // firm gives just the shared fields.
    return QList<FieldEditorSpec>{{"DBUnvani", "UNVANI", "Ünvanı"}, {"DBAdres", "ADRES", "Adres"},
                                  {"DBSehir", "SEHIR", "Şehir"},    {"DBUlke", "ULKE", "Ülke"},
                                  {"DBTel1", "TEL1", "Tel 1"},      {"DBTel2", "TEL2", "Tel 2"},
                                  {"DBFax", "FAX", "Fax"},          {"DBGsm", "GSM", "Gsm"},
                                  {"DBEmail", "EMAIL", "E-mail"},   {"DBWeb", "WEB", "Web"}} +
           own;
}

} // namespace

// Table and order are set before the data set goes to SetListDataSet, and the card is placed above
// whatever Panel3 already holds. FormCreate is left to the derived constructors, because they may
// still add widgets to the card. The cast relies on Panel3 having a QVBoxLayout.
SalesCardForm::SalesCardForm(const QString &componentName, const QString &caption,
                             const QString &table, const QString &order,
                             const QList<FieldEditorSpec> &editors)
    : TFStdDev(nullptr, componentName)
{
    setWindowTitle(caption);
    tDBG->eTableName = table;
    tDBG->eOrder = order;
    SetListDataSet(tDBG);
    card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    cardGrid = new QGridLayout(card);
    addEditors(card, cardGrid, tDBG, editors);
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);
}

TFSTAnaFirma::TFSTAnaFirma()
    : SalesCardForm(u"FSTAnaFirma"_s, u"Ana Firma"_s, u"STANAFIRMA"_s, u"UNVANI"_s,
                    salesFirmEditors({}))
{
    FormCreate();
}

TFSTFirma::TFSTFirma()
    : SalesCardForm(
          u"FSTFirma"_s, u"Firma"_s, u"STFIRMA"_s, u"UNVANI"_s,
          salesFirmEditors({{"DBBolge", "BOLGE", "Bölge"},
                            {"DBMarket", "MARKET", "Market"},
                            {"DBHCiro", "HCIRO", "Tahmini Ciro", EditorKind::Number},
                            {"DBCSartlari", "CSARTLARI", "Çalışma Şartları"},
                            {"DBTDurum", "TDURUM", "T. Durum", EditorKind::Check},
                            {"DBGrupKodu", "GRUPKODU", "Grup Kodu"},
                            {"DBIndUrun", "INDURUN", "Banket  İndirim Oranı", EditorKind::Number},
                            {"DBIndOda", "INDODA", "Oda İndirim Oranı", EditorKind::Number}}))
{
    auto *market = namedButton(card, "BtnMarket", u"..."_s);
    int row = 0, column = 0, rows = 0, columns = 0;
    // The market editor's row is looked up rather than fixed, so the button stays beside it when
    // editors are added or reordered.
    cardGrid->getItemPosition(cardGrid->indexOf(card->findChild<QWidget *>(u"DBMarket"_s)), &row,
                              &column, &rows, &columns);
    cardGrid->addWidget(market, row, 2);
    connectGuarded(market, &QPushButton::clicked, this, &TFSTFirma::BtnMarketClick);
    FormCreate();
}

void TFSTFirma::BtnMarketClick()
{
    pickSalesValue(tDBG, u"STMARKET"_s, u"MARKET"_s, false, {});
}

TFSTYetkili::TFSTYetkili()
    : SalesCardForm(u"FSTYetkili"_s, u"Yetkililer"_s, u"STYETKILI"_s, u"ADI"_s,
                    {{"DBAdi", "ADI", "Adı"},
                     {"DBSoyadi", "SOYADI", "Soyadı"},
                     {"DBDepartman", "DEPARTMAN", "Departman"},
                     {"DBUnvani", "UNVANI", "Ünvanı"},
                     {"DBGorevi", "GOREVI", "Görevi"},
                     {"DBHitap", "HITAP", "Hitap Şekli"},
                     {"DBTel1", "TEL1", "Tel"},
                     {"DBTel2", "TEL2", "Direk Tel"},
                     {"DBDahili", "DAHILI", "İç Hat"},
                     {"DBFax", "FAX", "Direk Fax"},
                     {"DBGsm", "GSM", "Gsm"},
                     {"DBEmail", "EMAIL", "E-mail"},
                     {"DBAktif", "AKTIF", "Çalışıyor", EditorKind::Check},
                     {"DBKararGucu", "KARARGUCU", "Karara Gücü", EditorKind::Number},
                     {"DBYasGunu", "YASGUNU", "Yaşgünü", EditorKind::Date}})
{
    addLookupEditor(card, cardGrid, tDBG, {"DBFirma", "FIRMAID", "Firması"},
                    u"SELECT FIRMAID, UNVANI FROM STFIRMA ORDER BY UNVANI"_s, u"FIRMAID"_s,
                    u"UNVANI"_s);
    FormCreate();
}

TFSTUrunler::TFSTUrunler() : TFStdDev(nullptr, u"FSTUrunler"_s)
{
    setWindowTitle(u"Ürünler"_s);
    // UFIYAT just decides which products appear: one needs a price row in one of the three
    // departments. The price copied later is URUN's own FIYAT.
    tDBG->CommandText = u"SELECT * FROM URUN WHERE KODU IN (SELECT URUN FROM UFIYAT WHERE "
                        "DEPART IN (1008,1038,1039))"_s;
    tDBG->eNotClrCT = true;
    tDBG->eAllowedUpdateKinds = TUpdateKinds();
    SetListDataSet(tDBG);
    FormCreate();
}

// Does nothing without a tracking window or a product row. The grid's selected row is first made
// the current one of the data set, since the fields are read from there.
void TFSTUrunler::ASecExecute()
{
    TFSTAKIP *tracking = TFSTAKIP::Current();
    if (!tracking || !tDBG->Active() || tDBG->IsEmpty())
        return;
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    tracking->AppendPriceLine(tDBG->FieldByName(u"ADI"_s).AsString(),
                              tDBG->FieldByName(u"FIYAT"_s).AsFloat(),
                              tDBG->FieldByName(u"DOVIZ"_s).AsString());
    tDBG->Next();
    // The grid's row follows, so that the next "Seç" takes the next product.
    DBG->setCurrentIndex(DBG->model()->index(tDBG->RecNo(), qMax(0, DBG->firstShownColumn())));
}

// Result 99 is the one that counts as a pick. The record is put into edit state and left unposted,
// so saving stays with the window that owns it. With `integer` set the value is stored as a
// number, as the id columns need.
void pickSalesValue(TDDSet *record, const QString &source, const QString &field, bool integer,
                    const std::function<void()> &reload)
{
    if (FSDM->ShowGenericList(source) == 99) {
        record->Edit();
        TField &f = record->FieldByName(field);
        if (integer)
            f.SetValue(FSDM->PickedValue.toLongLong());
        else
            f.SetValue(FSDM->PickedValue);
    }
    if (reload)
        reload();
}
