/*
 * Splits an address with libcurl's URL parser and normalises the parts so they can be compared.
 * Scheme, host, port and path must all be obtained, or PartsOf returns nothing.
 */
#include "addressparts.h"

#include <curl/curl.h>
#include <memory>

#include "catalogue/asciicase.h"

namespace linkfold::linkcheck {
namespace {

struct UrlHandleFree {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

// One part into *part: true when the address has it, false when it lacks it
// or cannot give it.
bool Part(CURLU* handle, CURLUPart which, unsigned flags, std::string* part)
{
    char* text = nullptr;
    // On failure *part stays untouched, so an absent optional part keeps its empty string.
    if (curl_url_get(handle, which, &text, flags) != CURLUE_OK) return false;
    *part = text;
    // libcurl allocated the text, so it is copied first and then released with curl_free.
    curl_free(text);
    return true;
}

}  // namespace

std::optional<AddressParts> PartsOf(const std::string& url)
{
    const std::unique_ptr<CURLU, UrlHandleFree> handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
    AddressParts parts;
    if (!Part(handle.get(), CURLUPART_SCHEME, 0, &parts.Scheme) ||
        !Part(handle.get(), CURLUPART_HOST, 0, &parts.Host) ||
        !Part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT, &parts.Port) ||
        !Part(handle.get(), CURLUPART_PATH, 0, &parts.Path))
        return std::nullopt;
    Part(handle.get(), CURLUPART_USER, 0, &parts.User);
    Part(handle.get(), CURLUPART_PASSWORD, 0, &parts.Password);
    Part(handle.get(), CURLUPART_QUERY, 0, &parts.Query);
    // Only scheme and host ignore letter case; the path and query keep theirs.
    parts.Scheme = LowerAscii(parts.Scheme);
    parts.Host = LowerAscii(parts.Host);
    return parts;
}

}  // namespace linkfold::linkcheck
