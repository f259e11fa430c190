/*
 * Takes a branch's statement from template to printed report. CopyTemplate puts the template's
 * lines into MALITABLOLAR under the branch code, ComputeStatement has their amounts worked out for
 * the current and previous date ranges, Reset sets the amounts back to zero and ShowReport prints
 * the rows in the list. The filter, the duplicate check and the reset share condition(), so they
 * address the same branch and statement. Copying, computing and resetting change the database
 * behind the open list and therefore call ChooseStatement to read it again.
 */
#include "TFMaliTablolar.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "TemplateForms.h"
#include "TemplateRows.h"
#include "dm/SiblingCompany.h"
#include "forms/FormKit.h"
#include "text/WorkstationLocale.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

// The date edits arrive with another parent; adding them to the form layout moves them under the
// group box, which then owns them.
QGroupBox *dates(QWidget *parent, const QString &caption, QDateEdit *first, QDateEdit *last)
{
    auto *g = new QGroupBox(caption, parent);
    auto *f = new QFormLayout(g);
    f->addRow(u"&İlk Tarih"_s, first);
    f->addRow(u"&Son Tarih"_s, last);
    return g;
}

} // namespace

TFMaliTablolar::TFMaliTablolar() : TFStdDev(nullptr, u"FMaliTablolar"_s)
{
    setWindowTitle(u"Mali Tablo İşlemleri"_s);
    tDBG->eTableName = u"MALITABLOLAR"_s;
    tDBG->eOrder = u"EORDER"_s;
    // No row matches this, so nothing is listed before showEvent supplies the branch and
    // statement.
    tDBG->eFilter = u"1=0"_s;
    tDBG->BeforePost = [](TDDSet &d) {
        TemplateRows::CheckAndFill(d, FSDM->DB, FSDM->UserBranchCode);
    };
    // TUR and SKODU are filled in from the current choice and the user's branch, so a new row
    // belongs to the statement and branch on display.
    tDBG->OnNewRecord = [this](TDDSet &d) {
        d.FieldByName(u"TUR"_s).SetValue(Statement());
        d.FieldByName(u"SKODU"_s).SetValue(FSDM->UserBranchCode);
    };
    SetListDataSet(tDBG);

    auto *top = new QWidget(TSG);
    auto *form = new QFormLayout(top);
    CBMaliTablo = new QComboBox(top);
    CBMaliTablo->setObjectName(u"CBMaliTablo"_s);
    form->addRow(u"Mali Tablo Adi"_s, CBMaliTablo);
    EGecenYil = new QLineEdit(top);
    EGecenYil->setObjectName(u"EGecenYil"_s);
    form->addRow(u"Geçen Yıl Muhasebe Şirketi Adi"_s, EGecenYil);
    CBRaporDili = new QComboBox(top);
    CBRaporDili->setObjectName(u"CBRaporDili"_s);
    // The language can also be typed, which is why ShowReport trims it and refuses a blank.
    CBRaporDili->setEditable(true);
    CBRaporDili->addItems({u"TURKCE"_s, u"INGILIZCE"_s});
    form->addRow(u"Rapor Dili"_s, CBRaporDili);
    EBaslik = new QLineEdit(top);
    EBaslik->setObjectName(u"EBaslik"_s);
    form->addRow(u"Rapor Başlık Bilgisi"_s, EBaslik);
    DTCariIlk = namedDateEdit(top, "DTCariIlk", u"dd MMMM yyyy"_s);
    DTCariSon = namedDateEdit(top, "DTCariSon", u"dd MMMM yyyy"_s);
    DTGecenIlk = namedDateEdit(top, "DTGecenIlk", u"dd MMMM yyyy"_s);
    DTGecenSon = namedDateEdit(top, "DTGecenSon", u"dd MMMM yyyy"_s);
    auto *groups = new QHBoxLayout;
    groups->addWidget(dates(top, u"Cari Donem Tarih Araligi"_s, DTCariIlk, DTCariSon));
    groups->addWidget(dates(top, u"Gecen Donem Tarih Araligi"_s, DTGecenIlk, DTGecenSon));
    form->addRow(groups);
    LDurum = new QLabel(top);
    LDurum->setObjectName(u"LDurum"_s);
    form->addRow(LDurum);
    auto *buttons = new QHBoxLayout;
    BtnHesapla = new QPushButton(u"Mizani Hazirlayarak Listeyi Düzenle"_s, top);
    BtnHesapla->setObjectName(u"BtnHesapla"_s);
    BtnSifirla = new QPushButton(u"Tablodaki Hesaplanan Tutarlari Sifirla"_s, top);
    BtnSifirla->setObjectName(u"BtnSifirla"_s);
    BtnRapor = new QPushButton(u"Raporu Göster"_s, top);
    BtnRapor->setObjectName(u"BtnRapor"_s);
    for (QPushButton *b : {BtnHesapla, BtnSifirla, BtnRapor})
        buttons->addWidget(b);
    form->addRow(buttons);
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, top);

    auto *card = new QWidget(Panel3);
    auto *g = new QGridLayout(card);
    addEditors(card, g, tDBG,
               {{"DBEOrder", "EORDER", "Order"},
                {"DBKodu", "KODU", "Hesap Kodu"},
                {"DBAciklama", "ACIKLAMA", "Açıklama"},
                {"DBGrupKodu", "GRUPKODU", "Grup Kodu", EditorKind::Number},
                {"DBMizan", "MIZAN", "Mizan"},
                {"DBBA", "BA", "B/A"},
                {"DBFormul", "FORMUL", "Formul"}});
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);
    FollowCodeChanges(card, tDBG, FSDM->UserBranchCode);

    const auto run = [this](QPushButton *b, void (TFMaliTablolar::*f)()) {
        connectGuarded(b, &QPushButton::clicked, this, f);
    };
    run(BtnHesapla, &TFMaliTablolar::ComputeStatement);
    run(BtnSifirla, &TFMaliTablolar::Reset);
    run(BtnRapor, &TFMaliTablolar::ShowReport);
    // Only a choice by the user emits activated, so showEvent can fill the combo box, and
    // ChooseStatement can set its text, without a further query.
    connectGuarded(CBMaliTablo, &QComboBox::activated, this,
                   [this] { ChooseStatement(CBMaliTablo->currentText()); });
    MaliTablolarSablondanAktar1 =
        addMenuItem(this, nullptr, "MaliTablolarSablondanAktar1",
                    u"Mali Tabloları Şablondan Aktar"_s, [this] { CopyTemplate(); });
    resize(1000, 760);
    FormCreate();
}

