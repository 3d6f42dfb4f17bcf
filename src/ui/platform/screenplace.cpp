#include "ui/platform/screenplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace linkfold {
namespace {

// The start of a span of length size inside [first, first + room), as close
// to wanted as that allows; the span's start when it is longer than the room.
int Fit(int wanted, int size, int first, int room)
{
    const int last = first + room - size;
    return std::max(first, std::min(wanted, last));
}

}  // namespace

QPoint PlaceOnScreen(QSize frameSize, QPoint designed, QRect available)
{
    if (!available.isValid()) return designed;
    return {Fit(designed.x(), frameSize.width(), available.left(), available.width()),
            Fit(designed.y(), frameSize.height(), available.top(), available.height())};
}

void MoveOnScreen(QWidget& window, QPoint designed)
{
    QScreen* screen = QGuiApplication::screenAt(designed);
    if (!screen) screen = QGuiApplication::primaryScreen();
    QMargins frame;
    if (QWindow* handle = window.windowHandle()) frame = handle->frameMargins();
    const QSize outer = window.size().grownBy(frame);
    const QRect available = screen ? screen->availableGeometry() : QRect();
    window.move(PlaceOnScreen(outer, designed, available));  // a top-level widget's position is its frame's
}

}  // namespace linkfold
