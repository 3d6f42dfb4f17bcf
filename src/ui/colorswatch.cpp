#include "ui/colorswatch.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/platform/labelcolors.h"

namespace linkfold {

LfColorSwatch::LfColorSwatch(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void LfColorSwatch::SetFill(TColor color)
{
    fill_ = color;
    update();
}

void LfColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 0));  // cosmetic: exactly one pixel
    painter.setBrush(ToQColor(fill_));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The press picks; the release does nothing. A double click arrives here too
// (Qt's default double-click handling is a press).
void LfColorSwatch::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit mouseDown();
}

}  // namespace linkfold
