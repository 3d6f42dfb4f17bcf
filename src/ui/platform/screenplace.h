// Where a window goes on the screen: at its designed place when it fits
// there, otherwise moved just far enough to be wholly visible.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace linkfold {

// The top-left corner for a window whose outer size (frame and caption
// included) is frameSize and whose designed top-left corner is designed, on a
// screen whose free area (without panels and docks) is available. Every value
// is in the same logical pixels. A window larger than the area keeps its
// top-left corner, and so its caption, inside it.
QPoint PlaceOnScreen(QSize frameSize, QPoint designed, QRect available);

// Moves the top-level window so that its outer frame starts at the place
// PlaceOnScreen gives on the screen that holds designed (the primary screen
// when none does). Before the window system has framed the window, the
// frame's margins are taken as known so far (none off a real display).
void MoveOnScreen(QWidget& window, QPoint designed);

}  // namespace linkfold
