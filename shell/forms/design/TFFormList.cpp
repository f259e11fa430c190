/*
 * Sets up the window over two linked data sets: tDBG lists the rows of FORMLAR in the order of
 * FORMADI, and tFormDetay reads the FORMDETAY rows of the form tDBG stands on. Both are configured
 * first, then Panel3 gets a card of editors bound to tDBG and a bar of two buttons above the
 * lines. FormCreate ends the construction.
 */
#include "TFFormList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "forms/FormKit.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

TFFormList::TFFormList() : TFStdDev(nullptr, u"FFormList"_s)
{
    setWindowTitle(u"Form Listesi"_s);
    tDBG->eTableName = u"FORMLAR"_s;
    tDBG->eOrder = u"FORMADI"_s;
    SetListDataSet(tDBG);

    tFormDetay = new TDDSet(this, u"tFormDetay"_s);
    // Without FSDM the data set is built with no connection instead of reading through a null
    // pointer.
    tFormDetay->SetConnection(FSDM ? &FSDM->DB : nullptr);
    tFormDetay->CommandText =
        u"SELECT * FROM FORMDETAY WHERE FORMADI = :FORMADI ORDER BY FORMDETAYID"_s;
    tFormDetay->eNotClrCT = true;
    // Ties :FORMADI in the statement to the field of the same name in tDBG, so the lines belong to
    // the current form.
    tFormDetay->LinkParam(u"FORMADI"_s, tDBG);
    tFormDetay->OnNewRecord = [this](TDDSet &d) {
        // A row typed here takes the next number and the form it stands under.
        const qint64 last =
            FSDM->DB.scalar(u"SELECT MAX(FORMDETAYID) FROM FORMDETAY"_s).toLongLong();
        // With 41 as the highest number the row gets 42. On an empty table MAX gives NULL, which
        // toLongLong turns into 0, so the first row gets 1. The maximum runs over the whole table,
        // so numbers are not counted per form.
        d.FieldByName(u"FORMDETAYID"_s).SetValue(last + 1);
        d.FieldByName(u"FORMADI"_s).SetValue(tDBG->FieldByName(u"FORMADI"_s).Value());
    };
    SetLinesDataSet(tFormDetay);
    // These are the two fields OnNewRecord fills, so a row can be typed in the grid without seeing
    // them.
    RDBD->setNeverShownFields({u"FORMDETAYID"_s, u"FORMADI"_s});

    setListColumns(this, {{"FORMADI", "Formun Adı"},
                          {"CAPTION", "Formun Başlığı"},
                          {"MAXKAYIT", "Max Kayıt Sayısı"},
                          {"WSTATE", "WSTATE"},
                          {"WIDTH", "Genişlik"},
                          {"HEIGHT", "Yükseklik"}});

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    auto *left = new QGridLayout, *right = new QGridLayout;
    row->addLayout(left);
    row->addLayout(right);
    // Each entry gives the object name, the field, the caption and, for numbers, the kind of
    // editor. The object name is "E" before the field name, so the field EFILTER gets EEFILTER.
    addEditors(card, left, tDBG,
               {{"EFORMADI", "FORMADI", "Formun Adı"},
                {"ECAPTION", "CAPTION", "Formun Başlığı"},
                {"EMAXKAYIT", "MAXKAYIT", "Max Kayıt Sayısı", EditorKind::Number},
                {"ELBASLIK", "LBASLIK", "Liste Başlığı"},
                {"EKBASLIK", "KBASLIK", "Kayıt Başlığı"},
                {"EDBASLIK", "DBASLIK", "Detay Başlığı"},
                {"ETARIHALANI", "TARIHALANI", "Açılıştaki Tarih Alanı"},
                {"ETABALAN", "TABALAN", "Grup Alanı"},
                {"ETABGENISLIK", "TABGENISLIK", "Grup Genişliği", EditorKind::Number},
                {"ETABSQL", "TABSQL", "Grup SQl"},
                {"ETABS", "TABS", "Gruplar"}});
    addEditors(card, right, tDBG,
               {{"EETABLENAME", "ETABLENAME", "Table Adı"},
                {"EEFILTER", "EFILTER", "Filtresi"},
                {"EECOLUMNS", "ECOLUMNS", "Alanları"},
                {"EEORDER", "EORDER", "Sıralaması"},
                {"EZORUNLUALAN", "ZORUNLUALAN", "Zorunlu Alanlar"},
                {"EETIKETLER", "ETIKETLER", "Değişen Etiketler"},
                {"ELGIRIS", "LGIRIS", "LGIRIS", EditorKind::Number},
                {"EDGIRIS", "DGIRIS", "DGIRIS", EditorKind::Number},
                {"EWSTATE", "WSTATE", "WSTATE", EditorKind::Number},
                {"EWIDTH", "WIDTH", "Genişlik", EditorKind::Number},
                {"EHEIGHT", "HEIGHT", "Yükseklik", EditorKind::Number}});
    // The cast is unchecked: Panel3 must already have a QVBoxLayout. The card goes in at 0 and the
    // bar later at 1, which pushes what Panel3 held before below both.
    auto *p3 = static_cast<QVBoxLayout *>(Panel3->layout());
    p3->insertWidget(0, card);

    // Above the lines: the title that reads them again, and the delete of one row.
    auto *bar = new QWidget(Panel3);
    bar->setObjectName(u"PFormDetayBar"_s);
    auto *b = new QHBoxLayout(bar);
    b->setContentsMargins(0, 0, 0, 0);
    PFormDetay = namedButton(bar, "PFormDetay", u"Formdaki Tasarım Alanları"_s);
    PFormDetay->setFlat(true);
    BtnTumAlanlariSil = namedButton(bar, "BtnTumAlanlariSil", u"Tüm Alanları Sil"_s);
    b->addWidget(PFormDetay, 1);
    b->addWidget(BtnTumAlanlariSil);
    p3->insertWidget(1, bar);
    connectGuarded(PFormDetay, &QPushButton::clicked, this, [this] {
        // Requery needs an open data set, so a first click on a closed one opens it instead.
        if (tFormDetay->Active())
            tFormDetay->Requery();
        else
            tFormDetay->Open();
    });
    connectGuarded(BtnTumAlanlariSil, &QPushButton::clicked, this,
                   [this] { ARecSatirSilExecute(); });
    resize(980, 680);
    // Runs last, when the data sets, the columns and the editors are in place.
    FormCreate();
}
