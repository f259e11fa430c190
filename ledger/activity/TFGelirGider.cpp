/*
 * Builds an activity report by combining hotel statistics held in editable fields with ledger
 * figures read in one query, then writing both into a chosen workbook. BtnOkuClick fills the
 * Actual and Budget edits from the database, and the user may correct them before the run. Prepare
 * checks the input, reads the ledger results and hands them to fill, which takes the statistics
 * from the edits and not from the database. The branch choice (one picked branch, or the ticked
 * ones while the all-branches box is on) governs reading, checking and filling alike.
 */
#include "TFGelirGider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "books/BookWidgets.h"
#include "data/TSarvonaDB.h"
#include "forms/FormActions.h"
#include "xlsx/XlsxTemplate.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

// The fixed block of the first sheet: from row 80, the label, the actual column (col 2),
// the budget's same column (col 3, when `budget`) and the previous year's column (col 4).
struct FixedRow
{
    const char *label;
    // Key into both the Actual and the Budget edits, so it has to be spelled as in
    // StatisticsColumns; a misspelled one finds no edit and yields an empty value.
    const char *column;
    bool budget;
    // Null when the row has no previous-year figure. It is looked up in Actual even for budgeted
    // rows, since the budget pages have no such columns.
    const char *previous;
};
// clang-format off
const FixedRow kFixed[] = {
    {"Euro Kuru Yıllık", "EURYIL", true, "ONCYILEURYIL"},
    {"Euro Kuru Aylık", "EUR", true, "ONCYILEUR"},
    {"Satılabilir Oda Sayısı(Günlük)", "SATILABILIRODAGUNLUK", true, nullptr},
    {"Satılabilir Oda Sayısı(Aylık)", "SATILABILIRODAAYLIK", true, nullptr},
    {"Satılabilir Oda Sayısı(Yıllık)", "SATILABILIRODAYILLIK", true, nullptr},
    {"Satılabilir Yatak Sayısı(Günlük)", "SATILABILIRYATAKGUN", true, nullptr},
    {"Satılabilir Yatak Sayısı(Aylık)", "SATILABILIRYATAKAYLIK", true, nullptr},
    {"Satılabilir Yatak Sayısı(Yıllık)", "SATILABILIRYATAKYILLIK", true, nullptr},
    {"Satılan Oda Aylık", "SATILANODA", true, nullptr},
    {"Satılan Oda Yıllık", "SATILANODAYILLIK", true, nullptr},
    {"Satılan Yatak Aylık", "SATILANYATAK", true, "ONCYILSATILANYATAK"},
    {"Satılan Yatak Yıllık", "SATILANYATAKYILLIK", true, "ONCYILSATILANYATAKYILLIK"},
    {"Ücretli Çocuk Geceleme Aylık", "UCRETLICCKGECE", true, nullptr},
    {"Ücretli Çocuk Geceleme Yıllık", "UCRETLICCKGECEYILLIK", true, nullptr},
    {"Ücretsiz Çocuk Geceleme Aylık", "UCRETSISCCKGECE", true, nullptr},
    {"Ücretsiz Çocuk Geceleme Yıllık", "UCRETSISCCKGECEYILLIK", true, nullptr},
    {"Comp Geceleme Aylık", "COMPGECE", true, nullptr},
    {"Comp Geceleme Yıllık", "COMPGECEYILLIK", true, nullptr},
    {"H/Use Geceleme Aylık", "HUSEGECE", true, nullptr},
    {"H/Use Geceleme Yıllık", "HUSEGECEYILLIK", true, nullptr},
    {"Ortalama Oda Fiyatı Aylık", "ORTODAFIYAT", true, nullptr},
    {"Ortalama Oda Fiyatı Yıllık", "ORTODAFIYATYILLIK", true, nullptr},
    {"Ortalama Yatak Fiyatı Aylık", "ORTYATAKFIYAT", true, nullptr},
    {"Ortalama Yatak Fiyatı Yıllık", "ORTYATAKFIYATYILLIK", true, nullptr},
    {"Oda Doluluk Oranı% Aylık", "ODADOLULUK", true, nullptr},
    {"Oda Doluluk Oranı% Yıllık", "ODADOLULUKYILLIK", true, nullptr},
    {"Yatak Doluluk Oranı% Aylık", "YATAKDOLULUK", true, nullptr},
    {"Yatak Doluluk Oranı% Yıllık", "YATAKDOLULUKYILLIK", true, nullptr},
    {"Ortalama Konaklama Kişi/Oda Aylık", "ORTKNKKISIODA", true, nullptr},
    {"Ortalama Konaklama Kişi/Oda Yıllık", "ORTKNKKISIODAYILLIK", true, nullptr},
    {"Average No Of Arrival Aylık", "AVRGNOOFARRIVAL", true, nullptr},
    {"Average No Of Arrival Yıllık", "AVRGNOOFARRIVALYILLIK", true, nullptr},
    {"Ortalama Çalışan Personel Aylık", "ORTCALPERSGUN", true, nullptr},
    {"Ortalama Çalışan Personel Yıllık", "ORTCALPERSGUNYILLIK", true, nullptr},
};
// clang-format on
constexpr int kFixedFirstRow = 80;

