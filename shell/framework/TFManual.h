#pragma once
#include "forms/TFStdDev.h"

class QLabel;
class QScrollArea;
class TDBEdit;
class TDBMemo;

// "Manual": the help topics of MANUAL by their index, each with its text and a picture.
// Delete on the picture clears it; SatirSil pastes the clipboard's picture into it.
class TFManual : public TFStdDev
{
    Q_OBJECT
public:
    TFManual();

    TDBEdit *EKonuNo = nullptr, *EKonu = nullptr, *ESayfaNo = nullptr;
    QTabWidget *PCMetin = nullptr;
    TDBMemo *MMetin = nullptr;
    QScrollArea *SBResim = nullptr;
    QLabel *IResim = nullptr;

    void SatirSil();
    void ClearPicture();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPicture();
    void storePicture(const QImage &image);
};
