#pragma once
#include <QDialog>

// The information window of "Tanıtım ve Destek": the program and how to reach its support;
// Escape closes it.
class TFDestek : public QDialog
{
    Q_OBJECT
public:
    explicit TFDestek(QWidget *parent = nullptr);
};
