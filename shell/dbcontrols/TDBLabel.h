#pragma once
#include <QLabel>

#include "DataLink.h"

// Shows the text of a field of the current record (by the field's display pattern when it
// has one); it never writes.
class TDBLabel : public QLabel, public DBControl
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDBLabel(QWidget *parent = nullptr);

private:
    void showField();
};
