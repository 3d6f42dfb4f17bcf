// An answer's head read line by line as libcurl hands it over, and the
// seconds a Retry-After asks for.
#include <gtest/gtest.h>

#include <limits>

#include "linkcheck/answerhead.h"

namespace linkfold::linkcheck {
namespace {

AnswerHead Read(const std::vector<std::string>& lines)
{
    AnswerHead head;
    for (const std::string& line : lines) TakeHeadLine(head, line);
    return head;
}

TEST(AnswerHead, ReadsTheLastAnswersHead)
{
    struct Case {
        const char* Name;
        std::vector<std::string> Lines;
        std::string Reason;
        bool Ended, RetryAfterGiven;
        std::string RetryAfter;
        bool LocationGiven;
        std::vector<HeaderLine> Headers;
    };
    const Case cases[] = {
        {"plain",
         {"HTTP/1.1 404 Not Found\r\n", "Content-Length: 0\r\n", "\r\n"},
         "Not Found",
         true,
         false,
         "",
         false,
         {{"Content-Length", "0"}}},
        {"no reason", {"HTTP/2 200\r\n", "\r\n"}, "", true, false, "", false, {}},
        {"reason with spaces kept inside",
         {"HTTP/1.1 503 Service  Unavailable \r\n"},
         "Service  Unavailable",
         false,
         false,
         "",
         false,
         {}},
        {"after an interim answer",
         {"HTTP/1.1 100 Continue\r\n", "Retry-After: 5\r\n", "\r\n", "HTTP/1.1 301 Moved\r\n", "LOCATION: /x\r\n"},
         "Moved",
         false,
         false,
         "",
         true,
         {{"LOCATION", "/x"}}},
        {"retry after in any case, value as it came",
         {"HTTP/1.1 429 Too Many\n", "retry-AFTER: \t 120 \r\n", "\n"},
         "Too Many",
         true,
         true,
         " \t 120 \r\n",
         false,
         {{"retry-AFTER", "120"}}},
        {"value trimmed of spaces and tabs, colon kept in value",
         {"HTTP/1.1 200 OK\r\n", "X-Note:\t a: b \t\r\n", "NoColon\r\n"},
         "OK",
         false,
         false,
         "",
         false,
         {{"X-Note", "a: b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const AnswerHead head = Read(c.Lines);
        EXPECT_EQ(head.Reason, c.Reason);
        EXPECT_EQ(head.Seen.Ended, c.Ended);
        EXPECT_FALSE(head.Seen.TooLarge);
        EXPECT_EQ(head.RetryAfterGiven, c.RetryAfterGiven);
        EXPECT_EQ(head.RetryAfter, c.RetryAfter);
        EXPECT_EQ(head.LocationGiven, c.LocationGiven);
        EXPECT_EQ(head.Headers, c.Headers);
    }
}

TEST(AnswerHead, GivesUpAHeadPastItsBound)
{
    AnswerHead head;
    ASSERT_TRUE(TakeHeadLine(head, "HTTP/1.1 200 OK\r\n"));
    const std::string line = "X-Big: " + std::string(MostHeadBytes / 2, 'a') + "\r\n";
    EXPECT_TRUE(TakeHeadLine(head, line));
    EXPECT_FALSE(TakeHeadLine(head, line));
    EXPECT_TRUE(head.Seen.TooLarge);
    // A new answer's head starts from nothing.
    EXPECT_TRUE(TakeHeadLine(head, "HTTP/1.1 200 OK\r\n"));
    EXPECT_FALSE(head.Seen.TooLarge);
}

TEST(AnswerHead, RetryAfterSeconds)
{
    constexpr long most = std::numeric_limits<long>::max();
    const struct {
        const char* Value;
        std::int64_t FromCurl;
        long Seconds;
    } cases[] = {
        {" 120\r\n", 0, 120},
        {"0", 7, 0},
        {"", 7, 0},
        {" \t\r\n", 7, 0},
        {"9223372036854775807", 0, most},
        {"9223372036854775808", 0, most},
        {"123456789012345678901234567890", 0, most},
        {"Wed, 21 Oct 2026 07:28:00 GMT\r\n", 30, 30},  // a date: libcurl's seconds until then
        {"Wed, 21 Oct 2015 07:28:00 GMT", -1, 0},
        {"-5", 0, 0},
        {"1.5", 9, 9},
    };
    for (const auto& c : cases) EXPECT_EQ(RetryAfterSeconds(c.Value, c.FromCurl), c.Seconds) << c.Value;
}

}  // namespace
}  // namespace linkfold::linkcheck
