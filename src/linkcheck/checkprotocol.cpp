#include "checkprotocol.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <tuple>
#include <type_traits>
#include <utility>

#include "catalogue/utf8.h"
#include "failurenames.h"

namespace linkfold::linkcheck {
namespace {

using Json = nlohmann::json;

// Changed whenever a message changes in a way the other side cannot read.
constexpr int ProtocolVersion = 3;

[[noreturn]] void Refuse(const std::string& why) { throw ProtocolError(why); }

// One member of a message's struct under its name: the tables below are
// the one place that says which fields travel, in both directions.
template <class Struct, class Member>
struct Field {
    const char* Name;
    Member Struct::*Pointer;
};
template <class Struct, class Member>
Field(const char*, Member Struct::*) -> Field<Struct, Member>;

const auto OutcomeFields = std::make_tuple(
    Field{"failure", &CheckOutcome::What}, Field{"status", &CheckOutcome::Status},
    Field{"reason", &CheckOutcome::Reason}, Field{"accepted", &CheckOutcome::Accepted},
    Field{"retry_after", &CheckOutcome::RetryAfter}, Field{"method", &CheckOutcome::Method},
    Field{"detail", &CheckOutcome::Detail}, Field{"tries", &CheckOutcome::Tries},
    Field{"redirects", &CheckOutcome::Redirects}, Field{"permanent", &CheckOutcome::Permanent},
    Field{"first_target", &CheckOutcome::FirstTarget}, Field{"first_status", &CheckOutcome::FirstStatus},
    Field{"final_url", &CheckOutcome::FinalUrl}, Field{"get_status", &CheckOutcome::GetStatus},
    Field{"certificates_checked", &CheckOutcome::CertificatesChecked}, Field{"refusal", &CheckOutcome::Refusal},
    Field{"archive", &CheckOutcome::Archive});

const auto ArchiveFields = std::make_tuple(Field{"asked", &ArchivedCopy::Asked}, Field{"url", &ArchivedCopy::Url},
                                           Field{"at", &ArchivedCopy::At}, Field{"note", &ArchivedCopy::Note});

const auto LimitFields =
    std::make_tuple(Field{"timeout_ms", &CheckLimits::TimeoutMs}, Field{"jobs", &CheckLimits::Jobs},
                    Field{"per_host", &CheckLimits::PerHost}, Field{"max_redirects", &CheckLimits::MaxRedirects},
                    Field{"retries", &CheckLimits::Retries}, Field{"backoff_ms", &CheckLimits::BackoffMs},
                    Field{"accept", &CheckLimits::Accept}, Field{"insecure", &CheckLimits::Insecure},
                    Field{"ca_file", &CheckLimits::CaFile}, Field{"user_agent", &CheckLimits::UserAgent},
                    Field{"archive_url", &CheckLimits::ArchiveUrl});

// Text: a JSON string when it is UTF-8, otherwise its bytes in hex.
Json ToJson(const std::string& text)
{
    if (IsValidUtf8(text)) return text;
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : text) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return Json{{"hex", hex}};
}
Json ToJson(long value) { return value; }
Json ToJson(int value) { return value; }
Json ToJson(bool value) { return value; }
Json ToJson(CheckOutcome::Failure what) { return FailureName(what); }
Json ToJson(CheckRefusal refusal) { return RefusalName(refusal); }
Json ToJson(const ArchivedCopy& copy);
Json ToJson(const std::vector<StatusRange>& ranges)
{
    Json list = Json::array();
    for (const StatusRange& range : ranges) list.push_back({range.First, range.Last});
    return list;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    Refuse("a byte that is not in hex");
}

void FromJson(const Json& json, std::string& text)
{
    if (json.is_string()) {
        text = json.get<std::string>();
        return;
    }
    if (!json.is_object() || json.size() != 1 || !json.contains("hex") || !json["hex"].is_string())
        Refuse("text that is neither a string nor bytes in hex");
    const std::string& hex = json["hex"].get_ref<const std::string&>();
    if (hex.size() % 2 != 0) Refuse("bytes in hex of an odd length");
    text.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2)
        text += static_cast<char>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]));
}
template <class Number>
requires(std::is_integral_v<Number> && !std::is_same_v<Number, bool>) void FromJson(const Json& json, Number& number)
{
    bool fits = false;
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        fits = std::in_range<Number>(value);
        number = static_cast<Number>(value);
    } else if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        fits = std::in_range<Number>(value);
        number = static_cast<Number>(value);
    } else {
        Refuse("a number that is not a whole one");
    }
    if (!fits) Refuse("a number out of range");
}
void FromJson(const Json& json, bool& value)
{
    if (!json.is_boolean()) Refuse("a value that is not true or false");
    value = json.get<bool>();
}
void FromJson(const Json& json, CheckOutcome::Failure& what)
{
    const std::optional<CheckOutcome::Failure> named =
        json.is_string() ? FailureNamed(json.get_ref<const std::string&>()) : std::nullopt;
    if (!named) Refuse("a failure of no known name");
    what = *named;
}
void FromJson(const Json& json, CheckRefusal& refusal)
{
    const std::optional<CheckRefusal> named =
        json.is_string() ? RefusalNamed(json.get_ref<const std::string&>()) : std::nullopt;
    if (!named) Refuse("a refusal of no known name");
    refusal = *named;
}
void FromJson(const Json& json, ArchivedCopy& copy);
void FromJson(const Json& json, std::vector<StatusRange>& ranges)
{
    if (!json.is_array()) Refuse("statuses that are not a list");
    ranges.clear();
    for (const Json& pair : json) {
        if (!pair.is_array() || pair.size() != 2) Refuse("a range of statuses that is not two numbers");
        StatusRange range;
        FromJson(pair[0], range.First);
        FromJson(pair[1], range.Last);
        ranges.push_back(range);
    }
}

