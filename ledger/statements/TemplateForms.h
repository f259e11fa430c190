#pragma once
#include <QString>

class QWidget;
class TDDSet;

// The template windows' account code editor ("DBKodu" in `card`): a code typed and left
// fills the line's account id and captions from the chart at once, and sets its branch.
void FollowCodeChanges(QWidget *card, TDDSet *lines, const QString &branchCode);
