#include "colors.h"

namespace linkfold {

TColor Color1 = DefaultColor1;
TColor Color2 = DefaultColor2;
TColor LinkColor = DefaultLinkColor;

void SetColorDefaults()
{
    Color1 = DefaultColor1;
    Color2 = DefaultColor2;
    LinkColor = DefaultLinkColor;
}

} // namespace linkfold
