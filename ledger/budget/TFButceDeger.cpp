/*
 * Edits hotel statistics one row at a time, with a list for choosing the row and bound editors for
 * its values. The three Editor tables drive the tab pages: each entry yields a captioned editor
 * and the display format of its column, so a new column needs an entry there to appear. The
 * constructor ties everything to the dataset tDBG, whose hooks check a row before it is saved and
 * format the fields after opening. showEvent refreshes tSube, which feeds both the branch box and
 * the branch name in the list.
 */
#include "TFButceDeger.h"

#include <span>

#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/TDDSetModel.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "dbcontrols/TDBRadioGroup.h"
#include "forms/FormEditors.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

// One editor on a tab page: the column it is bound to, its caption and its number format. The
// pointers refer to string literals, so nothing here is owned or freed.
struct Editor
{
    const char *field;
    const char *caption;
    const char *format;
};

const char *const kCount = "#,##0.##";
const char *const kPrice = "#,##0.00##";
const char *const kOccupancy = "###0.##";

// clang-format off
const Editor kRates[] = {
    {"EUR", "Aylık Ortalama Euro Kuru", kPrice},
    {"EURYIL", "Bu Yıl Bu Ay Sonuna Kadar Ortalama Euro Kuru", kPrice},
    {"ONCYILEUR", "Önceki Yıl Bu Ayın Ortalama Euro Kuru", kPrice},
    {"ONCYILEURYIL", "Önceki Yıl Bu Ay Sonuna Kadar Ortalama Euro Kuru", kPrice},
    {"USD", "USD Kuru", kPrice},
};
// The order decides the place on the page, since entries fill it in pairs from left to right. From
// SATILANODA on, each count stands left of its yearly one; a single entry inserted earlier would
// break up those pairs.
const Editor kSales[] = {
    {"SATILABILIRODAGUNLUK", "Satılabilir Oda (Günlük)", kCount},
    {"SATILABILIRODAAYLIK", "Satılabilir Oda (Aylık)", kCount},
    {"SATILABILIRODAYILLIK", "Satılabilir Oda (Yıllık)", kCount},
    {"SATILABILIRYATAKGUN", "Satılabilir Yatak (Günlük)", kCount},
    {"SATILABILIRYATAKAYLIK", "Satılabilir Yatak (Aylık)", kCount},
    {"SATILABILIRYATAKYILLIK", "Satılabilir Yatak (Yıllık)", kCount},
    {"SATILANODA", "Satılan Oda", kCount},
    {"SATILANODAYILLIK", "Satılan Oda (Yıllık)", kCount},
    {"SATILANYATAK", "Satılan Yatak", kCount},
    {"SATILANYATAKYILLIK", "Satılan Yatak (Yıllık)", kCount},
    {"ONCYILSATILANYATAK", "Önceki Yıl Satılan Yatak", kCount},
    {"ONCYILSATILANYATAKYILLIK", "Önceki Yıl Satılan Yatak (Yıllık)", kCount},
    {"UCRETLICCKGECE", "Ücretli Çocuk Gece", kCount},
    {"UCRETLICCKGECEYILLIK", "Ücretli Çocuk Gece (Yıllık)", kCount},
    {"UCRETSISCCKGECE", "Ücretsiz Çocuk Gece", kCount},
    {"UCRETSISCCKGECEYILLIK", "Ücretsiz Çocuk Gece (Yıllık)", kCount},
    {"COMPGECE", "Comp. Gece", kCount},
    {"COMPGECEYILLIK", "Comp. Gece (Yıllık)", kCount},
    {"HUSEGECE", "House Use Gece", kCount},
    {"HUSEGECEYILLIK", "House Use Gece (Yıllık)", kCount},
};
const Editor kAverages[] = {
    {"ORTODAFIYAT", "Ortalama Oda Fiyatı", kPrice},
    {"ORTODAFIYATYILLIK", "Ortalama Oda Fiyatı (Yıllık)", kPrice},
    {"ORTYATAKFIYAT", "Ortalama Yatak Fiyatı", kPrice},
    {"ORTYATAKFIYATYILLIK", "Ortalama Yatak Fiyatı (Yıllık)", kPrice},
    {"ODADOLULUK", "Oda Doluluk %", kOccupancy},
    {"ODADOLULUKYILLIK", "Oda Doluluk % (Yıllık)", kOccupancy},
    {"YATAKDOLULUK", "Yatak Doluluk %", kOccupancy},
    {"YATAKDOLULUKYILLIK", "Yatak Doluluk % (Yıllık)", kOccupancy},
    {"ORTKNKKISIODA", "Oda Başına Ortalama Kişi", kCount},
    {"ORTKNKKISIODAYILLIK", "Oda Başına Ortalama Kişi (Yıllık)", kCount},
    {"AVRGNOOFARRIVAL", "Ortalama Gelen Kişi Sayısı", kCount},
    {"AVRGNOOFARRIVALYILLIK", "Ortalama Gelen Kişi Sayısı (Yıllık)", kCount},
    {"ORTCALPERSGUN", "Günlük Ortalama Çalışan Personel", kCount},
    {"ORTCALPERSGUNYILLIK", "Günlük Ortalama Çalışan Personel (Yıllık)", kCount},
};
// clang-format on

