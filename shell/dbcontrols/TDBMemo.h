#pragma once
#include <QPlainTextEdit>

#include "DataLink.h"

// A memo field (several lines of text); every change is written as it is typed.
class TDBMemo : public QPlainTextEdit, public DBControl
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool autoEdit READ autoEdit WRITE setAutoEdit)
public:
    Q_INVOKABLE explicit TDBMemo(QWidget *parent = nullptr);

    using DBControl::isReadOnly;
    using DBControl::setReadOnly;

private:
    void showField();
    void onTextChanged();
};
