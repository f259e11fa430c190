#pragma once
#include <QTextEdit>

#include "DataLink.h"

// A memo field of formatted text. What it writes is rich text (HTML); a stored value in the
// old word-processor format is shown as its plain text (and kept until the person changes
// it), plain text as it is. Tab goes on to the next control, as in the other editors.
class TDBRichEdit : public QTextEdit, public DBControl
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool autoEdit READ autoEdit WRITE setAutoEdit)
public:
    Q_INVOKABLE explicit TDBRichEdit(QWidget *parent = nullptr);

    using DBControl::isReadOnly;
    using DBControl::setReadOnly;

private:
    void showField();
    void onTextChanged();
    QString m_shown; // the stored text the editor shows
    bool m_filling = false;
};
