/*
 * Turns the global catalogue tables into plain UTF-8 structures that callers can print without
 * touching the tables. For each category it converts the name, collects the slots of its links in
 * the order asked for, and converts each link's name and address. Text that cannot be converted
 * never reaches the result; it is named on the error stream through a converter that shows bad
 * bytes as hex. The tables count from 1, and they must be loaded before the call, since nothing
 * here loads them.
 */
#include "readablecatalogue.h"

#include <cstdio>
#include <ostream>

#include "catalogue/ordering.h"
#include "catalogue/tables.h"
#include "textconv.h"

namespace linkfold::cli {
namespace {

// The EntTable slots of the category's live links in the order asked for.
std::vector<std::int32_t> LinkSlots(std::int32_t catID, LinkOrder order)
{
    std::vector<std::int32_t> slots;
    // FillEntryView leaves its result in the shared EntView and ViewCount, so a call replaces what
    // they held. The slots are copied out at once, and the caller's loop then no longer depends on
    // the view.
    if (order == LinkOrder::ByName) {
        FillEntryView(catID);
        for (std::int32_t i = 1; i <= ViewCount; ++i) slots.push_back(EntView[i].Slot);
    } else {
        // Deleted entries keep their place in the table and are only flagged, so both tests are
        // needed. If a category's entries sit in slots 2, 5 and 9 and slot 5 is deleted, the
        // result is 2, 9.
        for (std::int32_t i = 1; i <= EntCount; ++i)
            if (EntTable[i].CatID == catID && !EntTable[i].Deleted) slots.push_back(i);
    }
    return slots;
}

} // namespace

// Tries the text as a whole first and goes byte by byte only when that fails, so that one bad byte
// does not hide the rest. This works because each stored character is a single byte: "a", 0x81,
// "b" comes out as a<0x81>b. It cannot fail itself, which lets the error messages below use it on
// the very text that would not convert.
std::string TextForMessage(std::string_view catalogueBytes)
{
    const Converted whole = CatalogueToUtf8(catalogueBytes);
    if (whole.Ok) return Printable(whole.Text);
    std::string text;
    for (const char byte : catalogueBytes) {
        const Converted one = CatalogueToUtf8(std::string_view(&byte, 1));
        if (one.Ok) {
            text += Printable(one.Text);
        } else {
            // "<0x81>" takes six characters and the terminator, so eight bytes are enough. Without
            // the cast a negative char would be widened to FFFFFF81 and the text cut off by the
            // buffer's size.
            char shown[8];
            std::snprintf(shown, sizeof shown, "<0x%02X>", static_cast<unsigned char>(byte));
            text += shown;
        }
    }
    return text;
}

// Gives back copies, so the result stays valid when the tables change later; only each link's Slot
// still refers to them. Problems do not stop the run: each one costs a category or a link and
// writes one line to err, so a caller that must know whether something was left out has only that
// text to go by.
std::vector<ReadableCategory> ReadableCatalogue(LinkOrder order, std::ostream& err)
{
    std::vector<ReadableCategory> categories;
    for (std::int32_t i = 1; i <= CatCount; ++i) {
        const TCategory& category = CatTable[i];
        const Converted name = CatalogueToUtf8(category.Name.View());
        if (!name.Ok) {
            err << "Left out the category \"" << TextForMessage(category.Name.View())
                << "\" and its links: its name cannot be shown, " << name.Problem << ".\n";
            // Skips the links as well, before they are looked at, so a bad category gives one
            // message however many links it holds.
            continue;
        }
        // The name is copied, not moved, because messages about this category's links still print
        // it.
        ReadableCategory readable{name.Text, {}};
        for (const std::int32_t slot : LinkSlots(category.ID, order)) {
            const TEntry& entry = EntTable[slot];
            const Converted linkName = CatalogueToUtf8(entry.Name.View());
            const Converted address = CatalogueToUtf8(entry.URL.View());
            // Both texts must convert, since a link is listed whole or not at all. When both fail,
            // the message names only the name and its problem: linkName.Ok is tested first in both
            // choices below.
            if (!linkName.Ok || !address.Ok) {
                err << "Left out the link \"" << TextForMessage(entry.Name.View()) << "\" in \""
                    << Printable(name.Text) << "\": its " << (linkName.Ok ? "address" : "name")
                    << " cannot be shown, " << (linkName.Ok ? address.Problem : linkName.Problem)
                    << ".\n";
                continue;
            }
            // The slot goes along so that a caller can get from the converted texts back to the
            // stored entry.
            readable.Links.push_back({linkName.Text, address.Text, slot});
        }
        // Reached for a category without links too, or with all of them left out, so it is still
        // listed, with an empty Links.
        categories.push_back(std::move(readable));
    }
    return categories;
}

} // namespace linkfold::cli
