#include "ui/platform/formfont.h"

namespace linkfold {
namespace {

QFont SansSerif(int pixels)
{
    // Liberation Sans keeps the narrow widths the control sizes were laid out
    // for; any other sans-serif face stands in where it is missing.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

QFont FormFont() { return SansSerif(11); }

QFont TitleSampleFont() { return SansSerif(13); }

}  // namespace linkfold
