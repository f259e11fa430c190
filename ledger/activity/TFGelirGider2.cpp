/*
 * Copies the trial balance of one branch or of all branches, for a month and for the year to date,
 * into a prepared workbook, with typed statistics and euro averages on its first sheet. The
 * constructor builds the input tabs. Prepare() drives a run: checks() may stop it, the query text
 * is kept in LastSql and read into a Results object, and fill() writes the cells. AverageRate()
 * stands apart and only fills the rate edits, whose text fill() picks up later. The label table
 * and the Fixed edits share one index, which decides the sheet row.
 */
#include "TFGelirGider2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "books/BookWidgets.h"
#include "data/TSarvonaDB.h"
#include "db/SqlDialect.h"
#include "forms/FormActions.h"
#include "text/WorkstationLocale.h"
#include "xlsx/XlsxTemplate.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

// The labels of the rows 3 to 34 of the first sheet.
// clang-format off
const char *const kLabels[] = {
    "Satılabilir Oda Sayısı(Günlük)", "Satılabilir Oda Sayısı(Aylık)", "Satılabilir Oda Sayısı(Yıllık)",
    "Satılabilir Yatak Sayısı(Günlük)", "Satılabilir Yatak Sayısı(Aylık)", "Satılabilir Yatak Sayısı(Yıllık)",
    "Satılan Oda Aylık", "Satılan Oda Yıllık", "Satılan Yatak Aylık", "Satılan Yatak Yıllık",
    "Ücretli Çocuk Geceleme Aylık", "Ücretli Çocuk Geceleme Yıllık",
    "Ücretsiz Çocuk Geceleme Aylık", "Ücretsiz Çocuk Geceleme Yıllık",
    "Comp Geceleme Aylık", "Comp Geceleme Yıllık", "H/Use Geceleme Aylık", "H/Use Geceleme Yıllık",
    "Ortalama Oda Fiyatı Aylık", "Ortalama Oda Fiyatı Yıllık",
    "Ortalama Yatak Fiyatı Aylık", "Ortalama Yatak Fiyatı Yıllık",
    "Oda Doluluk Oranı% Aylık", "Oda Doluluk Oranı% Yıllık",
    "Yatak Doluluk Oranı% Aylık", "Yatak Doluluk Oranı% Yıllık",
    "Ortalama Konaklama Kişi/Oda Aylık", "Ortalama Konaklama Kişi/Oda Yıllık",
    "Ortalama Kalış Süresi Aylık", "Ortalama Kalış Süresi Yıllık",
    "Ortalama Çalışan Personel/Gün Aylık", "Ortalama Çalışan Personel/Gün Yıllık",
};
// clang-format on
constexpr int kFirstFixedRow = 3;

} // namespace

TFGelirGider2::TFGelirGider2()
    : ActivityWindow(u"FGelirGider2"_s, u"Excele Veri Aktarımı"_s, u"Rapor Hazırla"_s,
                     u"dbsubeler"_s, u"cb1"_s, u"Tüm Şubeler"_s)
{
    // Double clicks on the panel reach eventFilter() only through this registration.
    Panel2->installEventFilter(this);
    // The branch, period and sheet fields come from parameters(); the members set here only point
    // at them. The column offset and the two rate rows are appended to the same form below.
    const Activity::ParameterPage &p = parameters();
    PageControl1 = p.tabs;
    QWidget *params = p.page;
    QFormLayout *form = p.form;
    dbsubeler = p.branch;
    cb1 = p.allBranches;
    const Activity::PeriodFields &period = p.period;
    CAy = period.month;
    CYil = period.year;
    EBas = period.firstSheet;
    EBit = period.lastSheet;
    tsagasay = new QLineEdit(params);
    tsagasay->setObjectName(u"tsagasay"_s);
    tsagasay->setToolTip(
        u"Kümülatif Değerin Sol Tarafı İçin (-) Sağ Tarafı İçin (+) Değer Giriniz.."_s);
    form->addRow(u"Aylık Mizanın Sütün Değeri"_s, tsagasay);
    // Takes the member pointers by reference and fills them, so it has to run before the buttons
    // are connected further down. The button's object name is the edit's name with Btn in front,
    // as in BtntAy.
    const auto rateRow = [&](const QString &label, QLineEdit *&edit, QPushButton *&button,
                             const QString &name) {
        auto *row = new QWidget(params);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        edit = new QLineEdit(row);
        edit->setObjectName(name);
        button = new QPushButton(u"?"_s, row);
        button->setObjectName(u"Btn"_s + name);
        h->addWidget(edit, 1);
        h->addWidget(button);
        form->addRow(label, row);
    };
    rateRow(u"Aylık Ortalama EURO Kuru"_s, tAy, BtnAy, u"tAy"_s);
    rateRow(u"Yıllık Ortalama EURO Kuru"_s, tYil, BtnYil, u"tYil"_s);
    PageControl1->addTab(params, u"Parametreler"_s);

    auto *monthly = new QWidget(PageControl1);
    auto *yearly = new QWidget(PageControl1);
    auto *monthlyForm = new QFormLayout(monthly);
    auto *yearlyForm = new QFormLayout(yearly);
    // The index fixes both the object name and the sheet row: i = 0 is ES3 and row 3, i = 31 is
    // ES34 and row 34. Moving a label in the table therefore moves its value in the workbook.
    for (int i = 0; i < int(std::size(kLabels)); ++i) {
        const QString label = QString::fromUtf8(kLabels[i]);
        // The word in the label picks the tab, so a new yearly label must contain it to land on
        // the yearly page.
        const bool isYearly = label.contains(u"Yıllık"_s);
        auto *edit = new QLineEdit(isYearly ? yearly : monthly);
        edit->setObjectName(u"ES"_s + QString::number(kFirstFixedRow + i));
        (isYearly ? yearlyForm : monthlyForm)->addRow(label, edit);
        // Appended in table order whichever tab holds the edit, because fill() pairs Fixed with
        // the labels by index.
        Fixed << edit;
    }
    PageControl1->addTab(monthly, u"Aylık Sabit Değerler"_s);
    PageControl1->addTab(yearly, u"Yıllık Sabit Değerler"_s);

    connectGuarded(BtnAy, &QPushButton::clicked, this, [this] { AverageRate(false); });
    connectGuarded(BtnYil, &QPushButton::clicked, this, [this] { AverageRate(true); });
}

