#include "answerhead.h"

#include <algorithm>
#include <limits>

#include "catalogue/asciicase.h"

namespace linkfold::linkcheck {
namespace {

bool IsStatusLine(std::string_view line) { return line.substr(0, 5) == "HTTP/"; }

// "HTTP/1.1 404 Not Found\r\n": "Not Found".
std::string ReasonOf(std::string_view line)
{
    std::string_view rest = line.substr(std::min(line.find(' '), line.size()));
    const std::size_t reasonAt = rest.find(' ', 1);
    rest = reasonAt == std::string_view::npos ? std::string_view() : rest.substr(reasonAt + 1);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n' || rest.back() == ' ')) rest.remove_suffix(1);
    return std::string(rest);
}

}  // namespace

bool TakeHeadLine(AnswerHead& head, std::string_view line)
{
    if (IsStatusLine(line)) {
        // A new answer's head, after an interim 1xx one.
        head = {};
        head.Reason = ReasonOf(line);
    } else if (line == "\r\n" || line == "\n") {
        head.Seen.Ended = true;
    } else if (StartsWithLowerAscii(line, "retry-after:")) {
        head.RetryAfterGiven = true;
        head.RetryAfter = std::string(line.substr(12));
    } else if (StartsWithLowerAscii(line, "location:")) {
        head.LocationGiven = true;
    }
    if (const std::size_t colon = line.find(':'); colon != std::string_view::npos && !IsStatusLine(line)) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() &&
               (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        head.Headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    head.Bytes += line.size();
    if (head.Bytes > MostHeadBytes) {
        head.Seen.TooLarge = true;
        return false;
    }
    return true;
}

long RetryAfterSeconds(std::string_view value, std::int64_t fromCurl)
{
    const std::size_t first = value.find_first_not_of(" \t");
    const std::size_t last = value.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos || last == std::string_view::npos) return 0;
    const std::string_view number = value.substr(first, last - first + 1);
    constexpr long most = std::numeric_limits<long>::max();
    if (number.find_first_not_of("0123456789") != std::string_view::npos)
        return fromCurl > 0 ? static_cast<long>(std::min<std::int64_t>(fromCurl, most)) : 0;
    long seconds = 0;
    for (const char digit : number) {
        if (seconds > (most - (digit - '0')) / 10) return most;
        seconds = seconds * 10 + (digit - '0');
    }
    return seconds;
}

}  // namespace linkfold::linkcheck