TDBEdit *fieldEditor(QWidget *parent, TDDSet *ds, const char *field)
{
    // The object name is E plus the column name, so the editor of EURYIL is called EEURYIL. The
    // parent widget owns the editor.
    auto *e = new TDBEdit(parent);
    e->setObjectName(u"E"_s + QLatin1String(field));
    e->bind(ds, QLatin1String(field));
    return e;
}

} // namespace

TFButceDeger::TFButceDeger() : TFStdDev(nullptr, u"FButceDeger"_s)
{
    setWindowTitle(u"İstatistiki Bilgiler"_s);
    tSube = new TDDSet(this, u"tSube"_s);
    tSube->eTableName = u"SUBELER"_s;
    tSube->eColumns = u"SUBEKODU,SUBEADI"_s;
    tSube->eOrder = u"SUBEKODU"_s;

    tDBG->eTableName = u"BUTCEDEGER"_s;
    tDBG->eOrder = u"YIL,AY,SUBEKODU,TIPI"_s;
    // LSUBEADI is not a column of BUTCEDEGER: it is looked up in tSube by the row's branch code.
    addLookupField(tDBG, "LSUBEADI", tSube, "SUBEKODU", "SUBEADI", QString(), nullptr, 100);
    // Throwing from this hook stops the save, and the refusal text travels with the error.
    tDBG->BeforePost = [](TDDSet &d) {
        const QString refusal = RowRefusal(d);
        if (!refusal.isEmpty())
            throw DbError(refusal);
    };
    // The formats are set again after each opening. A column the dataset does not have is skipped,
    // because FindField's result is tested before use.
    tDBG->AfterOpen = [](TDDSet &d) {
        for (std::span<const Editor> group :
             {std::span<const Editor>(kRates), std::span<const Editor>(kSales),
              std::span<const Editor>(kAverages)})
            for (const Editor &e : group)
                if (TField *f = d.FindField(QLatin1String(e.field)))
                    f->DisplayFormat = QLatin1String(e.format);
    };
    SetListDataSet(tDBG);
    if (auto *model = qobject_cast<TDDSetModel *>(DBG->model()))
        model->setColumns({{u"SUBEKODU"_s, u"Şube Kodu"_s, false},
                           {u"LSUBEADI"_s, u"Şube Adı"_s, false},
                           {u"TIPI"_s, u"Tipi"_s, false},
                           {u"AY"_s, u"Ay"_s, false},
                           {u"YIL"_s, u"Yıl"_s, false},
                           {u"TL"_s, u"Tl"_s, false},
                           {u"EUR"_s, u"Eur"_s, false}});

    // The head: number, branch, type, month and year.
    auto *head = new QWidget(Panel3);
    head->setObjectName(u"PBaslik"_s);
    auto *g = new QGridLayout(head);
    auto *number = fieldEditor(head, tDBG, "BUTCEID");
    // BUTCEID is the table's automatic key, so it is shown but cannot be typed.
    number->setReadOnly(true);
    addCaptionedEditor(g, 0, u"İstatistiki Bilgi Sıra No"_s, number, u"LBUTCEID"_s);
    ESube = new TDBLookupComboBox(head);
    ESube->setObjectName(u"ESube"_s);
    ESube->setKeyFieldNames(u"SUBEKODU"_s);
    ESube->setListFieldNames(u"SUBEKODU;SUBEADI"_s);
    ESube->setListSource(tSube);
    ESube->bind(tDBG, u"SUBEKODU"_s);
    addCaptionedEditor(g, 1, u"Şube"_s, ESube, u"LSube"_s);
    RGTipi = new TDBRadioGroup(u"Tipi"_s, head);
    RGTipi->setObjectName(u"RGTipi"_s);
    RGTipi->setItems({u"Bütçe"_s, u"Gerçekleşen"_s});
    RGTipi->setValues({u"B"_s, u"G"_s});
    RGTipi->setColumns(2);
    RGTipi->bind(tDBG, u"TIPI"_s);
    // Two rows high and two columns wide, the group sits to the right of the number and branch
    // rows and leaves the third row to month and year.
    g->addWidget(RGTipi, 0, 2, 2, 2);
    addCaptionedEditor(g, 2, u"Ay"_s, fieldEditor(head, tDBG, "AY"), u"LAY"_s);
    addCaptionedEditor(g, 2, u"Yıl"_s, fieldEditor(head, tDBG, "YIL"), u"LYIL"_s, 2);

    PCBilgi = new QTabWidget(Panel3);
    PCBilgi->setObjectName(u"PCBilgi"_s);
    // Builds one tab page with two editors to a grid row. Entry 0 goes to row 0, column 0, entry 1
    // to row 0, column 2, and entry 2 to row 1, column 0; the step of two leaves room for label
    // and editor side by side.
    const auto page = [this](const char *name, const QString &caption, const auto &editors) {
        auto *w = new QWidget;
        w->setObjectName(QLatin1String(name));
        auto *grid = new QGridLayout(w);
        int row = 0;
        for (const Editor &e : editors) {
            TDBEdit *edit = fieldEditor(w, tDBG, e.field);
            QLabel *label = addCaptionedEditor(grid, row / 2, QString::fromUtf8(e.caption), edit,
                                               u"L"_s + QLatin1String(e.field), (row % 2) * 2);
            // The dollar rate is kept but not shown.
            if (qstrcmp(e.field, "USD") == 0) {
                edit->setVisible(false);
                label->setVisible(false);
            }
            ++row;
        }
        // An empty row below the last editors takes the spare height and keeps them at the top.
        // The 5 rates end in row 2, so row 3 stretches; the 20 sales counts end in row 9 and row
        // 11 stretches.
        grid->setRowStretch(row / 2 + 1, 1);
        PCBilgi->addTab(w, caption);
    };
    page("TSKurlar", u"Kurlar"_s, kRates);
    page("TSSatislar", u"Satışlar"_s, kSales);
    page("TSOrtalamalar", u"Ortalamalar"_s, kAverages);
    PCBilgi->setCurrentIndex(0);
    // The cast is unchecked, so Panel3 must already have a QVBoxLayout. The head goes on top, and
    // the tabs below it get the stretch and so grow with the window.
    auto *layout = static_cast<QVBoxLayout *>(Panel3->layout());
    layout->insertWidget(0, head);
    layout->insertWidget(1, PCBilgi, 1);
    // Called last, when the datasets, their hooks and the controls are all in place.
    FormCreate();
}

void TFButceDeger::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored, and do not reload anything. When the program shows the form, the branches are read
    // again so that recent changes to them appear.
    if (!event->spontaneous()) {
        tSube->Close();
        tSube->Open();
    }
    TFStdDev::showEvent(event);
}

QString TFButceDeger::RowRefusal(TDDSet &row)
{
    const QString type = row.FieldByName(u"TIPI"_s).AsString();
    // The comparison is exact, so a small "b" or an empty type is refused too.
    if (type != "B"_L1 && type != "G"_L1)
        return u"İstatisk bilgi tipi sadece G veya B olabilir!"_s;
    return {};
}
