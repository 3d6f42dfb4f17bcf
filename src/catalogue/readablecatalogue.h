// The catalogue in list order with its texts in UTF-8, for whatever shows or
// hands it on outside the data files: listings, bookmark exports, link checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace linkfold {

struct ReadableLink {
    std::string Name;
    std::string Address;    // as stored: without the scheme, unless it keeps "https://"
    std::string Url;        // the address the link opens (AddressToOpen)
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

// The categories of CatTable slots 1..CatCount in slot order, each with its
// live links in the order asked for. Every text converts, so nothing is left
// out. ByName refills EntView.
std::vector<ReadableCategory> ReadableCatalogue(LinkOrder order);

}  // namespace linkfold
