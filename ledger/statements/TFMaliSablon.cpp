/*
 * Edits the template lines in MALITABLOSABLON, one statement at a time. The combo box's text is
 * the key throughout: it filters the list on TUR, is written into new rows and limits renumbering
 * and line moves to that statement. Renumbering and moving work on the database rather than
 * through the open list, so both finish with ChooseStatement, which closes the list and reads it
 * again.
 */
#include "TFMaliSablon.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QShowEvent>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "TemplateForms.h"
#include "TemplateRows.h"
#include "forms/FormKit.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {
const QString kTable = u"MALITABLOSABLON"_s;
}

TFMaliSablon::TFMaliSablon() : TFStdDev(nullptr, u"FMaliSablon"_s)
{
    setWindowTitle(u"Mali Tablo Şablonları"_s);
    tDBG->eTableName = kTable;
    tDBG->eOrder = u"EORDER"_s;
    // This condition matches no row, so the list stays empty until a statement name is put into
    // the filter.
    tDBG->eFilter = u"1=0"_s;
    tDBG->BeforePost = [this](TDDSet &d) { tDBGBeforePost(d); };
    // A new row takes the chosen statement's TUR; without it the row would fall outside the filter
    // and be missing after the next read.
    tDBG->OnNewRecord = [this](TDDSet &d) {
        d.FieldByName(u"TUR"_s).SetValue(Statement());
        d.FieldByName(u"BA"_s).SetValue(u"B"_s);
        d.FieldByName(u"MIZAN"_s).SetValue(u"M"_s);
    };
    SetListDataSet(tDBG);

    auto *top = new QWidget(TSG);
    auto *row = new QHBoxLayout(top);
    row->addWidget(new QLabel(u"Sablon Turu"_s, top));
    CBSablonTuru = new QComboBox(top);
    CBSablonTuru->setObjectName(u"CBSablonTuru"_s);
    row->addWidget(CBSablonTuru, 1);
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, top);
    // The activated signal comes only from the user's choice, so filling the combo box or setting
    // its text in code does not start another query.
    connectGuarded(CBSablonTuru, &QComboBox::activated, this,
                   [this] { ChooseStatement(CBSablonTuru->currentText()); });

    auto *card = new QWidget(Panel3);
    auto *g = new QGridLayout(card);
    addEditors(card, g, tDBG,
               {{"DBEOrder", "EORDER", "Order"},
                {"DBKodu", "KODU", "Hesap Kodu"},
                {"DBAciklama", "ACIKLAMA", "Açıklama"},
                {"DBAciklaIng", "ACIKLAING", "İngilizce Açıklama"},
                {"DBGrupKodu", "GRUPKODU", "Grup Kodu", EditorKind::Number},
                {"DBMizan", "MIZAN", "Mizan"},
                {"DBBA", "BA", "B/A"},
                {"DBFormul", "FORMUL", "Formul"},
                {"DBSiraNo", "SIRANO", "SNo"},
                {"DBSatirNo", "SATIRNO", "Str.No"},
                {"DBUstGrup", "USTGRUP", "Ug"},
                {"DBBolumNo", "BOLUMNO", "Bol."}});
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);
    FollowCodeChanges(card, tDBG, QString());

    SiraNolariniDzenle1 = addMenuItem(this, nullptr, "SiraNolariniDzenle1",
                                      u"Sira Nolarini Düzenle"_s, [this] { Renumber(); });
    steTa1 = addMenuItem(this, nullptr, "steTa1", u"Üste Taşı"_s, [this] { MoveLine(true); });
    AltaTa1 = addMenuItem(this, nullptr, "AltaTa1", u"Alta Taşı"_s, [this] { MoveLine(false); });
    FormCreate();
}

QString TFMaliSablon::Statement() const
{
    return CBSablonTuru->currentText();
}

void TFMaliSablon::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them keeps the statement the user had chosen.
    if (!event->spontaneous()) {
        TemplateRows::RefreshEnglishCaptions(FSDM->DB, kTable, QString());
        CBSablonTuru->clear();
        QSqlQuery q = FSDM->DB.exec(u"SELECT TABLOADI FROM MTABLOAD ORDER BY MTID"_s);
        while (q.next())
            CBSablonTuru->addItem(q.value(0).toString());
        const int at = CBSablonTuru->findText(u"AKTIF BILANCO"_s);
        // findText gives -1 when the name is missing, and max turns that into 0, the first entry.
        CBSablonTuru->setCurrentIndex(std::max(0, at));
        tDBG->eFilter = u"TUR = "_s + TFSDM::SqlQuote(Statement());
        BaseFilter = tDBG->eFilter;
    }
    TFStdDev::showEvent(event);
}

void TFMaliSablon::ChooseStatement(const QString &name)
{
    // The name should be one of the entries: a combo box that is not editable ignores other texts,
    // and Statement() would then differ from the filter set below.
    CBSablonTuru->setCurrentText(name);
    tDBG->Close();
    tDBG->eFilter = u"TUR = "_s + TFSDM::SqlQuote(name);
    BaseFilter = tDBG->eFilter;
    RequeryList();
}

void TFMaliSablon::tDBGBeforePost(TDDSet &d)
{
    TemplateRows::CheckAndFill(d, FSDM->DB, QString());
}

void TFMaliSablon::Renumber()
{
    if (!FSDM->AskYesNo(u"Seçmiş oldugunuz sablon türü için sira nolari tekrar "
                        "duzenlenecektir.\nEmin misiniz ?"_s))
        return;
    TemplateRows::Renumber(FSDM->DB, kTable, u"TUR = "_s + TFSDM::SqlQuote(Statement()));
    ChooseStatement(Statement());
    FSDM->ShowInfo(u"Islem Basariyla Tamamlandi."_s);
}

void TFMaliSablon::MoveLine(bool up)
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    // The grid's cursor decides which line is moved, so the data set follows it before EORDER is
    // read.
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    const int order = int(tDBG->FieldByName(u"EORDER"_s).AsInteger());
    const int n = TemplateRows::MoveLine(FSDM->DB, kTable,
                                         u"TUR = "_s + TFSDM::SqlQuote(Statement()), order, up);
    if (n == 0)
        return;
    // Reading the list again loses the position. The result n is the line's new EORDER, so with n
    // = 4 the row numbered 4 is located and selected in the grid; 0 means that nothing moved.
    ChooseStatement(Statement());
    if (tDBG->Locate(u"EORDER"_s, n))
        DBG->setCurrentIndex(DBG->model()->index(tDBG->RecNo(), 0));
}
