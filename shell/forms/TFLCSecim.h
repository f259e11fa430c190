#pragma once
#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// "Liste": a list of items to tick. The caller fills CLB (SetItems), shows the dialog
// modally and, on result 1 ("Seçili Olanları &Aktar"), reads the ticks; "&Kapat" and Esc
// close it as cancelled. Space ticks the current item.
class TFLCSecim : public QDialog
{
    Q_OBJECT
public:
    explicit TFLCSecim(QWidget *parent = nullptr);

    void SetItems(const QStringList &items, const QStringList &ticked);
    QStringList Ticked() const;

    QLabel *Panel1 = nullptr;
    QListWidget *CLB = nullptr;
    QPushButton *BtnAktar = nullptr, *BtnKapat = nullptr;
};