QString caption(const QString &column)
{
    static const QHash<QString, QString> rates = {
        {u"EUR"_s, u"Aylık Ortalama Euro Kuru"_s},
        {u"EURYIL"_s, u"Bu Yıl Bu Ay Sonuna Kadar Ortalama Euro Kuru"_s},
        {u"ONCYILEUR"_s, u"Önceki Yıl Bu Ayın Ortalama Euro Kuru"_s},
        {u"ONCYILEURYIL"_s, u"Önceki Yıl Bu Ay Sonuna Kadar Ortalama Euro Kuru"_s},
        {u"ONCYILSATILANYATAK"_s, u"Önceki Yıl Satılan Yatak Aylık"_s},
        {u"ONCYILSATILANYATAKYILLIK"_s, u"Önceki Yıl Satılan Yatak Yıllık"_s}};
    // These captions come before the table's labels because EUR and EURYIL appear in both: on the
    // page EUR reads "Aylık Ortalama Euro Kuru", in the workbook "Euro Kuru Aylık". A column found
    // in neither place is captioned with its own name.
    if (rates.contains(column))
        return rates.value(column);
    for (const FixedRow &r : kFixed)
        if (column == QLatin1String(r.column))
            return QString::fromUtf8(r.label);
    return column;
}

bool isOccupancy(const QString &column)
{
    // The substring covers rooms and beds, monthly and yearly alike, such as ODADOLULUK and
    // YATAKDOLULUKYILLIK. These are percentages in the edits and fractions in the workbook.
    return column.contains("DOLULUK"_L1);
}

} // namespace

