/*
 * Converts between TColor and QColor and colours labels through their palettes. Each setter also
 * stores the TColor as a dynamic property of the label, which Read prefers over the palette when a
 * getter asks.
 */
#include "ui/platform/labelcolors.h"

#include <QLabel>
#include <QPalette>
#include <QVariant>

namespace linkfold {
namespace {

constexpr const char* BackgroundProperty = "linkfoldBackground";
constexpr const char* TextColorProperty = "linkfoldTextColor";

TColor Read(const QLabel* label, const char* property, QPalette::ColorRole role)
{
    // The palette alone would not do: ToQColor drops the bits above the low 24, so a value using
    // them could not be read back from it.
    const QVariant stored = label->property(property);
    if (stored.isValid()) return stored.value<TColor>();
    return ToTColor(label->palette().color(role));
}

}  // namespace

// Red is the lowest byte: 0x00336699 gives red 153, green 102, blue 51.
QColor ToQColor(TColor color) { return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)); }

TColor ToTColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return TColor(rgb.red()) | TColor(rgb.green()) << 8 | TColor(rgb.blue()) << 16;
}

void SetLabelBackground(QLabel* label, TColor color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    label->setPalette(palette);
    // A label does not paint its Window colour by default.
    label->setAutoFillBackground(true);
    label->setProperty(BackgroundProperty, QVariant::fromValue(color));
}

TColor LabelBackground(const QLabel* label) { return Read(label, BackgroundProperty, QPalette::Window); }

void SetLabelTextColor(QLabel* label, TColor color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    label->setPalette(palette);
    label->setProperty(TextColorProperty, QVariant::fromValue(color));
}

TColor LabelTextColor(const QLabel* label) { return Read(label, TextColorProperty, QPalette::WindowText); }

}  // namespace linkfold
