/*
 * Edits contracts as a master list with the covered assets as its detail rows. Both data sets meet
 * in the contract lambda, which reads the id of the current contract: tKalem filters by it when it
 * opens and stamps it on each row it posts. The detail therefore depends on which contract is
 * current at that moment.
 */
#include "TFDemSozlesme.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "forms/FormKit.h"
#include "TFSDM.h"

using namespace Qt::StringLiterals;

TFDemSozlesme::TFDemSozlesme() : TFStdDev(nullptr, u"FDemSozlesme"_s)
{
    setWindowTitle(u"Demirbaş Sözleşmeleri"_s);
    tDBG->eTableName = u"DEMSOZ"_s;
    tDBG->eOrder = u"TARIHBAS"_s;
    // Both dates start as today, so the end date has to be moved for a contract that runs longer.
    tDBG->OnNewRecord = [](TDDSet &d) {
        d.FieldByName(u"TARIHBAS"_s).SetValue(QDate::currentDate());
        d.FieldByName(u"TARIHSON"_s).SetValue(QDate::currentDate());
    };
    SetListDataSet(tDBG);

    // Gives 0 when the list is closed or has no current row, which keeps the detail filter valid
    // SQL: SOZID = 0.
    const auto contract = [this] {
        return tDBG->Active() && tDBG->RecNo() >= 0 ? tDBG->FieldByName(u"SOZID"_s).AsInteger()
                                                    : qint64(0);
    };
    tKalem = new TDDSet(this, u"tKalem"_s);
    tKalem->eTableName = u"DEMSOZKALEM"_s;
    // The filter is rebuilt at each opening because the current contract may have changed since
    // the last one.
    tKalem->BeforeOpen = [contract](TDDSet &d) {
        d.eFilter = u"SOZID = "_s + QString::number(contract());
    };
    // The link is set at posting, so it need not be typed and overwrites whatever the row held in
    // SOZID.
    tKalem->BeforePost = [contract](TDDSet &d) { d.FieldByName(u"SOZID"_s).SetValue(contract()); };
    addLookupColumn(tKalem, "DEMADI", u"Demirbaş Adı"_s, "DEMKART", "DEMKARTID", "DEMKARTID",
                    "ADI");
    SetDetailDataSet(tKalem);

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    addEditors(card, g, tDBG,
               {{"DBTarihBas", "TARIHBAS", "Başlangıç Tarihi", EditorKind::Date},
                {"DBTarihSon", "TARIHSON", "Bitiş Tarihi", EditorKind::Date}});
    addLookupEditor(card, g, tDBG, {"DBSatici", "SATICIID", "Satıcı"},
                    u"SELECT DEMSATICIID, UNVANI FROM DEMSATICI ORDER BY UNVANI"_s,
                    u"DEMSATICIID"_s, u"UNVANI"_s);
    // The editors are added in two calls around the supplier lookup, as each call continues the
    // same grid and so sets the order on screen.
    addEditors(card, g, tDBG,
               {{"DBTuru", "TURU", "Türü"},
                {"DBBedeli", "BEDELI", "Bedeli", EditorKind::Number},
                {"DBOdeme", "ODEMESEKLI", "Ödeme Şekli"},
                {"DBYetkili", "YETKILI", "Yetkili"},
                {"DBKapsami", "KAPSAMI", "Kapsamı", EditorKind::Memo},
                {"DBNotlar", "NOTLAR", "Notlar", EditorKind::Memo},
                {"DBNotu", "NOTU", "Notu", EditorKind::Number}});
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);
    setListColumns(this, {{"TARIHBAS", "Başlama Tarihi"},
                          {"TARIHSON", "Bitiş Tarihi"},
                          {"SATICIID", "Satıcı ID"},
                          {"TURU", "Türü"},
                          {"BEDELI", "Bedeli"},
                          {"ODEMESEKLI", "Ödeme Şekli"},
                          {"YETKILI", "Yetkili"},
                          {"KAPSAMI", "Kapsamı"},
                          {"NOTU", "Notu"}});
    FormCreate();
}