TFGelirGider::TFGelirGider()
    : ActivityWindow(u"FGelirGider"_s, u"Faaliyet Raporu"_s, u"Raporu Hazırla"_s, u"dbSubeler"_s,
                     u"CTumSube"_s, u"Tüm Şubeler İçin Hazırla"_s)
{
    const Activity::ParameterPage &p = parameters();
    // The members from here on are shortcuts to widgets the base class has already built; both
    // sides work on the same objects.
    PageControl1 = p.tabs;
    QWidget *params = p.page;
    QFormLayout *form = p.form;
    dbSubeler = p.branch;
    CTumSube = p.allBranches;
    // The branches' list stands under the all-branches box, before the period's rows.
    LSubeler2 = new QListWidget(params);
    LSubeler2->setObjectName(u"LSubeler2"_s);
    LSubeler2->hide();
    // Row 2 holds only while the branch picker and the all-branches box are the form's first two
    // rows; a row added before them in AddParameterPage would shift the list.
    form->insertRow(2, LSubeler2);
    const Activity::PeriodFields &period = p.period;
    CAy = period.month;
    CYil = period.year;
    EBas = period.firstSheet;
    EBit = period.lastSheet;
    auto *currency = new QGroupBox(u"Döviz Cinsi"_s, params);
    currency->setObjectName(u"rgbDoviz"_s);
    auto *currencyRow = new QHBoxLayout(currency);
    RBTL = new QRadioButton(u"TL"_s, currency);
    RBTL->setObjectName(u"RBTL"_s);
    RBEuro = new QRadioButton(u"EURO"_s, currency);
    RBEuro->setObjectName(u"RBEuro"_s);
    RBEuro->setChecked(true);
    currencyRow->addWidget(RBTL);
    currencyRow->addWidget(RBEuro);
    form->addRow(currency);
    EFisNo = new QLineEdit(params);
    EFisNo->setObjectName(u"EFisNo"_s);
    EFisNo->setToolTip(u"Değerleri Tek Tırnak İçinde Yazınız.Örneğin ; "
                       "'1600001','1600002','1600003' "_s);
    form->addRow(new QLabel(u"Kapanış FişNoları (Hesaplamada Kullanılmayacaktır.)"_s, params));
    form->addRow(EFisNo);
    form->addRow(new QLabel(u"Örnek : '1600001','1600002'"_s, params));
    BtnOku = new QPushButton(u"Bütçe ve Gerçekleşen İstatiski Bilgileri Oku"_s, params);
    BtnOku->setObjectName(u"BtnOku"_s);
    form->addRow(BtnOku);
    // Added before the statistics pages, so this is tab 0, the one FormShow brings to the front.
    PageControl1->addTab(params, u"Parametreler"_s);

    // The statistics pages: the actual row's columns, the budget row's without the
    // previous year's.
    const struct
    {
        const char16_t *title;
        bool budget, yearly;
    } pages[] = {{u"Gerçekleşen Aylık", false, false},
                 {u"Gerçekleşen Yıllık", false, true},
                 {u"Bütçe Aylık", true, false},
                 {u"Bütçe Yıllık", true, true}};
    for (const auto &p : pages) {
        auto *page = new QWidget(PageControl1);
        auto *pageForm = new QFormLayout(page);
        for (const QString &column : Activity::StatisticsColumns()) {
            // Each column lands on one of the two actual pages, monthly or yearly, and on the
            // matching budget page unless it belongs to the previous year.
            if (Activity::IsYearly(column) != p.yearly)
                continue;
            if (p.budget && column.startsWith("ONCYIL"_L1))
                continue;
            auto *edit = new QLineEdit(page);
            // The prefix keeps the names apart where a column has both edits: EUR gives G_EUR and
            // B_EUR. The maps filled below use the bare column as key, which is also the key of a
            // Statistics row.
            edit->setObjectName((p.budget ? u"B_"_s : u"G_"_s) + column);
            pageForm->addRow(caption(column), edit);
            (p.budget ? Budget : Actual).insert(column, edit);
        }
        PageControl1->addTab(page, QString::fromUtf16(p.title));
    }

    connect(CTumSube, &QCheckBox::toggled, LSubeler2, &QWidget::setVisible);
    connectGuarded(BtnOku, &QPushButton::clicked, this, [this] { BtnOkuClick(); });
}