// A user tied to a branch gets that branch preset after the base class has run; without one the
// picker is left as it is.
void TFGelirGider2::FormShow()
{
    ActivityWindow::FormShow();
    if (!FSDM->UserBranchCode.isEmpty())
        dbsubeler->setCode(FSDM->UserBranchCode);
}

bool TFGelirGider2::AverageRate(bool yearly)
{
    // The month is needed for the monthly rate alone. Without these two checks an empty combo text
    // would become 0 and give no valid date range.
    if (!yearly && CAy->currentIndex() < 0) {
        FSDM->ShowWarning(u"Lütfen Ay Seçiniz."_s);
        return false;
    }
    if (CYil->currentIndex() < 0) {
        FSDM->ShowWarning(u"Lütfen Yıl Seçiniz."_s);
        return false;
    }
    QStringList codes;
    QSqlQuery c = FSDM->DB.exec(u"SELECT KODU FROM DOVIZ WHERE KODU LIKE 'EU%' ORDER BY KODU"_s);
    while (c.next())
        codes << c.value(0).toString().trimmed();
    // With several codes starting with EU the fixed code EURO is taken; a single one is used as
    // found, for example EUR. With none the code is empty, which ends in the warning below.
    const QString code = codes.size() > 1 ? u"EURO"_s : codes.value(0);
    const int year = CYil->currentText().toInt();
    const QDate from = yearly ? QDate(year, 1, 1) : QDate(year, CAy->currentText().toInt(), 1);
    // The end is exclusive: March 2024 runs from 1 March up to but not including 1 April, so month
    // lengths and times on the last day need no special handling. December rolls over to 1 January
    // of the next year.
    const QDate to = yearly ? from.addYears(1) : from.addMonths(1);
    const SqlDialect &d = FSDM->Dialect();
    const QVariant average = FSDM->DB.scalar(
        u"SELECT AVG(KUR3) FROM DOVIZISL WHERE KODU = "_s + SqlDialect::quote(code) +
        u" AND TARIH >= "_s + d.dateLiteral(from) + u" AND TARIH < "_s + d.dateLiteral(to));
    QLineEdit *edit = yearly ? tYil : tAy;
    // AVG over no rows is NULL, so a period without rates ends here and the edit keeps its old
    // text instead of showing 0.
    if (code.isEmpty() || average.isNull()) {
        FSDM->ShowWarning(yearly ? u"Yıllık Ortalama Kur Değeri Hesaplanamadı.Euro Kurunu "
                                   "Kontrol Ediniz."_s
                                 : u"Aylık Ortalama Kur Değeri Hesaplanamadı.Euro Kurunu Kontrol "
                                   "Ediniz."_s);
        return false;
    }
    edit->setText(WorkstationLocale::numberText(average.toDouble(), u"#,##0.00"_s));
    FSDM->ShowInfo(yearly ? u"Yıllık Ortalama Kur Değeri Aktarıldı."_s
                          : u"Aylık Ortalama Kur Değeri Aktarıldı."_s);
    return true;
}

