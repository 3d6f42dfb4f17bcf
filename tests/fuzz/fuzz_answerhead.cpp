// Arbitrary bytes as an answer's head, cut into lines as libcurl hands them
// over: reading it must never crash, must keep the head within its bound,
// and every header kept must be a name and a value without the blanks
// around it. The first line doubles as a Retry-After value, whose seconds
// are never negative.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "linkcheck/answerhead.h"

using namespace linkfold::linkcheck;

namespace {

void Require(bool holds)
{
    if (!holds) std::abort();
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AnswerHead head;
    std::size_t start = 0;
    bool first = true;
    while (start < bytes.size()) {
        const std::size_t newline = bytes.find('\n', start);
        const std::size_t end = newline == std::string_view::npos ? bytes.size() : newline + 1;
        const std::string_view line = bytes.substr(start, end - start);
        if (first) {
            Require(RetryAfterSeconds(line, static_cast<std::int64_t>(size) - 8) >= 0);
            first = false;
        }
        const bool taken = TakeHeadLine(head, line);
        Require(taken == !head.Seen.TooLarge);
        if (!taken) break;
        Require(head.Bytes <= MostHeadBytes);
        start = end;
    }
    for (const HeaderLine& header : head.Headers) {
        Require(header.first.find(':') == std::string_view::npos);
        Require(header.second.empty() || (header.second.front() != ' ' && header.second.front() != '\t'));
        Require(header.second.empty() || !Blank(header.second.back()));
    }
    Require(head.Reason.empty() ||
            (head.Reason.back() != ' ' && head.Reason.back() != '\r' && head.Reason.back() != '\n'));
    return 0;
}
