// list: the catalogue as a person reads it, or as JSON for scripts.
#include <nlohmann/json.hpp>
#include <ostream>

#include "catalogue/readablecatalogue.h"
#include "clierror.h"
#include "commands.h"
#include "session.h"
#include "terminaltext.h"

namespace linkfold::cli {
namespace {

// Each category on its own line, its links under it indented by two blanks:
// name, " - ", then the address as the page opens it. Control characters
// are shown escaped, never sent to the terminal (the address holds none).
void WriteText(std::ostream& out, const std::vector<ReadableCategory>& categories)
{
    if (categories.empty()) {
        out << "No categories.\n";
        return;
    }
    for (const ReadableCategory& category : categories) {
        out << Printable(category.Name) << '\n';
        if (category.Links.empty()) out << "  (no links)\n";
        for (const ReadableLink& link : category.Links)
            out << "  " << Printable(link.Name) << " - " << link.Url << '\n';
    }
}

// {"categories": [{"name": ..., "links": [{"name": ..., "address": ...,
// "url": ...}]}]}: each address as stored (without "http://") and as the
// page opens it; indented by two blanks.
void WriteJson(std::ostream& out, const std::vector<ReadableCategory>& categories)
{
    nlohmann::ordered_json list = {{"categories", nlohmann::ordered_json::array()}};
    nlohmann::ordered_json& listed = list["categories"];
    for (const ReadableCategory& category : categories) {
        nlohmann::ordered_json links = nlohmann::ordered_json::array();
        for (const ReadableLink& link : category.Links)
            links.push_back({{"name", link.Name}, {"address", link.Address}, {"url", link.Url}});
        listed.push_back({{"name", category.Name}, {"links", std::move(links)}});
    }
    out << TerminalSafeJson(list.dump(2)) << '\n';
}

}  // namespace

int RunList(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    LoadCatalogue();
    WarnIfNotLoadedWhole(err);
    const std::vector<ReadableCategory> categories = ReadableCatalogue(LinkOrder::ByName);
    if (invocation.json)
        WriteJson(out, categories);
    else
        WriteText(out, categories);
    return ExitOk;
}

}  // namespace linkfold::cli