bool TFGelirGider2::checks()
{
    // Returns false so that a check can warn and leave in one statement.
    const auto stop = [](const QString &text) {
        FSDM->ShowWarning(text);
        return false;
    };
    if (!cb1->isChecked() && dbsubeler->code().isEmpty())
        return stop(u"Şube Seçiniz.."_s);
    if (tsagasay->text().trimmed().isEmpty())
        return stop(u"Kümülatif Mizanın Aktarılacağı Sütün Değerini Giriniz.."_s);
    return sheetsChecked();
}

// A double click on Panel2 shows the last report's SQL once the section password is accepted, and
// is consumed either way. LastSql is empty until Prepare() has got past its checks once.
bool TFGelirGider2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel2 && event->type() == QEvent::MouseButtonDblClick) {
        FSDM->RunShowingErrors([this] {
            if (FSDM->CheckSectionPassword(u"Sql Goruntule"_s))
                FSDM->ShowInfo(LastSql);
        });
        return true;
    }
    return TFSimple::eventFilter(watched, event);
}

QString TFGelirGider2::Prepare()
{
    if (!checks())
        return {};
    // Stored before it is run, so the statement can still be displayed when reading fails. With
    // all branches ticked an empty code is passed, even if the picker still holds one.
    LastSql = Activity::BranchTrialQuery(FSDM->Dialect(), monthChosen(), yearChosen(),
                                         cb1->isChecked() ? QString() : dbsubeler->code());
    if (FSDM->GetSetting(u"Faaliyet"_s, u"Faaliyet Raporu Sqlini Goster"_s, u"0"_s) == "1"_L1)
        FSDM->ShowInfo(LastSql);
    TFSDM::ShowStatusText(u"Mizan Değerleri Okunuyor.Lütfen Bekleyiniz..."_s);
    Activity::Results results;
    {
        const WaitCursor wait;
        results = Activity::Results::Read(FSDM->DB, LastSql);
    }
    return fillTemplate({}, [&](XlsxTemplate &book) { fill(book, results); });
}

void TFGelirGider2::fill(XlsxTemplate &book, const Activity::Results &results)
{
    const QString first = Activity::SheetName(book, 1);
    book.setCell(first, u"A1"_s, u"Aylık Ortalama EURO Kuru"_s);
    book.setCell(first, u"B1"_s, tAy->text());
    book.setCell(first, u"A2"_s, u"Yıllık Ortalama EURO Kuru"_s);
    book.setCell(first, u"B2"_s, tYil->text());
    for (int i = 0; i < Fixed.size(); ++i) {
        book.setCell(first, XlsxTemplate::refOf(kFirstFixedRow + i, 1),
                     QString::fromUtf8(kLabels[i]));
        book.setCell(first, XlsxTemplate::refOf(kFirstFixedRow + i, 2), Fixed.at(i)->text());
    }
    book.setCell(first, u"A36"_s, u"İşlemin Yapıldığı AY"_s);
    book.setCell(first, u"B37"_s, Activity::MonthName(monthChosen()));

    // The month's amount goes this many columns from the cumulative one: negative is left,
    // positive is right. With -1 and a cumulative amount in column 5, the month lands in column 4.
    const int offset = int(Activity::WholeNumber(tsagasay->text()));
    // Captured by reference, so the callback multiplies by the value held at the moment of its
    // call.
    int sign = 0;
    for (int n = firstSheet(), last = lastSheet(); n <= last; ++n) {
        const QString sheet = Activity::SheetName(book, n);
        Activity::ScanSheet(book, sheet, 130, sign, [&](int r, int c, const QString &code) {
            TFSDM::ShowStatusText(u"Bilgileri Aktarılan Hesap : "_s + code);
            const auto *year = results.find(u"BU YIL BUGUNE KADAR"_s, code);
            const auto *month = results.find(u"BU AY"_s, code);
            if (year)
                book.setCell(sheet, XlsxTemplate::refOf(r, c), year->net * sign);
            // A target left of column 1 does not exist, so column 1 with offset -1 drops the
            // month's amount. With offset 0 both amounts share a cell and the month's, written
            // second, remains.
            if (month && c + offset >= 1)
                book.setCell(sheet, XlsxTemplate::refOf(r, c + offset), month->net * sign);
            // An account without any amount gets an explicit 0, which replaces whatever the
            // prepared workbook held there.
            if (!year && !month)
                book.setCell(sheet, XlsxTemplate::refOf(r, c), 0.0);
        });
    }
}
