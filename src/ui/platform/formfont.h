// The fonts of the windows: a small sans-serif face that fits the fixed
// control sizes, and the larger one of the white-on-red "Title" samples.
#pragma once

#include <QFont>

namespace linkfold {

QFont FormFont();         // 11 pixels, for every control
QFont TitleSampleFont();  // 13 pixels

}  // namespace linkfold