QString TFMaliTablolar::Statement() const
{
    return CBMaliTablo->currentText();
}

// Reads the statement name from the combo box at each call, so the combo box must already hold the
// wanted name when a filter is built from it.
QString TFMaliTablolar::condition() const
{
    return TemplateRows::CopyCondition(FSDM->UserBranchCode, Statement());
}

void TFMaliTablolar::showEvent(QShowEvent *event)
{
    // Show events from the window system, such as a restore after minimising, are left out;
    // otherwise they would overwrite the dates, the company name and the title the user has
    // entered.
    if (!event->spontaneous()) {
        TemplateRows::RefreshEnglishCaptions(FSDM->DB, u"MALITABLOLAR"_s,
                                             u"SKODU = "_s + TFSDM::SqlQuote(FSDM->UserBranchCode));
        // These settings only give starting texts. What the user types is used by the computation
        // and the report but is not written back to the settings.
        EGecenYil->setText(
            FSDM->GetSetting(u"Butce"_s, u"Onceki Yil Sirket Adi"_s, u"[OMKYENI]"_s));
        EBaslik->setText(FSDM->GetSetting(u"Butce"_s, u"Rapor Baslik Adi"_s,
                                          u"XXXXX FIRMASI 31.12.2006 TARIHLI BILANÇO"_s));
        // The working period is widened to whole years: 1 March to 30 June 2024 becomes 1 January
        // to 31 December 2024.
        const QDate first = TFSDM::FirstDayOfYear(FSDM->PeriodStart);
        const QDate last = TFSDM::LastDayOfYear(FSDM->PeriodEnd);
        for (QDateEdit *e : {DTCariIlk, DTGecenIlk})
            e->setDate(first);
        for (QDateEdit *e : {DTCariSon, DTGecenSon})
            e->setDate(last);
        CBMaliTablo->clear();
        QSqlQuery q = FSDM->DB.exec(u"SELECT TABLOADI FROM MTABLOAD ORDER BY MTID"_s);
        while (q.next())
            CBMaliTablo->addItem(q.value(0).toString());
        // If the preferred name is missing, findText returns -1 and the first entry is selected
        // instead.
        CBMaliTablo->setCurrentIndex(std::max(0, CBMaliTablo->findText(u"AKTIF BILANCO"_s)));
        tDBG->eFilter = condition();
        BaseFilter = tDBG->eFilter;
    }
    TFStdDev::showEvent(event);
}

