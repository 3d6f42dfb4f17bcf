// TColor (0x00BBGGRR) in Qt, and the colours of a label as TColor values.
#pragma once

#include <QColor>

#include "settings/colors.h"

class QLabel;

namespace linkfold {

QColor ToQColor(TColor color);
TColor ToTColor(const QColor& color);

// The getters return exactly the value last set; before any set they read
// the colour the label shows.
void SetLabelBackground(QLabel* label, TColor color);
TColor LabelBackground(const QLabel* label);
void SetLabelTextColor(QLabel* label, TColor color);
TColor LabelTextColor(const QLabel* label);

}  // namespace linkfold