void TFGelirGider::FormShow()
{
    ActivityWindow::FormShow();
    // These settings are looked at for the warnings alone. The window stays usable after them, and
    // neither value is kept for the run.
    if (FSDM->GetSetting(u"Hesap Plani"_s, u"Hesap kodlari sube kodu iceriyor"_s, u"0"_s) ==
        "1"_L1) {
        const auto positive = [](const QString &key) {
            // toInt gives 0 for text that is not a number, so an unreadable setting is reported
            // just like a missing one.
            return FSDM->GetSetting(u"Hesap Plani"_s, key, u"0"_s).toInt() > 0;
        };
        if (!positive(u"Hesapta sube kodu baslangic yeri"_s))
            FSDM->ShowWarning(u"Hesap planında hesaplar şube kodu içerecek şekilde ayarlı. Ama, "
                              "hesap kodunda, şube kodunun başlangıç yeri geçerli olarak tanımlı "
                              "değil!"_s);
        if (!positive(u"Hesapta sube kodu uzunlugu"_s))
            FSDM->ShowWarning(u"Hesap planında hesaplar şube kodu içerecek şekilde ayarlı. Ama, "
                              "hesap kodunda, şube kodunun uzunluğu geçerli olarak tanımlı "
                              "değil!"_s);
    }
    const QString head = FSDM->GetSetting(u"Butce"_s, u"Merkez icin Sube Kodu"_s, u"01"_s);
    // The list is rebuilt at each showing, so branches added meanwhile appear and earlier ticks
    // are lost.
    LSubeler2->clear();
    QSqlQuery q = FSDM->DB.exec(u"SELECT SUBEKODU, SUBEADI FROM SUBELER ORDER BY SUBEKODU"_s);
    while (q.next()) {
        const QString code = q.value(0).toString();
        // The head office is left out of the list, so it can be reported through the branch picker
        // but not as one of several branches.
        if (code == head)
            continue;
        auto *item = new QListWidgetItem(code + u":"_s + q.value(1).toString(), LSubeler2);
        // Code and name are stored apart from the visible "code:name" text, so a colon within a
        // name cannot disturb reading them back.
        item->setData(Qt::UserRole, code);
        item->setData(Qt::UserRole + 1, q.value(1).toString());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Being checkable is not enough: Qt draws the box once a check state has been set.
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList TFGelirGider::TickedBranches() const
{
    QStringList out;
    // Ticks survive when the all-branches box is switched off, so they must not count then.
    // Otherwise the codes come in list order, ascending by SUBEKODU. That order matters to
    // Combine, which keeps the euro rates of the last row: with 02 and 05 ticked, those of 05.
    if (!CTumSube->isChecked())
        return out;
    for (int i = 0; i < LSubeler2->count(); ++i)
        if (LSubeler2->item(i)->checkState() == Qt::Checked)
            out << LSubeler2->item(i)->data(Qt::UserRole).toString();
    return out;
}

// Fills one set of edits from the statistics of the chosen month: directly for a single branch,
// through Combine for several. The edits are written after every needed row has been found, so a
// failure leaves them as they were.
bool TFGelirGider::readType(const QString &type, QHash<QString, QLineEdit *> &edits)
{
    const bool actual = type == "G"_L1;
    const int month = monthChosen(), year = yearChosen();
    if (!CTumSube->isChecked()) {
        const auto row = Activity::ReadStatistics(FSDM->DB, dbSubeler->code(), type, month, year);
        if (!row) {
            FSDM->ShowWarning(
                actual ? u"Seçmiş Olduğunuz Şube için Gerçekleşen İstattiski Bilgiler "
                         "Tanımlanmamış! Lütfen Bilgileri Tanımlayınız."_s
                       : u"Seçmiş Olduğunuz Şube için Bütçe İstatiski Bilgiler Tanımlanmamış! "
                         "Lütfen Bilgileri Tanımlayınız."_s);
            return false;
        }
        for (auto it = edits.begin(); it != edits.end(); ++it)
            it.value()->setText(row->value(it.key()));
        FSDM->ShowInfo(actual ? u"Gerçekleşen İstatistiki Bilgiler Aktarıldı..."_s
                              : u"Bütçe İstatistiki Bilgiler Aktarıldı..."_s);
        return true;
    }
    QList<Activity::Statistics> rows;
    for (const QString &branch : TickedBranches()) {
        const auto row = Activity::ReadStatistics(FSDM->DB, branch, type, month, year);
        if (!row) {
            FSDM->ShowWarning(u"Listeden Seçmiş Olduğunuz "_s + branch +
                              (actual ? u" Numaralı Şube Kodu için Gerçekleşen İstatistiki "
                                        "Bilgiler Tanımlanmamış! Lütfen Bilgileri Tanımlayınız."_s
                                      : u" Numaralı Şube Kodu için Bütçe İstatistiki Bilgiler "
                                        "Tanımlanmamış! Lütfen Bilgileri Tanımlayınız."_s));
            // One missing branch stops the whole reading, since a total without it would pass for
            // the total of all ticked branches.
            return false;
        }
        rows << *row;
    }
    const Activity::Statistics combined = Activity::Combine(rows);
    for (auto it = edits.begin(); it != edits.end(); ++it)
        it.value()->setText(combined.value(it.key()));
    FSDM->ShowInfo(actual ? u"Gerçekleşen İstatiski Bilgiler Aktarıldı.."_s
                          : u"Bütçe İstatiski Bilgiler Aktarıldı.."_s);
    return true;
}

bool TFGelirGider::BtnOkuClick()
{
    // Emptied before the checks, so that after a refused or failed reading the pages do not show
    // figures of another branch or month.
    for (QLineEdit *e : std::as_const(Actual))
        e->clear();
    for (QLineEdit *e : std::as_const(Budget))
        e->clear();
    if (!CTumSube->isChecked() && dbSubeler->code().isEmpty()) {
        FSDM->ShowWarning(u"Lütfen Şube Seçiniz."_s);
        return false;
    }
    if (CTumSube->isChecked() && TickedBranches().isEmpty()) {
        FSDM->ShowWarning(u"Lütfen Listeden Şube Seçiniz.."_s);
        return false;
    }
    // The budget is read only after the actual figures succeeded. If the budget row is the one
    // missing, the actual edits stay filled and the result is still false.
    return readType(u"G"_s, Actual) && readType(u"B"_s, Budget);
}

// Goes through the input in order and stops at the first fault, so the user sees one warning at a
// time. It tests for presence; whether a rate is a number shows up later, when Number converts it.
bool TFGelirGider::checks()
{
    const auto stop = [](const QString &text) {
        FSDM->ShowWarning(text);
        return false;
    };
    if (!CTumSube->isChecked() && dbSubeler->code().isEmpty())
        return stop(u"Lütfen Şube Seçiniz."_s);
    if (CTumSube->isChecked() && TickedBranches().isEmpty())
        return stop(u"Lütfen Listeden Şube Seçiniz.."_s);
    const auto empty = [](QLineEdit *e) { return e->text().trimmed().isEmpty(); };
    const struct
    {
        QLineEdit *edit;
        const char16_t *text;
    } rates[] = {
        {Actual.value(u"EUR"_s), u"Gerçekleşen Aylık Euro Kurunu Giriniz."},
        {Actual.value(u"ONCYILEUR"_s), u"Gerçekleşen Önceki Yıl Aylık Euro Kurunu Giriniz."},
        {Actual.value(u"EURYIL"_s), u"Gerçekleşen Yıllık Euro Kurunu Giriniz."},
        {Actual.value(u"ONCYILEURYIL"_s), u"Gerçekleşen Önceki Yıl Yıllık Euro Kurunu Giriniz."},
        {Budget.value(u"EUR"_s), u"Bütçe Euro Kurunu Giriniz."}};
    // ONCYILEUR and ONCYILEURYIL are also needed as divisors in fill. Spaces alone count as empty.
    for (const auto &r : rates)
        if (empty(r.edit))
            return stop(QString::fromUtf16(r.text));
    const QString head = FSDM->GetSetting(u"Butce"_s, u"Merkez icin Sube Kodu"_s, u"01"_s);
    if (!CTumSube->isChecked()) {
        // For the head office the sold beds suffice; another single branch must have its four room
        // and bed capacities. With several branches neither test is made.
        if (dbSubeler->code() == head) {
            if (empty(Actual.value(u"SATILANYATAK"_s)))
                return stop(u"Satılan Aylık Yatak Kapasitesini Giriniz..."_s);
        } else {
            for (const char *c : {"SATILABILIRODAGUNLUK", "SATILABILIRODAAYLIK",
                                  "SATILABILIRYATAKGUN", "SATILABILIRYATAKAYLIK"})
                if (empty(Actual.value(QLatin1String(c))))
                    return stop(u"Önce [Bütçe ve Gerçekleşen İstatiski Bilgileri Oku] Butonunu "
                                "Kullanarak Değerleri Aktarınız.."_s);
        }
    }
    // An index of −1 means nothing is selected; monthChosen would then turn the empty text into
    // month 0.
    if (CAy->currentIndex() < 0)
        return stop(u"Lütfen Ay Seçiniz."_s);
    if (CYil->currentIndex() < 0)
        return stop(u"Lütfen Yil Seçiniz."_s);
    // Left to the end because it asks the confirming question, which should appear once everything
    // else has passed.
    return sheetsChecked();
}

// Runs in a fixed order: checks, refusal of zero rates, ledger query, then template choice and
// filling. A refused check or a cancelled file dialog gives an empty path, while a zero rate or a
// failed conversion throws, which BtnPostClick hands to RunShowingErrors.
QString TFGelirGider::Prepare()
{
    if (!checks())
        return {};
    Activity::ActivityChoice choice;
    choice.month = monthChosen();
    choice.year = yearChosen();
    choice.branches = CTumSube->isChecked() ? TickedBranches() : QStringList{dbSubeler->code()};
    choice.excluded = Activity::ExcludedNumbers(EFisNo->text());
    choice.euro = RBEuro->isChecked();

    TFSDM::ShowStatusText(u"Mizan ve Bütçe Değerleri Okunuyor.Lütfen Bekleyiniz..."_s);
    // Declared outside the block so that the figures outlive the wait cursor, which is gone again
    // before the file dialog opens.
    Activity::Results results;
    {
        const WaitCursor wait;
        // The server refuses a division by a zero rate; the file kind would write nothing,
        // so both refuse before the query.
        const QString zero = Activity::ZeroEuroRow(FSDM->DB, choice);
        if (!zero.isEmpty()) {
            // The throw skips FillCopy, which would otherwise clear the status, so it is cleared
            // here.
            TFSDM::ShowStatusText(QString());
            throw DbError(u"İstatistiki bilgilerde Euro kuru sıfır olan satır var (Şube, Tipi, "
                          "Ay/Yıl: "_s +
                          zero + u"). Rapor hazırlanamadı."_s);
        }
        results =
            Activity::Results::Read(FSDM->DB, Activity::ActivityQuery(FSDM->Dialect(), choice));
    }
    // Capturing results by reference is sound because FillCopy runs the function before it
    // returns.
    return fillTemplate(u"Sabit Değerler Excele Aktarılıyor..."_s,
                        [&](XlsxTemplate &book) { fill(book, results); });
}

QString TFGelirGider::branchInfo() const
{
    if (!CTumSube->isChecked())
        return dbSubeler->name();
    QStringList names;
    for (int i = 0; i < LSubeler2->count(); ++i)
        if (LSubeler2->item(i)->checkState() == Qt::Checked)
            names << LSubeler2->item(i)->data(Qt::UserRole + 1).toString();
    // All listed branches ticked gives the collective name; two out of three gives their names
    // joined by a comma. The head office does not count here, as the list leaves it out.
    return names.size() == LSubeler2->count() ? u"Tüm Şubeler"_s : names.join(u","_s);
}

// Writes the statistics block to the first sheet, then replaces the account cells of the chosen
// sheets with amounts. The first sheet gets its block whether or not it lies in the chosen range,
// and if it does, its account cells are scanned after the block has been written.
void TFGelirGider::fill(XlsxTemplate &book, const Activity::Results &results)
{
    const QString first = Activity::SheetName(book, 1);
    // Turns an edit into a cell value by kind of column: rates become numbers, occupancies become
    // fractions (85 is written as 0.85), and the rest go over as the text typed. A blank rate or
    // occupancy gives an empty value, as Number would throw on it.
    const auto value = [](QLineEdit *e, const QString &column) -> QVariant {
        if (!e)
            return {};
        if (Activity::IsRate(column))
            return e->text().trimmed().isEmpty() ? QVariant() : Activity::Number(e->text());
        if (isOccupancy(column))
            return e->text().trimmed().isEmpty() ? QVariant() : Activity::Number(e->text()) / 100.0;
        return e->text();
    };
    int row = kFixedFirstRow;
    for (const FixedRow &f : kFixed) {
        const QString column = QLatin1String(f.column);
        book.setCell(first, XlsxTemplate::refOf(row, 1), QString::fromUtf8(f.label));
        book.setCell(first, XlsxTemplate::refOf(row, 2), value(Actual.value(column), column));
        if (f.budget)
            book.setCell(first, XlsxTemplate::refOf(row, 3), value(Budget.value(column), column));
        if (f.previous) {
            const QString previous = QLatin1String(f.previous);
            book.setCell(first, XlsxTemplate::refOf(row, 4),
                         value(Actual.value(previous), previous));
        }
        ++row;
    }
    // The table's 34 rows fill 80 to 113, so these two lines follow directly. A row added to the
    // table would be overwritten here unless these addresses move too.
    book.setCell(first, u"A114"_s, u"Şube Bilgisi"_s);
    book.setCell(first, u"B114"_s, branchInfo());
    book.setCell(first, u"A115"_s, u"İşlemin Yapıldığı AY"_s);
    book.setCell(first, u"B115"_s, Activity::MonthName(monthChosen()));

    const QStringList branches =
        CTumSube->isChecked() ? TickedBranches() : QStringList{dbSubeler->code()};
    // Tells whether the all-branches box is on, not how many branches are ticked; with a single
    // tick it is still true.
    const bool several = CTumSube->isChecked();
    // The divisors, read when the first account cell needs them.
    bool read = false;
    double beds[6] = {};
    double rates[2] = {};
    const auto divisors = [&] {
        // The flag is set after the last conversion, so the edits are converted once for the whole
        // run. A sheet range without account cells never converts them, and unusable text in them
        // then does no harm.
        if (read)
            return;
        // The order must match that of the totals below, because beds[i] divides totals[i]: index
        // 2, for example, is last year's month in both.
        const char *bedColumns[][2] = {
            {"G", "SATILANYATAK"},       {"B", "SATILANYATAK"},
            {"G", "ONCYILSATILANYATAK"}, {"G", "SATILANYATAKYILLIK"},
            {"B", "SATILANYATAKYILLIK"}, {"G", "ONCYILSATILANYATAKYILLIK"}};
        for (int i = 0; i < 6; ++i) {
            const auto &edits = bedColumns[i][0][0] == 'G' ? Actual : Budget;
            beds[i] =
                double(Activity::WholeNumber(edits.value(QLatin1String(bedColumns[i][1]))->text()));
        }
        rates[0] = Activity::Number(Actual.value(u"ONCYILEUR"_s)->text());
        rates[1] = Activity::Number(Actual.value(u"ONCYILEURYIL"_s)->text());
        read = true;
    };
    // With a zero divisor the result is 0 and not infinity, so a month without sold beds shows 0
    // per bed.
    const auto per = [](double v, double d) { return d == 0 ? 0.0 : v / d; };

    // Declared outside the loop, so the sign in force at the end of one sheet carries into the
    // next. ScanSheet changes this same variable and the function below reads it. Until the first
    // marker it is 0, which makes the net amounts 0 but leaves the budgets alone.
    int sign = 0;
    // A number beyond the workbook's sheets makes SheetName throw, and by then the earlier sheets
    // are already filled.
    for (int n = firstSheet(), last = lastSheet(); n <= last; ++n) {
        const QString sheet = Activity::SheetName(book, n);
        Activity::ScanSheet(book, sheet, 200, sign, [&](int r, int c, const QString &code) {
            divisors();
            // The six amounts of the row: this month, its budget, last year's month, the
            // year to date, its budget, last year's year to date.
            double totals[6] = {};
            QString rebuilt = code;
            for (const QString &branch : branches) {
                // The cell's code serves as a pattern whose fifth and sixth characters are
                // replaced for each branch: 1000990001 becomes 1000020001 for branch 02 and
                // 1000050001 for 05. Starting from the previous result is harmless, because the
                // same two places are replaced again.
                rebuilt = Activity::RebuildCode(several ? rebuilt : code, branch);
                TFSDM::ShowStatusText(u"Şu andaki Excel Sayfası: "_s + QString::number(n) +
                                          u" Aktarılan Hesap Kodu : "_s + rebuilt,
                                      0);
                TFSDM::ShowStatusText(u"Bilgileri Aktarılan Şube Kodu : "_s + branch, 1);
                // One result row supplies both the net and the budget. A debit of 300 and a credit
                // of 1000 give a net of −700, which the sign −1 turns into 700; the budget is
                // added without the sign. A code missing from the results adds nothing.
                if (const auto *f = results.find(u"BU AY"_s, rebuilt)) {
                    totals[0] += f->net * sign;
                    totals[1] += f->budget;
                }
                // Last year's net is divided by last year's rate from the edits before it is
                // added: 7000 at a rate of 35 adds 200. The yearly amount below uses the yearly
                // rate in the same way.
                if (const auto *f = results.find(u"GEÇEN YIL BU AY"_s, rebuilt))
                    totals[2] += per(f->net * sign, rates[0]);
                if (const auto *f = results.find(u"BU YIL BUGUNE KADAR"_s, rebuilt)) {
                    totals[3] += f->net * sign;
                    totals[4] += f->budget;
                }
                if (const auto *f = results.find(u"GEÇEN YIL BU YIL BUGUN"_s, rebuilt))
                    totals[5] += per(f->net * sign, rates[1]);
            }
            // Twelve cells are written side by side, each amount followed by its value per sold
            // bed. An account cell in column 3 gets amounts in columns 3, 5, 7, 9, 11 and 13 and
            // the per-bed values in 4 to 14. The first amount replaces the account code itself,
            // even when it is 0. An amount of 200 over 50 beds gives 4.
            for (int i = 0; i < 6; ++i) {
                book.setCell(sheet, XlsxTemplate::refOf(r, c + 2 * i), totals[i]);
                book.setCell(sheet, XlsxTemplate::refOf(r, c + 2 * i + 1), per(totals[i], beds[i]));
            }
        });
    }
}
