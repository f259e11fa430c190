#pragma once
#include "TFBook.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Yevmiye Defteri": the journal book of the user's branch for a period.
class TFYeviyeDefteri : public TFBook
{
    Q_OBJECT
public:
    TFYeviyeDefteri();
    QLineEdit *EIlkYevNo = nullptr;
    QLineEdit *ESonYevNo = nullptr;
    QComboBox *CBSeviye = nullptr;
    QCheckBox *CBDevir = nullptr;
    void FormShow() override;
    bool Print() override;
    QString Statement() const;

private:
    bool m_accountLists = false;
};
