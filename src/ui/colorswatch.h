// A palette swatch: a rectangle with a one-pixel black outline and a solid
// fill, answering any mouse button on the press. It never takes the focus,
// so a colour can be picked with the mouse only.
#pragma once

#include <QWidget>

#include "settings/colors.h"

namespace linkfold {

class LfColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit LfColorSwatch(QWidget* parent = nullptr);

    // White until set.
    void SetFill(TColor color);
    TColor Fill() const { return fill_; }

signals:
    // A mouse button (left, right or middle) went down on the swatch.
    void mouseDown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TColor fill_ = clWhite;
};

}  // namespace linkfold