const Json& Member(const Json& object, const char* name)
{
    if (!object.is_object()) Refuse(std::string("no object where ") + name + " should be");
    const auto found = object.find(name);
    if (found == object.end()) Refuse(std::string("no ") + name);
    return *found;
}

template <class Struct, class Fields>
Json Encoded(const Struct& value, const Fields& fields)
{
    Json object = Json::object();
    std::apply([&](const auto&... field) { ((object[field.Name] = ToJson(value.*field.Pointer)), ...); }, fields);
    return object;
}

template <class Struct, class Fields>
void Decode(const Json& object, const Fields& fields, Struct& value)
{
    std::apply([&](const auto&... field) { (FromJson(Member(object, field.Name), value.*field.Pointer), ...); },
               fields);
}

Json ToJson(const ArchivedCopy& copy) { return Encoded(copy, ArchiveFields); }
void FromJson(const Json& json, ArchivedCopy& copy) { Decode(json, ArchiveFields, copy); }

const char* KindName(Resolution::Kind how)
{
    switch (how) {
    case Resolution::Kind::System: return "system";
    case Resolution::Kind::Address: return "address";
    case Resolution::Kind::Unresolvable: return "unresolvable";
    }
    return "system";
}

Json RuleJson(const NameRule& rule)
{
    Json ports = Json::object();
    for (const auto& [from, to] : rule.To.Ports) ports[from] = to;
    return {{"name", ToJson(rule.Name)},
            {"how", KindName(rule.To.How)},
            {"address", ToJson(rule.To.Address)},
            {"ports", ports}};
}

NameRule ReadRule(const Json& json)
{
    NameRule rule;
    FromJson(Member(json, "name"), rule.Name);
    std::string how;
    FromJson(Member(json, "how"), how);
    if (how == "system")
        rule.To.How = Resolution::Kind::System;
    else if (how == "address")
        rule.To.How = Resolution::Kind::Address;
    else if (how == "unresolvable")
        rule.To.How = Resolution::Kind::Unresolvable;
    else
        Refuse("a name rule of no known kind");
    FromJson(Member(json, "address"), rule.To.Address);
    const Json& ports = Member(json, "ports");
    if (!ports.is_object()) Refuse("ports that are not an object");
    for (const auto& [from, to] : ports.items()) FromJson(to, rule.To.Ports[from]);
    return rule;
}

