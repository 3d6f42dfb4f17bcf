#include "archivedcopy.h"

#include <nlohmann/json.hpp>

#include "catalogue/asciicase.h"
#include "helperword.h"

namespace linkfold::linkcheck {
namespace {

using Json = nlohmann::json;

bool Unreserved(char c) { return IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

// "20200102030405" -> "2020-01-02"; "" for anything else.
std::string DateOf(const std::string& timestamp)
{
    if (timestamp.size() != 14) return "";
    for (const char c : timestamp)
        if (!IsAsciiDigit(c)) return "";
    const int month = std::stoi(timestamp.substr(4, 2));
    const int day = std::stoi(timestamp.substr(6, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31) return "";
    return timestamp.substr(0, 4) + "-" + timestamp.substr(4, 2) + "-" + timestamp.substr(6, 2);
}

// The member of that name, or nullptr when json is no object or lacks it.
const Json* Member(const Json& json, const char* name)
{
    if (!json.is_object()) return nullptr;
    const auto found = json.find(name);
    return found == json.end() ? nullptr : &*found;
}

}  // namespace

std::string ArchiveQueryUrl(std::string_view api, std::string_view url)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string query(api);
    query += api.find('?') == std::string_view::npos ? "?url=" : "&url=";
    for (const char c : url) {
        if (Unreserved(c)) {
            query += c;
        } else {
            query += '%';
            query += digits[static_cast<unsigned char>(c) >> 4];
            query += digits[static_cast<unsigned char>(c) & 15];
        }
    }
    return query;
}

ArchivedCopy ReadArchiveAnswer(std::string_view answer)
{
    ArchivedCopy copy;
    copy.Asked = true;
    const Json document = Json::parse(answer, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        copy.Note = "the archive's answer was not understood";
        return copy;
    }
    const Json* snapshots = Member(document, "archived_snapshots");
    const Json* closest = snapshots ? Member(*snapshots, "closest") : nullptr;
    if (!closest) return copy;  // the archive holds none
    const Json* available = Member(*closest, "available");
    const Json* url = Member(*closest, "url");
    if (!available || !url || *available != true || !url->is_string()) return copy;
    const std::string& address = url->get_ref<const std::string&>();
    if (!PlainArchivedAddress(address)) {
        copy.Note = "the archive named no usable address";
        return copy;
    }
    copy.Url = address;
    const Json* timestamp = Member(*closest, "timestamp");
    if (timestamp && timestamp->is_string()) copy.At = DateOf(timestamp->get_ref<const std::string&>());
    return copy;
}

std::string ArchivedCopyText(const ArchivedCopy& copy)
{
    if (!copy.Asked) return "";
    if (!copy.Url.empty()) return "archived copy: " + copy.Url + (copy.At.empty() ? "" : " (" + copy.At + ")");
    return "no archived copy found" + (copy.Note.empty() ? "" : " (" + copy.Note + ")");
}

}  // namespace linkfold::linkcheck
