/*
 * Sets up the card form for the accounts of kind BANKA and shows the account balance in the bank's
 * own currency. The constructor gives the base the columns, the delete guard, the card's fields
 * and the ledger accounts to choose from, then adds a label to GB1. BtnDetayClick fills that label
 * once the base has done its own part.
 */
#include "TFSBanka.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>

#include "TFSDM.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

TFSBanka::TFSBanka() : CariCardBase(u"FSBANKA"_s, u"Banka"_s, u"TIP='BANKA'"_s, u"UNVANI"_s, true)
{
    tDBG->eColumns = u"CARIID,TIP,UNVANI,DOVIZ,HESAPID,EK1,EK2,EK3,EK4,TEL1,FAX,YETKILI,ADRES1,"
                     "ADRES2,SEHIR,PKODU,ULKE,DDEVIR,YDEVIR,DDDEVIR,DYDEVIR"_s;
    MovementGuardText = u"İşlemleri var, silinemez !"_s;
    const auto stamp = tDBG->OnNewRecord;
    tDBG->OnNewRecord = [stamp](TDDSet &d) {
        if (stamp)
            stamp(d);
        // A row without this kind would not meet the form's own filter, TIP='BANKA'.
        d.FieldByName(u"TIP"_s).SetValue(u"BANKA"_s);
    };
    QGridLayout *g = buildSimpleCard({{"EUnvani", "UNVANI", "Banka Adı"},
                                      {"ESube", "EK1", "Şube"},
                                      {"EHesapNo", "EK2", "Hesap No"},
                                      {"ETel", "TEL1", "Tel"},
                                      {"EFax", "FAX", "Fax"},
                                      {"EYetkili", "YETKILI", "Yetkili"},
                                      {"EDoviz", "DOVIZ", "Döviz Kodu"},
                                      {"EAdres1", "ADRES1", "Şube Adresi"},
                                      {"EAdres2", "ADRES2", ""},
                                      {"ESehir", "SEHIR", "Şehir"},
                                      {"EPKodu", "PKODU", "Posta Kodu"},
                                      {"EUlke", "ULKE", "Ülke"},
                                      {"EBankaKodu", "EK3", "Banka Kodu"},
                                      {"EIban", "EK4", "IBAN Kodu"}},
                                     AccountLookupSql(u"KODU LIKE '102%' OR KODU LIKE '101%' OR "
                                                      "KODU LIKE '108%' OR KODU LIKE '30%' OR "
                                                      "KODU LIKE '11%'"_s),
                                     true);
    // This card needs no editors beyond the ones listed, so the grid is not used further.
    Q_UNUSED(g)
    LHesapBakiye = new QLabel(GB1);
    LHesapBakiye->setObjectName(u"LHesapBakiye"_s);
    GB1->layout()->addWidget(LHesapBakiye);
}

void TFSBanka::BtnDetayClick()
{
    CariCardBase::BtnDetayClick();
    // With no current row there is no balance to read, and the label keeps its former text.
    if (!tDBG->Active() || tDBG->RecNo() < 0)
        return;
    // Shown with two decimals and the workstation's decimal sign: 12.5 in USD ends in 12.50 USD
    // where that sign is a point.
    LHesapBakiye->setText(
        u"Hesap Bakiye : "_s +
        WorkstationLocale::locale().toString(tDBG->FieldByName(u"DBAKIYE"_s).AsFloat(), 'f', 2) +
        QLatin1Char(' ') + tDBG->FieldByName(u"DOVIZ"_s).AsString());
}
