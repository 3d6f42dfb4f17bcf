// list: the catalogue as a person reads it, or as JSON for scripts.
#include <ostream>

#include "clierror.h"
#include "commands.h"
#include "json.h"
#include "readablecatalogue.h"
#include "session.h"

namespace linkfold::cli {
namespace {

// Each category on its own line, its links under it indented by two blanks:
// name, " - ", then the address as the page opens it.
void WriteText(std::ostream& out, const std::vector<ReadableCategory>& categories)
{
    if (categories.empty()) {
        out << "No categories.\n";
        return;
    }
    for (const ReadableCategory& category : categories) {
        out << category.Name << '\n';
        if (category.Links.empty()) out << "  (no links)\n";
        for (const ReadableLink& link : category.Links)
            out << "  " << link.Name << " - http://" << link.Address << '\n';
    }
}

// {"categories": [{"name": ..., "links": [{"name": ..., "address": ...}]}]}
// with the addresses as stored, without the scheme.
void WriteJson(std::ostream& out, const std::vector<ReadableCategory>& categories)
{
    out << "{\n  \"categories\": [";
    for (std::size_t c = 0; c < categories.size(); ++c) {
        const ReadableCategory& category = categories[c];
        out << (c == 0 ? "\n" : ",\n");
        out << "    {\n      \"name\": " << JsonString(category.Name) << ",\n      \"links\": [";
        for (std::size_t l = 0; l < category.Links.size(); ++l) {
            const ReadableLink& link = category.Links[l];
            out << (l == 0 ? "\n" : ",\n");
            out << "        {\"name\": " << JsonString(link.Name)
                << ", \"address\": " << JsonString(link.Address) << "}";
        }
        out << (category.Links.empty() ? "]\n" : "\n      ]\n") << "    }";
    }
    out << (categories.empty() ? "]\n" : "\n  ]\n") << "}\n";
}

} // namespace

int RunList(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    LoadCatalogue();
    WarnIfNotLoadedWhole(err);
    const std::vector<ReadableCategory> categories = ReadableCatalogue(LinkOrder::ByName, err);
    if (invocation.json)
        WriteJson(out, categories);
    else
        WriteText(out, categories);
    return ExitOk;
}

} // namespace linkfold::cli
