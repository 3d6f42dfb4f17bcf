/*
 * Keeps the current page style and finds a style by comparing a name with what PageStyleName
 * gives.
 */
#include "pagestyle.h"

#include "catalogue/asciicase.h"

namespace linkfold {

TPageStyle PageStyle = DefaultPageStyle;

std::optional<TPageStyle> PageStyleNamed(std::string_view name)
{
    for (const TPageStyle style : {TPageStyle::Classic, TPageStyle::Modern})
        if (EqualsLowerAscii(name, PageStyleName(style))) return style;
    return std::nullopt;
}

// Any value but Modern reads as "classic", so a further style needs a case here and a place in the
// list above.
const char* PageStyleName(TPageStyle style) { return style == TPageStyle::Modern ? "modern" : "classic"; }

}  // namespace linkfold