void TFMaliTablolar::ChooseStatement(const QString &name)
{
    // The name goes into the combo box first because condition() reads it from there. The status
    // text belongs to the previous list and is cleared, so a caller that wants to show one must
    // set it after this call.
    CBMaliTablo->setCurrentText(name);
    LDurum->clear();
    tDBG->Close();
    tDBG->eFilter = condition();
    BaseFilter = tDBG->eFilter;
    RequeryList();
}

void TFMaliTablolar::CopyTemplate()
{
    const QString t = TFSDM::SqlQuote(Statement());
    // Existing rows for this branch and statement stop the copy, since a second insert would add
    // every template line again.
    if (FSDM->DB.scalar(u"SELECT COUNT(*) AS VARMI FROM MALITABLOLAR WHERE "_s + condition())
            .toInt() > 0) {
        FSDM->ShowWarning(u"Seçilen Bilgiler Tanimli Oldugundan Tekrar Aktarilamaz.."_s);
        return;
    }
    if (!FSDM->AskYesNo(u"Şablondan "_s + Statement() +
                        u" Bilgileri Aktarilacaktir.Emin misiniz?"_s))
        return;
    // Without this check, a statement that has no template lines would insert nothing and still be
    // reported as copied.
    if (FSDM->DB.scalar(u"SELECT COUNT(*) AS VARMI FROM MALITABLOSABLON WHERE TUR="_s + t)
            .toInt() == 0) {
        FSDM->ShowWarning(u"Seçilen Türde Şablon Bilgileri Bulunamadi.Lütfen Kontrol Ediniz.."_s);
        return;
    }
    // The two column lists must match position by position. All values come from the template
    // except the tenth, SKODU, where the quoted branch code stands in the select list.
    FSDM->DB.exec(
        u"INSERT INTO MALITABLOLAR (TUR,ACIKLAMA,ACIKLAING,KODU,GRUPKODU,MIZAN,BA,BTUTAR,ATUTAR,"
        "SKODU,HESAPID,CDBTUTAR,CDATUTAR,SIRANO,SATIRNO,USTGRUP,BOLUMNO,EORDER,ACIKLABOS,FMIS,"
        "FORMUL) SELECT TUR,ACIKLAMA,ACIKLAING,KODU,GRUPKODU,MIZAN,BA,BTUTAR,ATUTAR,"_s +
        TFSDM::SqlQuote(FSDM->UserBranchCode) +
        u",HESAPID,CDBTUTAR,CDATUTAR,SIRANO,SATIRNO,USTGRUP,BOLUMNO,EORDER,ACIKLABOS,FMIS,FORMUL "
        "FROM MALITABLOSABLON WHERE TUR="_s +
        t);
    ChooseStatement(Statement());
    FSDM->ShowInfo(u"Şablon Bilgileri Başarıyla Aktarıldı."_s);
}

