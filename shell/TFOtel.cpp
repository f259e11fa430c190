/*
 * Edits a single row of table OTEL in a dialog with three line edits. The constructor builds the
 * edits and prepares the dataset without opening it. FormShow opens it, puts it into insert or
 * edit state and fills the edits by hand. It stays in that state until BtnPostClick writes the
 * texts back and posts, or BtnVazgecClick cancels.
 */
#include "TFOtel.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

#include "TFSDM.h"

using namespace Qt::StringLiterals;

TFOtel::TFOtel(QWidget *parent) : TFSimple(parent)
{
    setObjectName(u"FOtel"_s);
    setWindowTitle(u"Otel Bilgileri"_s);
    m_otel = new TDDSet(this, u"tOtel"_s);
    m_otel->SetConnection(FSDM ? &FSDM->DB : nullptr);
    m_otel->eTableName = u"OTEL"_s;
    m_otel->eTop = u"1"_s;

    const struct
    {
        // Address of the public member, so that the loop can store each new edit where the other
        // methods expect it.
        QLineEdit **edit;
        const char *name;
        const char *field;
        const char16_t *label;
        bool number;
    } fields[] = {{&DBEOtelAdi, "DBEOtelAdi", "OTELADI", u"Otel Adı", false},
                  {&DBEOdaSayi, "DBEOdaSayi", "ODASAYI", u"Oda Sayısı", true},
                  {&DBEKisiSayi, "DBEKisiSayi", "KISISAYI", u"Kişi Sayısı", true}};
    for (const auto &f : fields) {
        auto *edit = new QLineEdit(Panel3);
        edit->setObjectName(QLatin1String(f.name));
        edit->setProperty("dataField", QLatin1String(f.field));
        // The validator refuses letters as they are typed, so toInt in BtnPostClick gets digits to
        // convert; the name is limited by length instead.
        if (f.number)
            edit->setValidator(new QIntValidator(0, 1000000, edit));
        else
            edit->setMaxLength(60);
        formLayout()->addRow(new QLabel(QString::fromUtf16(f.label), Panel3), edit);
        *f.edit = edit;
    }
}

TFOtel::~TFOtel() = default;

void TFOtel::FormShow()
{
    TFSimple::FormShow();
    const bool opened = FSDM->RunShowingErrors([this] {
        m_otel->Close();
        m_otel->Open();
        // An empty table gets a new row, otherwise the existing one is edited; the Post in
        // BtnPostClick completes either case.
        if (m_otel->IsEmpty())
            m_otel->Insert();
        else
            m_otel->Edit();
    });
    if (!opened)
        return;
    const auto text = [this](const char *field) {
        return m_otel->FieldByName(QLatin1String(field)).AsString();
    };
    DBEOtelAdi->setText(text("OTELADI"));
    // A null number is shown as an empty edit, which BtnPostClick refuses, so the user has to
    // enter a value before saving.
    DBEOdaSayi->setText(m_otel->FieldByName(u"ODASAYI"_s).IsNull() ? QString() : text("ODASAYI"));
    DBEKisiSayi->setText(m_otel->FieldByName(u"KISISAYI"_s).IsNull() ? QString()
                                                                     : text("KISISAYI"));
    DBEOtelAdi->setFocus(Qt::OtherFocusReason);
}

void TFOtel::BtnPostClick()
{
    // The first empty one of the three, in this order, takes the focus.
    for (QLineEdit *edit : {DBEOtelAdi, DBEOdaSayi, DBEKisiSayi}) {
        if (edit->text().trimmed().isEmpty()) {
            edit->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (!m_otel->Active())
        return;
    // Setting the fields and posting share one guarded call: an error in any of them leaves the
    // dialog open with the typed texts.
    const bool saved = FSDM->RunShowingErrors([this] {
        m_otel->FieldByName(u"OTELADI"_s).SetValue(DBEOtelAdi->text().trimmed());
        m_otel->FieldByName(u"ODASAYI"_s).SetValue(DBEOdaSayi->text().toInt());
        m_otel->FieldByName(u"KISISAYI"_s).SetValue(DBEKisiSayi->text().toInt());
        m_otel->Post();
    });
    if (!saved)
        return;
    m_otel->Close();
    FSDM->ShowInfo(u"Otel Bilgileri Kaydedilmiştir; Raporlarda Bu Bilgiler Dikkate Alınacaktır."_s);
    done(1);
}

// Drops the pending insert or edit before closing the dataset. Escape and closing the window
// arrive here too, through the base class.
void TFOtel::BtnVazgecClick()
{
    m_otel->Cancel();
    m_otel->Close();
    done(2);
}
