#pragma once
#include <memory>

#include "TFDepoFis.h"

class HolderLock;
class QLineEdit;

// "Depo İşlemleri (Barkod)": the warehouse slips with their lines added by scanning. While a
// slip is open its lines are the work lines of DEPOFISISL2 (SlipWorkLines), held by this
// workstation alone; saving or giving up the slip merges them back into DEPOFISISL. Enter in
// the "Barkod" box adds the scanned line and keeps the focus there for the next scan; F5
// anywhere goes back to the box.
class TFDEPOFIS2 : public TFDepoFis
{
    Q_OBJECT
public:
    TFDEPOFIS2();
    ~TFDEPOFIS2() override;

    QLineEdit *EBarkod = nullptr;
    QPushButton *BEkle = nullptr;

    // The box's text as a new line ("Ekle", Enter in the box); the box emptied.
    void AddBarcodeLine();

    void NewRecClick() override;
    void EditRecClick() override;
    bool BtnKaydetClick() override;
    void BtnVazgecClick() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The work lines of the slip held merged back and its lock given up.
    void giveBack();
    std::unique_ptr<HolderLock> m_lock;
    qint64 m_heldSlip = 0;
};
