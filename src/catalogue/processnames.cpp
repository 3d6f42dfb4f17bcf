/*
 * Builds the names of new and temporary files and reads the maker's pid back out of them. Both
 * readers share one split into pid and rest, then accept only the exact ending that their builder
 * writes, so the builders and readers must change together.
 */
#include "processnames.h"

#include <charconv>
#include <climits>
#include <unistd.h>

namespace linkfold {
namespace {

constexpr std::string_view NewInfix = ".linkfold-";
constexpr std::string_view NewSuffix = ".new";
constexpr std::string_view TemporarySuffix = ".tmp";

// For a name that this program makes for a file base, base + ".linkfold-" +
// pid + rest: the pid of its maker and the rest.
struct OwnName {
    long long Pid;
    std::string_view Rest;
};

// For base "a" and name "a.linkfold-12-3.tmp", the pid is 12 and the rest "-3.tmp".
std::optional<OwnName> SplitOwnName(std::string_view name, std::string_view base)
{
    // Needs at least one character after the infix; a name equal to the base is turned away here
    // too.
    if (name.size() <= base.size() + NewInfix.size() || name.substr(0, base.size()) != base) return std::nullopt;
    name.remove_prefix(base.size());
    if (name.substr(0, NewInfix.size()) != NewInfix) return std::nullopt;
    name.remove_prefix(NewInfix.size());
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    if (digits == 0) return std::nullopt;
    long long pid = LLONG_MAX;  // too many digits for a pid: no process has it
    // Up to 18 digits always fit in a long long, so the conversion cannot overflow; longer numbers
    // keep LLONG_MAX.
    if (digits < 19) std::from_chars(name.data(), name.data() + digits, pid);
    return OwnName{pid, name.substr(digits)};
}

}  // namespace

std::string SaveSuffix() { return std::string(NewInfix) + std::to_string(::getpid()) + std::string(NewSuffix); }

std::optional<long long> SaverOfNewFile(std::string_view name, std::string_view base)
{
    const std::optional<OwnName> own = SplitOwnName(name, base);
    if (!own || own->Rest != NewSuffix) return std::nullopt;
    return own->Pid;
}

std::string TemporaryName(const std::string& target, unsigned serial)
{
    return target + std::string(NewInfix) + std::to_string(::getpid()) + "-" + std::to_string(serial) +
           std::string(TemporarySuffix);
}

std::optional<long long> WriterOfTemporary(std::string_view name, std::string_view base)
{
    const std::optional<OwnName> own = SplitOwnName(name, base);
    // The rest must exceed five characters, a dash plus the suffix, so "-.tmp" without a serial is
    // refused and the substr below cannot start before the text.
    if (!own || own->Rest.size() <= 1 + TemporarySuffix.size() || own->Rest.front() != '-') return std::nullopt;
    std::string_view serial = own->Rest.substr(1);
    if (serial.substr(serial.size() - TemporarySuffix.size()) != TemporarySuffix) return std::nullopt;
    serial.remove_suffix(TemporarySuffix.size());
    for (const char c : serial)
        if (c < '0' || c > '9') return std::nullopt;
    return own->Pid;
}

}  // namespace linkfold
