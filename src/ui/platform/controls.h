// Controls at fixed places, as every window of the program lays them out:
// each named (its objectName is the name the program uses for it) and put at
// its designed left, top, width and height.
#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace linkfold {

// Names control and gives it its place in its parent; returns it.
template <class Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

// A push button 25 pixels high that Enter presses only while it has the
// focus: it is not auto-default, so it never becomes the window's default.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top, int width = 75,
                        bool enabled = true);

}  // namespace linkfold
