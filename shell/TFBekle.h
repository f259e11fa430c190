#pragma once
#include <QDialog>

class QLabel;

// The wait window: a borderless window with a picture, the text "Günlük Detay Listesi
// Oluşturuluyor...." and a progress line LMsg that the caller replaces. The caller shows it
// without waiting (show), updates it and frees it.
class TFBekle : public QDialog
{
    Q_OBJECT
public:
    explicit TFBekle(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *LMsg = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
