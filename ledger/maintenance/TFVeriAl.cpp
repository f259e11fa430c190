/*
 * Replaces the company's ledger with one read from another database and shows how far the copy has
 * come. Start gathers the user's consent, then hands the source and the target connection to
 * LedgerImport::Import, whose two callbacks write the progress into the labels and the bar. The
 * dialog keeps the source connection EDB, so a source opened with the button beforehand is used by
 * Start without asking for it again.
 */
#include "TFVeriAl.h"

#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>

#include "LedgerImport.h"
#include "TFSDM.h"
#include "WaitCursor.h"
#include "forms/FormKit.h"

using namespace Qt::StringLiterals;

namespace {

QLabel *label(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

TFVeriAl::TFVeriAl()
{
    setObjectName(u"FVeriAl"_s);
    setWindowTitle(u"Sarvona Muhasebeden Veri Al"_s);
    Panel2->setText(u"Sarvona Muhasebeden Veri Al"_s);
    BtnPost->setText(u"Başlat"_s);
    // Its caption marks no letter: Enter is the keyboard's way to it.
    setDefaultButton(BtnPost);
    QFormLayout *form = formLayout();
    BtnSirket = namedButton(Panel3, "BtnSirket", u"Şirket Belirle"_s);
    form->addRow(BtnSirket);
    LblToplam = label(Panel3, "LblToplam");
    form->addRow(u"İşlenen Kayıt / Toplam Kayıt :"_s, LblToplam);
    LBLTIsl = label(Panel3, "LBLTIsl");
    form->addRow(u"Toplam İşlenen Kayıt Sayısı"_s, LBLTIsl);
    pb = new QProgressBar(Panel3);
    pb->setObjectName(u"pb"_s);
    pb->setValue(0);
    form->addRow(pb);
    PIslem = label(Panel3, "PIslem");
    form->addRow(PIslem);
    connectGuarded(BtnSirket, &QPushButton::clicked, this, [this] { ChooseSource(); });
}

void TFVeriAl::ChooseSource()
{
    FSDM->ChooseProgramDatabase(EDB, u"Entegrasyon"_s);
}

void TFVeriAl::BtnPostClick()
{
    // The dialog stays open and shows how the import ended.
    FSDM->RunShowingErrors([this] { Start(); });
}

bool TFVeriAl::Start()
{
    TFSDM &sdm = *FSDM;
    // The password is asked for only after a yes, since || stops at the first refusal; either
    // refusal returns before anything is touched.
    if (!sdm.AskYesNo(u"Sisteminizdeki tüm hesap planı, fişler silinecek ve Sarvona Muhasebe "
                      "şirketinden aktarım yapılacaktır. Emin misiniz?"_s) ||
        !sdm.CheckFinancePassword())
        return false;
    // One row is enough to know that voucher lines exist, so the query stops there; with an empty
    // HESAPISL the second question is skipped.
    if (sdm.DB.exec(u"SELECT 1 FROM HESAPISL"_s + sdm.Dialect().limitClause(1)).next() &&
        !sdm.AskYesNo(u"Sisteminizde bulunan hesap planı kullanılarak fiş girişi yapılmış. Hesap "
                      "planının ve fişlerin silinmesini onaylıyor musunuz?"_s))
        return false;
    if (!EDB.isOpen())
        ChooseSource();
    // Every statement of the run goes into the trace; the switch is given back afterwards.
    struct Trace
    {
        bool &on, was;
        explicit Trace(bool &flag) : on(flag), was(flag) { on = true; }
        ~Trace() { on = was; }
    } trace(sdm.SqlTraceOn);
    WaitCursor wait;
    // Written by the phase callback and read by the row callback, so a phase has to be announced
    // before its rows.
    int total = 0;
    LedgerImport::Progress progress;
    progress.phase = [&](const QString &phase, int rows) {
        Panel2->setText(phase);
        total = rows;
        // A phase without rows still gets a maximum of 1, because a QProgressBar ranging from 0 to
        // 0 shows a busy animation instead of an empty bar.
        pb->setMaximum(qMax(rows, 1));
        pb->setValue(0);
    };
    progress.row = [&](int row, const QString &status, int copied) {
        LblToplam->setText(QString::number(total) + u" / "_s + QString::number(row));
        LBLTIsl->setText(QString::number(copied));
        pb->setValue(row);
        PIslem->setText(status);
    };
    LedgerImport::Import(EDB, sdm.DB, progress);
    Panel2->setText(u"İşlemler Aktarıldı.."_s);
    PIslem->setText(u"Aktarım işlemi başarıyla tamamlanmıştır!"_s);
    TFSDM::ShowStatusText(PIslem->text());
    return true;
}