// The numbers of an outcome within what any check can come to; the caller
// holds them to its own limits too (helperword.h).
constexpr long MostStatus = 999;
constexpr int MostTries = 1000;
constexpr int MostRedirects = 1000;

void RequireSaneNumbers(const CheckOutcome& outcome)
{
    const auto status = [](long value) { return value >= 0 && value <= MostStatus; };
    if (!status(outcome.Status) || !status(outcome.FirstStatus) || !status(outcome.GetStatus))
        Refuse("a status out of range");
    if (outcome.Tries < 1 || outcome.Tries > MostTries) Refuse("a count of tries out of range");
    if (outcome.Redirects < 0 || outcome.Redirects > MostRedirects) Refuse("a count of redirects out of range");
    if (outcome.RetryAfter < -1) Refuse("a wait out of range");
}

std::string Line(const Json& message) { return message.dump() + "\n"; }

// The one JSON object a line holds.
Json Parsed(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    Json message = Json::parse(line, nullptr, false);
    if (message.is_discarded()) Refuse("not JSON");
    if (!message.is_object()) Refuse("not a JSON object");
    return message;
}

}  // namespace

std::string RequestLine(const CheckRequest& request)
{
    Json urls = Json::array();
    for (const std::string& url : request.Urls) urls.push_back(ToJson(url));
    Json names = Json::array();
    for (const NameRule& rule : request.Names) names.push_back(RuleJson(rule));
    return Line({{"protocol", ProtocolVersion},
                 {"limits", Encoded(request.Limits, LimitFields)},
                 {"names", names},
                 {"urls", urls}});
}

CheckRequest ReadRequest(std::string_view line)
{
    const Json message = Parsed(line);
    int version = 0;
    FromJson(Member(message, "protocol"), version);
    if (version != ProtocolVersion)
        Refuse("a request of protocol " + std::to_string(version) + ", not " + std::to_string(ProtocolVersion));
    CheckRequest request;
    Decode(Member(message, "limits"), LimitFields, request.Limits);
    const Json& names = Member(message, "names");
    const Json& urls = Member(message, "urls");
    if (!names.is_array() || !urls.is_array()) Refuse("names or addresses that are not a list");
    for (const Json& rule : names) request.Names.push_back(ReadRule(rule));
    for (const Json& url : urls) FromJson(url, request.Urls.emplace_back());
    return request;
}

std::string CheckedLine(const CheckedAddress& checked)
{
    return Line({{"checked", checked.Index},
                 {"outcome", Encoded(checked.Outcome, OutcomeFields)},
                 {"https_upgrade", ToJson(checked.HttpsUpgrade)}});
}

std::string EndLine() { return Line({{"end", true}}); }

std::string FailedLine(const std::string& why) { return Line({{"failed", ToJson(why)}}); }

std::string WorkingLine() { return Line({{"working", true}}); }

HelperMessage ReadHelperMessage(std::string_view line)
{
    const Json message = Parsed(line);
    HelperMessage read;
    if (message.contains("checked")) {
        read.What = HelperMessage::Kind::Checked;
        FromJson(message["checked"], read.Checked.Index);
        Decode(Member(message, "outcome"), OutcomeFields, read.Checked.Outcome);
        RequireSaneNumbers(read.Checked.Outcome);
        FromJson(Member(message, "https_upgrade"), read.Checked.HttpsUpgrade);
    } else if (message.contains("end")) {
        if (message["end"] != true) Refuse("an end that is not true");
        read.What = HelperMessage::Kind::End;
    } else if (message.contains("failed")) {
        read.What = HelperMessage::Kind::Failed;
        FromJson(message["failed"], read.Failure);
    } else if (message.contains("working")) {
        if (message["working"] != true) Refuse("a working that is not true");
        read.What = HelperMessage::Kind::Working;
    } else {
        Refuse("no message of the helper's");
    }
    return read;
}

}  // namespace linkfold::linkcheck
