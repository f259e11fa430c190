/*
 * Pairs an editor with a new caption label, which the grid's parent widget owns.
 */
#include "DBCaption.h"

#include <QGridLayout>
#include <QLabel>

QLabel *addCaptionedEditor(QGridLayout *grid, int row, const QString &caption, QWidget *editor,
                           const QString &labelName, int column, int editorSpan)
{
    auto *label = new QLabel(caption, grid->parentWidget());
    if (!labelName.isEmpty())
        label->setObjectName(labelName);
    label->setBuddy(editor);
    grid->addWidget(label, row, column, Qt::AlignLeft | Qt::AlignVCenter);
    // qMax keeps the span at one column when editorSpan is 0 or negative.
    grid->addWidget(editor, row, column + 1, 1, qMax(1, editorSpan));
    return label;
}
