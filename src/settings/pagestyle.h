// The style of the page that "Build Menu" and linkfold-cli build write: the
// classic table of coloured cells, or the modern page beside it.
#pragma once

#include <optional>
#include <string_view>

namespace linkfold {

enum class TPageStyle { Classic, Modern };

constexpr TPageStyle DefaultPageStyle = TPageStyle::Classic;

// The style the next build writes; the classic one until chosen.
extern TPageStyle PageStyle;

// The style of that name ("classic" or "modern", any letter case), or nothing.
std::optional<TPageStyle> PageStyleNamed(std::string_view name);
// "classic" or "modern".
const char* PageStyleName(TPageStyle style);

}  // namespace linkfold
