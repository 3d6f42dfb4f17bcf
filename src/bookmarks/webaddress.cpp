/*
 * Finds an address's scheme and tells full http and https addresses from the rest. Split and
 * IsWebLink apply the same tests, the scheme's name and then the "//" behind the colon, and have
 * to stay in step; only Split goes on to build the text to keep.
 */
#include "webaddress.h"

#include "catalogue/asciicase.h"
#include "catalogue/linkaddress.h"
#include "webaddress/addressforms.h"

namespace linkfold::bookmarks {
namespace {

Scheme WebScheme(std::string_view href, std::size_t colon)
{
    if (colon == 4 && EqualsLowerAscii(href.substr(0, 4), "http")) return Scheme::Http;
    if (colon == 5 && EqualsLowerAscii(href.substr(0, 5), "https")) return Scheme::Https;
    return Scheme::Other;
}

// The end of the scheme, or 0 when the address has none.
std::size_t SchemeEnd(std::string_view href) { return LeadingScheme(href).size(); }

}  // namespace

SplitAddress Split(const std::string& href)
{
    SplitAddress split;
    const std::size_t colon = SchemeEnd(href);
    if (colon == 0) return split;  // no scheme
    split.SchemeName = href.substr(0, colon);
    const Scheme scheme = WebScheme(href, colon);
    if (scheme == Scheme::Other) {
        split.Kind = Scheme::Other;
    } else if (href.compare(colon + 1, 2, "//") == 0) {
        // Set only once the "//" is found: without it Kind stays None, although SchemeName is
        // already filled in.
        split.Kind = scheme;
        const std::string typed = webaddress::UriToIri(href);
        // The offset was measured in href but cuts typed, so UriToIri must leave the scheme and
        // "://" in place. For "https" the colon is at 5 and Rest begins at 8.
        split.Rest = typed.substr(colon + 3);
        split.Stored = scheme == Scheme::Https ? typed : split.Rest;
    }  // else "http:" without "//": no full address
    return split;
}

bool IsWebLink(const BookmarkLink& link)
{
    if (!link.HasHref) return false;
    const std::size_t colon = SchemeEnd(link.Href);
    return colon > 0 && WebScheme(link.Href, colon) != Scheme::Other && link.Href.compare(colon + 1, 2, "//") == 0;
}

}  // namespace linkfold::bookmarks
