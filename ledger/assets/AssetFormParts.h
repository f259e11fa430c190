#pragma once
#include <QtGlobal>

// What the register's windows share beyond the form kit: the hand-over of the card that a
// transfer or sale window opens on.
namespace AssetFormParts {

// The card a transfer or sale window opened from the card list starts on (0: none).
inline qint64 HandedCardId = 0;

} // namespace AssetFormParts