void TFMaliTablolar::Reset()
{
    if (!FSDM->AskYesNo(u"Seçmiş olduğunuz mali tablodaki önceden hesaplanan değerlerin tamami "
                        "sifirlanacaktir.\n Emin misiniz ?"_s))
        return;
    // Only the amounts are cleared; the lines, their codes and formulas remain, so the statement
    // can be computed again without copying the template.
    FSDM->DB.exec(u"UPDATE MALITABLOLAR SET ATUTAR=0,BTUTAR=0,GRTOP1=0,CDATUTAR=0,CDBTUTAR=0,"
                  "GRTOP2=0 WHERE "_s +
                  condition());
    ChooseStatement(Statement());
    FSDM->ShowInfo(u"Islem Basariyla Tamamlandi."_s);
}

void TFMaliTablolar::ComputeStatement()
{
    const WaitCursor wait;
    // Compute receives this as a callback and reports its progress through the label.
    const auto status = [this](const QString &text) { LDurum->setText(text); };
    // The name is checked, and the other company opened, before any statement runs.
    std::unique_ptr<SiblingCompany> previous;
    // The pointer is declared outside the try block so that the other company's database is still
    // there for Compute below; it is released on every way out of the method.
    try {
        previous = std::make_unique<SiblingCompany>(FSDM->DB, EGecenYil->text());
    } catch (const DbError &e) {
        // No row has been changed at this point, so the list is not read again.
        status(u"Hata oluştu..."_s);
        FSDM->ShowError(u"Geçmiş Donem Database Adi Hatali.Kontrol Ediniz..: \n"_s + e.message());
        return;
    }
    try {
        TemplateRows::Compute(
            FSDM->DB, previous->DB(), FSDM->UserBranchCode, Statement(),
            {DTCariIlk->date(), DTCariSon->date(), DTGecenIlk->date(), DTGecenSon->date()}, status);
    } catch (const DbError &e) {
        // Some rows may already have been written when the error came, so the list is read again.
        // The label is set afterwards because ChooseStatement clears it.
        ChooseStatement(Statement());
        LDurum->setText(u"Hata oluştu..."_s);
        FSDM->ShowError(e.message());
        return;
    }
    // The last progress text is kept aside and put back, since reading the list again empties the
    // label.
    const QString done = LDurum->text();
    ChooseStatement(Statement());
    LDurum->setText(done);
}

void TFMaliTablolar::ShowReport()
{
    if (!FSDM->AskYesNo(u"Rapor Hazirlanacaktir.Emin misiniz?"_s))
        return;
    const QString language = CBRaporDili->currentText().trimmed();
    if (language.isEmpty()) {
        FSDM->ShowWarning(u"Lutfen Raporlama Dilini Seciniz..."_s);
        return;
    }
    // The lookup needs the exact statement name. Other statements have no design, get an empty
    // string and end without a report.
    static const QHash<QString, QString> designs = {{u"AKTIF BILANCO"_s, u"ABilanco.FRF"_s},
                                                    {u"PASIF BILANCO"_s, u"PBilanco.FRF"_s},
                                                    {u"GELIR TABLOSU"_s, u"GelirTablo.FRF"_s}};
    const QString design = designs.value(Statement());
    if (design.isEmpty())
        return;
    // Gives the report at most one header row, with the title as BASLIK and the end of the current
    // range as TARIH. Both are quoted literals added to a row of MTABLOAD, so that table needs at
    // least one row for them to appear.
    TDDSet header;
    header.CommandText = u"SELECT *, "_s + TFSDM::SqlQuote(EBaslik->text().trimmed()) +
                         u" AS BASLIK, "_s +
                         TFSDM::SqlQuote(WorkstationLocale::dateText(DTCariSon->date())) +
                         u" AS TARIH FROM MTABLOAD WHERE 1=1"_s + FSDM->Dialect().limitClause(1);
    header.Open();
    // Only the exact text TURKCE selects the plain design; other languages get the ING prefix. For
    // GELIR TABLOSU that means GelirTablo.FRF or INGGelirTablo.FRF. The statement's lines come
    // from tDBG, with the filter the list is using.
    FSDM->RunFastReport2(language == "TURKCE"_L1 ? design : u"ING"_s + design, &header, tDBG);
}
