// The catalogue in list order with its texts in UTF-8, for list and export.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace linkfold::cli {

struct ReadableLink {
    std::string Name;
    std::string Address;  // as stored: without the scheme
    std::int32_t Slot = 0;  // its EntTable slot
};

struct ReadableCategory {
    std::string Name;
    std::vector<ReadableLink> Links;
};

enum class LinkOrder {
    ByName,  // as the window's entry list: by UpName, equal keys in EntTable order
    AsPage,  // as the page shows them: EntTable order
};

// The categories of CatTable slots 1..CatCount in slot order with their live
// links. A category or link whose text has a byte without a Windows-1252
// character is left out and reported on err, one line each.
std::vector<ReadableCategory> ReadableCatalogue(LinkOrder order, std::ostream& err);

// The bytes as UTF-8 for a message: a byte without a character shows as
// <0x81>, a control character escaped as Printable shows it.
std::string TextForMessage(std::string_view catalogueBytes);

} // namespace linkfold::cli
