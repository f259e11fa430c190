#include "TFDemSozlesme.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "AssetFormParts.h"
#include "TFSDM.h"

using namespace Qt::StringLiterals;
using namespace AssetFormParts;

TFDemSozlesme::TFDemSozlesme() : TFStdDev(nullptr, u"FDemSozlesme"_s)
{
    setWindowTitle(u"Demirbaş Sözleşmeleri"_s);
    tDBG->eTableName = u"DEMSOZ"_s;
    tDBG->eOrder = u"TARIHBAS"_s;
    tDBG->OnNewRecord = [](TDDSet &d) {
        d.FieldByName(u"TARIHBAS"_s).SetValue(QDate::currentDate());
        d.FieldByName(u"TARIHSON"_s).SetValue(QDate::currentDate());
    };
    SetListDataSet(tDBG);

    const auto contract = [this] {
        return tDBG->Active() && tDBG->RecNo() >= 0 ? tDBG->FieldByName(u"SOZID"_s).AsInteger()
                                                    : qint64(0);
    };
    tKalem = new TDDSet(this, u"tKalem"_s);
    tKalem->eTableName = u"DEMSOZKALEM"_s;
    tKalem->BeforeOpen = [contract](TDDSet &d) {
        d.eFilter = u"SOZID = "_s + QString::number(contract());
    };
    tKalem->BeforePost = [contract](TDDSet &d) { d.FieldByName(u"SOZID"_s).SetValue(contract()); };
    addLookupColumn(tKalem, "DEMADI", u"Demirbaş Adı"_s, "DEMKART", "DEMKARTID", "DEMKARTID",
                    "ADI");
    SetDetailDataSet(tKalem);

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    addEditors(card, g, tDBG,
               {{"DBTarihBas", "TARIHBAS", u"Başlangıç Tarihi", EditorKind::Date},
                {"DBTarihSon", "TARIHSON", u"Bitiş Tarihi", EditorKind::Date}});
    addLookup(card, g, tDBG, "DBSatici", "SATICIID", u"Satıcı"_s,
              u"SELECT DEMSATICIID, UNVANI FROM DEMSATICI ORDER BY UNVANI"_s, u"DEMSATICIID"_s,
              u"UNVANI"_s);
    addEditors(card, g, tDBG,
               {{"DBTuru", "TURU", u"Türü"},
                {"DBBedeli", "BEDELI", u"Bedeli", EditorKind::Number},
                {"DBOdeme", "ODEMESEKLI", u"Ödeme Şekli"},
                {"DBYetkili", "YETKILI", u"Yetkili"},
                {"DBKapsami", "KAPSAMI", u"Kapsamı", EditorKind::Memo},
                {"DBNotlar", "NOTLAR", u"Notlar", EditorKind::Memo},
                {"DBNotu", "NOTU", u"Notu", EditorKind::Number}});
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);
    setListColumns(this, {{"TARIHBAS", u"Başlama Tarihi"},
                          {"TARIHSON", u"Bitiş Tarihi"},
                          {"SATICIID", u"Satıcı ID"},
                          {"TURU", u"Türü"},
                          {"BEDELI", u"Bedeli"},
                          {"ODEMESEKLI", u"Ödeme Şekli"},
                          {"YETKILI", u"Yetkili"},
                          {"KAPSAMI", u"Kapsamı"},
                          {"NOTU", u"Notu"}});
    FormCreate();
}
