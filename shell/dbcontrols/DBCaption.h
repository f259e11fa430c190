#pragma once
#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

// Puts a caption label and its editor on one row of a record page's grid: the label in
// `column`, the editor beside it over `editorSpan` columns. The label is the editor's buddy
// (its "&" letter focuses the editor) and carries `labelName` as its objectName, so that
// the form settings can rename it. Returns the label.
QLabel *addCaptionedEditor(QGridLayout *grid, int row, const QString &caption, QWidget *editor,
                           const QString &labelName = QString(), int column = 0,
                           int editorSpan = 1);
