#pragma once
#include "DBLineEdit.h"

// A field typed through an input mask (Qt's mask characters: "(999) 999 99 99",
// ">AAA-9999"). The text is stored with the mask's literal characters once every required
// place is filled; an edit whose places are all blank writes an empty value.
class TDBMaskEdit : public DBLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString editMask READ editMask WRITE setEditMask)
public:
    Q_INVOKABLE explicit TDBMaskEdit(QWidget *parent = nullptr);

    QString editMask() const { return inputMask(); }
    void setEditMask(const QString &mask);

protected:
    QVariant valueOfText(const QString &text, const TField &field, bool *ok) const override;

private:
    QString m_blankText; // the text of the mask with no place filled
};
