#pragma once
#include <QDialog>

#include "FormDesigner.h"

class QButtonGroup;
class QLineEdit;

// The designer's dialogs over its selection: "Hizala" (edges, centres or equal spaces, each
// way), "Boyut" (the smallest, the largest or a typed size, each way), and the alignment
// palette, a tool window whose buttons align the selection at once.
class AlignDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AlignDialog(QWidget *parent = nullptr);
    FormDesigner::Align horizontal() const;
    FormDesigner::Align vertical() const;

private:
    QButtonGroup *m_h, *m_v;
};

class SizeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SizeDialog(QWidget *parent = nullptr);
    FormDesigner::Size widthMode() const;
    FormDesigner::Size heightMode() const;
    int widthValue() const;
    int heightValue() const;

private:
    QButtonGroup *m_w, *m_h;
    QLineEdit *m_width, *m_height;
};

class AlignPalette : public QDialog
{
    Q_OBJECT
public:
    AlignPalette(FormDesigner *designer, QWidget *parent = nullptr);
};

// Opens the dialog modally and applies it to the designer's selection on OK.
void RunAlignDialog(FormDesigner *designer, QWidget *parent);
void RunSizeDialog(FormDesigner *designer, QWidget *parent);
