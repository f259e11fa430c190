#pragma once
#include "TFSimple.h"

class QLabel;
class QPlainTextEdit;

// "Raporlar Menusu": the user's report menu file (TFSDM::UserMenuFile) edited as text, one
// "caption=target" line per menu item. "&Kaydet" writes the lines back, making the file and
// its folder when they are missing; the main window shows them at its next start.
class TFRaporM : public TFSimple
{
    Q_OBJECT
public:
    explicit TFRaporM(QWidget *parent = nullptr);

    QPlainTextEdit *MM = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;

protected:
    void FormShow() override;
    void BtnPostClick() override;
};
