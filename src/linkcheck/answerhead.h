// An answer's head as libcurl hands it over, one line at a time: the reason
// of its status line, whether it says when to come back and where to go,
// and every header as a name and a value. Plain text work, no network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checkrefusal.h"

namespace linkfold::linkcheck {

// What a request that came to an end saw of the answer's head.
struct HeadSeen {
    bool Ended = false;     // the empty line that ends the head came
    bool TooLarge = false;  // the head grew past what is taken
};

// The most a head may hold; libcurl takes no single line above this either.
inline constexpr std::size_t MostHeadBytes = std::size_t{100} * 1024;

// The head of the last answer read so far (an interim 1xx one is forgotten
// when the next status line comes).
struct AnswerHead {
    std::string Reason;  // of the last status line seen
    HeadSeen Seen;
    std::size_t Bytes = 0;
    bool RetryAfterGiven = false;
    std::string RetryAfter;  // the header's value as it came
    bool LocationGiven = false;
    std::vector<HeaderLine> Headers;
};

// Takes one line of the head, its line end included. False once the head
// has grown past MostHeadBytes (Seen.TooLarge is then set): the answer is
// to be given up.
bool TakeHeadLine(AnswerHead& head, std::string_view line);

// The seconds a Retry-After asks for. A number of any length is read here,
// up to the largest a long holds; a date is left to libcurl, whose seconds
// until then come as fromCurl.
long RetryAfterSeconds(std::string_view value, std::int64_t fromCurl);

}  // namespace linkfold::linkcheck
