#pragma once

class QEvent;
class QImage;
class QLabel;
class QObject;
class QScrollArea;
class QTabWidget;
class QWidget;
class TDBEdit;
class TDBMemo;
class TDDSet;

// The help topics "Manual" of MANUAL by their index, each with its text and a picture, as
// either base form hosts them (the entry form family in the main program, the list form
// family in the journal-numbering program). Delete on the picture clears it; SatirSil pastes
// the clipboard's picture into it.
class ManualParts
{
public:
    TDBEdit *EKonuNo = nullptr, *EKonu = nullptr, *ESayfaNo = nullptr;
    QTabWidget *PCMetin = nullptr;
    TDBMemo *MMetin = nullptr;
    QScrollArea *SBResim = nullptr;
    QLabel *IResim = nullptr;

    void SatirSil();
    void ClearPicture();

protected:
    void setUpManual(TDDSet *list);
    // The record controls into the record panel; `filter` watches the picture's keys.
    void buildManualCard(QWidget *recordPanel, QObject *filter);
    // Delete on the picture: true when the event was taken.
    bool manualKey(QObject *watched, QEvent *event);

private:
    void showPicture();
    void storePicture(const QImage &image);

    TDDSet *m_list = nullptr;
};
