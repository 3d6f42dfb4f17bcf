/*
 * Builds push buttons on top of Place, which names and positions them.
 */
#include "ui/platform/controls.h"

#include <QPushButton>

namespace linkfold {

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                        bool enabled)
{
    auto* button = Place(new QPushButton(QString::fromLatin1(caption), parent), name, left, top, width, 25);
    // Inside a QDialog a button starts out auto-default, so this is needed.
    button->setAutoDefault(false);
    button->setEnabled(enabled);
    return button;
}

}  // namespace linkfold
