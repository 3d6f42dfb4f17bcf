#include "contrast.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace linkfold {
namespace {

struct Rgb {
    double R, G, B;  // 0 to 1
};

struct Hsl {
    double H, S, L;  // hue in turns (0 to 1), saturation and lightness 0 to 1
};

Rgb ToRgb(TColor color)
{
    return {double(color & 0xFFu) / 255.0, double((color >> 8) & 0xFFu) / 255.0, double((color >> 16) & 0xFFu) / 255.0};
}

TColor FromRgb(const Rgb& rgb)
{
    const auto byte = [](double channel) { return TColor(std::lround(std::clamp(channel, 0.0, 1.0) * 255.0)); };
    return byte(rgb.R) | (byte(rgb.G) << 8) | (byte(rgb.B) << 16);
}

Hsl ToHsl(const Rgb& c)
{
    const double high = std::max({c.R, c.G, c.B});
    const double low = std::min({c.R, c.G, c.B});
    const double l = (high + low) / 2;
    const double chroma = high - low;
    if (chroma == 0) return {0, 0, l};
    const double s = chroma / (1 - std::abs(2 * l - 1));
    double h = 0;
    if (high == c.R)
        h = std::fmod((c.G - c.B) / chroma + 6, 6);
    else if (high == c.G)
        h = (c.B - c.R) / chroma + 2;
    else
        h = (c.R - c.G) / chroma + 4;
    return {h / 6, std::min(s, 1.0), l};
}

Rgb ToRgb(const Hsl& c)
{
    // Each channel grows with the lightness, so the luminance does too.
    const auto channel = [&c](double n) {
        const double k = std::fmod(n + c.H * 12, 12);
        const double a = c.S * std::min(c.L, 1 - c.L);
        return c.L - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return {channel(0), channel(8), channel(4)};
}

// A channel's byte as linear light, as WCAG's luminance takes it: a table,
// for the page's colours are worked out on every build.
double Linear(unsigned byte)
{
    static const auto table = [] {
        std::array<double, 256> linear{};
        for (unsigned b = 0; b < 256; ++b) {
            const double channel = b / 255.0;
            linear[b] = channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        }
        return linear;
    }();
    return table[byte & 0xFFu];
}

// The lightness between hsl's own and to (0 or 1), nearest to its own, at
// which hsl's colour stands ratio against `against`, if it does at to.
bool NearestReaching(Hsl hsl, double to, TColor against, double ratio, TColor* found)
{
    double near = hsl.L, far = to;
    const auto at = [&hsl](double l) {
        hsl.L = l;
        return FromRgb(ToRgb(hsl));
    };
    if (ContrastRatio(at(to), against) < ratio) return false;
    for (int step = 0; step < 40; ++step) {
        const double middle = (near + far) / 2;
        (ContrastRatio(at(middle), against) >= ratio ? far : near) = middle;
    }
    *found = at(far);
    return true;
}

}  // namespace

double RelativeLuminance(TColor color)
{
    return 0.2126 * Linear(color) + 0.7152 * Linear(color >> 8) + 0.0722 * Linear(color >> 16);
}

double ContrastRatio(TColor a, TColor b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor WithContrast(TColor color, TColor against, double ratio)
{
    color &= 0xFFFFFFu;
    if (ContrastRatio(color, against) >= ratio) return color;
    const Hsl hsl = ToHsl(ToRgb(color));
    TColor darker = 0, lighter = 0;
    const bool canDarken = NearestReaching(hsl, 0, against, ratio, &darker);
    const bool canLighten = NearestReaching(hsl, 1, against, ratio, &lighter);
    if (canDarken && canLighten)
        return std::abs(Lightness(darker) - hsl.L) <= std::abs(Lightness(lighter) - hsl.L) ? darker : lighter;
    if (canDarken) return darker;
    if (canLighten) return lighter;
    // Beyond what any colour reaches: the one that comes nearest.
    return ContrastRatio(clBlack, against) >= ContrastRatio(clWhite, against) ? clBlack : clWhite;
}

TColor WithLightness(TColor color, double saturationCap, double lightness)
{
    Hsl hsl = ToHsl(ToRgb(color));
    hsl.S = std::min(hsl.S, saturationCap);
    hsl.L = std::clamp(lightness, 0.0, 1.0);
    return FromRgb(ToRgb(hsl));
}

double Lightness(TColor color) { return ToHsl(ToRgb(color)).L; }

}  // namespace linkfold
