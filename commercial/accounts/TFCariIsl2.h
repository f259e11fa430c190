#pragma once
#include <QVariant>
#include <QVector>

#include "TFSimple.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TDDSet;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;

// "Cari Tahsilat ve Ödeme": one movement between two accounts, opened only through
// TFDM::ShowCariIslemSource (a new row, or a row to change). The kind chosen names which
// accounts may stand on either side and on which side the first account is booked; the row
// is checked, saved, posted to the ledger at once when the setting asks for it, and the
// dialog closes with 99 ("Kaydet ve &Yeni" keeps it open for the next row).
class TFCariIsl2 : public TFSimple
{
    Q_OBJECT
public:
    TFCariIsl2();

    // One transaction kind: its entry, the filters of both account lists, ISLTUR and the
    // amount panels shown.
    enum Panels { DebitPanel = 1, CreditPanel = 2, BothPanels = 3 };
    struct Kind
    {
        QString entry, counterFilter, islTur, firstFilter;
        Panels panels;
    };
    static const QVector<Kind> &Kinds();

    TDDSet *TCARIISL = nullptr; // the row
    TDDSet *TCARI = nullptr;    // first accounts
    TDDSet *tCari2 = nullptr;   // counter accounts

    TDBDateEdit *DTTarih = nullptr, *DTVade = nullptr;
    TDBEdit *ERefNo = nullptr, *EIslTur = nullptr, *EAciklama = nullptr, *EEvrakNo = nullptr,
            *EDBorc = nullptr, *EBorc = nullptr, *EDAlacak = nullptr, *EAlacak = nullptr,
            *EDovizB = nullptr, *EDovizA = nullptr;
    TDBComboBox *COzelKod = nullptr;
    TDBLookupComboBox *CSube = nullptr, *CCari = nullptr, *CKarsi = nullptr, *CGKodu = nullptr;
    QComboBox *CBIslem = nullptr;
    QLabel *LCariBakiye = nullptr, *LKarsiBakiye = nullptr;
    QGroupBox *PBorc = nullptr, *PAlacak = nullptr;
    QPushButton *BtnCari = nullptr, *BtnHesaplaB = nullptr, *BtnHesaplaA = nullptr,
                *BtnKaydetYeni = nullptr, *BtnKaydetYaz = nullptr;

    QString RevaluationMarker; // "CariIslem"/"Aciklamada kur degerleme"

    // The first refusal of a save: its message (may be empty) and the control that gets the
    // focus (may be null); both empty when the row may be saved.
    struct Refusal
    {
        QString message;
        QWidget *focus = nullptr;
        bool passes() const { return message.isEmpty() && !focus; }
    };
    Refusal CheckRow(bool saveAndNew);
    // Saves the row through the checks; false when refused (the user was told).
    bool SaveRow(bool saveAndNew);
    void ApplyKind(int index);
    void FirstAccountChosen();
    void CounterAccountChosen();
    void DateChanged();
    // Local amounts from the currency amounts, at the day's rate of the row's currency.
    void LocalFromCurrency();
    // The currency amount of one side from its local amount ("Seçili Döviz Tutarını TL ye
    // Göre Yeniden Hesapla").
    void CurrencyFromLocal(bool debit);
    void KaydetYeni();
    void KaydetYaz();
    void CariClick();
    // The prefill from the invoice open in the invoice form or the point-of-sale screen.
    bool PrefillFromInvoice();

protected:
    void FormShow() override;
    void BtnPostClick() override;
    void BtnVazgecClick() override;

private:
    void buildControls();
    void reopenLists();
    double rateOf(const QString &currency, const QDate &day) const;
    QString accountCurrency(qint64 cariId) const;
    QString balanceText(qint64 cariId) const;
    QWidget *openPanelAmount(bool currency) const;
    int m_kind = 0;
    QVector<QVariant> m_shown; // the row as the dialog showed it
};
