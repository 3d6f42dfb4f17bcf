#include "helpercheck.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

#include "childprocess.h"
#include "helperprogram.h"

namespace linkfold::linkcheck {
namespace {

using Clock = std::chrono::steady_clock;

// The longest wait for the helper's next word, so that a stop is seen soon.
constexpr int MostWaitMs = 100;
// How long a helper has to end after SIGTERM before SIGKILL; and to end by
// itself once it has closed its output.
constexpr int GraceMs = 500;
constexpr int EndingMs = 1000;
// A line of the helper's longer than this is no message of its protocol.
constexpr std::size_t MostLineBytes = 1 << 20;
// What is kept of what the helper writes to its standard error: its end.
constexpr std::size_t MostErrorBytes = 2048;

std::string Helper() { return std::string("the helper program ") + CheckHelperName; }

// Some text of the helper's, fit to show: printable ASCII as it is, every
// other byte as \xNN, at most limit bytes of it.
std::string Shown(std::string_view text, std::size_t limit)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            shown += static_cast<char>(c);
        } else {
            static const char digits[] = "0123456789abcdef";
            shown += "\\x";
            shown += digits[c >> 4];
            shown += digits[c & 15];
        }
    }
    if (text.size() > limit) shown += "...";
    return shown;
}

// The last line with something on it.
std::string LastLine(const std::string& text)
{
    const std::size_t end = text.find_last_not_of("\r\n \t");
    if (end == std::string::npos) return "";
    const std::size_t newline = text.find_last_of('\n', end);
    const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
    return text.substr(start, end + 1 - start);
}

std::string SignalName(int signal)
{
    const char* name = ::sigabbrev_np(signal);
    return name ? std::string("SIG") + name : std::to_string(signal);
}

// One run of the helper: the request written, the answers read as they come.
class HelperRun {
public:
    HelperRun(const std::vector<std::string>& urls, const CheckLimits& limits, const CheckedCallback& checked)
        : urls_(urls), limits_(limits), checked_(checked), seen_(urls.size(), false)
    {
    }

    std::string Run()
    {
        std::vector<std::string> looked;
        const std::optional<std::string> program = FindCheckHelper(&looked);
        if (!program) {
            std::string places;
            for (const std::string& place : looked) places += (places.empty() ? "" : ", ") + place;
            return Helper() + " is missing (looked for " + places + ")";
        }
        std::optional<ChildProcess> child;
        try {
            // The helper ends itself when its caller is no longer this process.
            child.emplace(*program, std::vector<std::string>{std::string(CheckCallerVariable) + "=" +
                                                             std::to_string(::getpid())});
        } catch (const std::system_error& error) {
            return Helper() + " cannot be started: " + error.code().message();
        }
        request_ = RequestLine({urls_, limits_, CurrentNameRules()});
        std::string broke = Converse(*child);
        if (stopped_) return "";
        if (!broke.empty()) {
            child->End(GraceMs);
            return broke;
        }
        // Its output has ended: so should it.
        if (!child->WaitFor(EndingMs)) child->End(GraceMs);
        if (done_ == urls_.size() && ended_) return "";
        if (!failed_.empty()) return failed_;
        if (ended_)
            return Helper() + " ended its answer after " + std::to_string(done_) + " of " +
                   std::to_string(urls_.size()) + " links";
        ReadErrors(*child);
        return HowItEnded(*child);
    }

private:
    // Writes the request and reads the answers until the helper's output
    // ends (or the helper has ended and what it left behind is read); ""
    // then, or on a stop. Otherwise why the helper is to be ended.
    std::string Converse(ChildProcess& child)
    {
        const long silenceMs = HelperSilenceLimitMs(limits_);
        const long overallMs = HelperOverallLimitMs(urls_.size(), limits_);
        const Clock::time_point started = Clock::now();
        // Only a whole message counts as a word: bytes without a line's end do not.
        Clock::time_point heard = started;
        std::optional<Clock::time_point> gone;  // when the helper was seen to have ended
        for (;;) {
            if (limits_.Stop && limits_.Stop->load()) {
                stopped_ = true;
                child.End(GraceMs);
                return "";
            }
            const Clock::time_point now = Clock::now();
            const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(now - heard).count();
            const auto running = std::chrono::duration_cast<std::chrono::milliseconds>(now - started).count();
            if (quiet > silenceMs)
                return Helper() + " said nothing for " + std::to_string((silenceMs + 999) / 1000) +
                       " s, longer than the check's time limits allow, and was stopped";
            if (running > overallMs)
                return Helper() + " was still at work after " + std::to_string((overallMs + 999) / 1000) + " s, " +
                       "longer than " + std::to_string(urls_.size()) +
                       " links can take with the check's time limits, and was stopped";
            // Its output may be held open by what it left behind (killed with
            // it): what is in the pipe is read, then no more is waited for.
            if (!gone && child.WaitFor(0)) gone = now;
            if (gone && now - *gone > std::chrono::milliseconds(EndingMs))
                return pending_.empty() ? "" : NotProtocol(pending_, "a line without its end");

            pollfd fds[3];
            nfds_t count = 0;
            fds[count++] = {child.Output(), POLLIN, 0};
            if (child.Errors() >= 0) fds[count++] = {child.Errors(), POLLIN, 0};
            if (child.Input() >= 0) fds[count++] = {child.Input(), POLLOUT, 0};
            const long left = std::min(silenceMs - quiet, overallMs - running) + 1;
            const int wait = static_cast<int>(std::min<long>(MostWaitMs, left));
            if (::poll(fds, count, wait) < 0 && errno != EINTR)
                return Helper() + " cannot be heard: " + std::strerror(errno);

            if (child.Input() >= 0) WriteRequest(child);
            if (child.Errors() >= 0) ReadErrors(child);
            char buffer[65536];
            const ssize_t got = ::read(child.Output(), buffer, sizeof buffer);
            if (got == 0) return pending_.empty() ? "" : NotProtocol(pending_, "a line without its end");
            if (got < 0) {
                if (errno == EAGAIN || errno == EINTR) continue;
                return Helper() + " cannot be heard: " + std::strerror(errno);
            }
            pending_.append(buffer, static_cast<std::size_t>(got));
            std::size_t start = 0;
            for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
                std::string broke = Take(std::string_view(pending_).substr(start, end - start));
                if (!broke.empty()) return broke;
                heard = Clock::now();
            }
            pending_.erase(0, start);
            if (pending_.size() > MostLineBytes)
                return NotProtocol(pending_, "a line longer than " + std::to_string(MostLineBytes) + " bytes");
        }
    }

    void WriteRequest(ChildProcess& child)
    {
        while (written_ < request_.size()) {
            const ssize_t sent = ::send(child.Input(), request_.data() + written_, request_.size() - written_,
                                        MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EINTR) return;
                break;  // the helper does not read any more: its end tells why
            }
            written_ += static_cast<std::size_t>(sent);
        }
        child.CloseInput();
    }

    void ReadErrors(ChildProcess& child)
    {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(child.Errors(), buffer, sizeof buffer);
            if (got > 0) {
                errors_.append(buffer, static_cast<std::size_t>(got));
                if (errors_.size() > MostErrorBytes) errors_.erase(0, errors_.size() - MostErrorBytes);
                continue;
            }
            if (got == 0 || (errno != EAGAIN && errno != EINTR)) child.CloseErrors();
            if (got < 0 && errno == EINTR) continue;
            return;
        }
    }

    // One message; "" when it is one of the protocol's, in its place.
    std::string Take(std::string_view line)
    {
        if (ended_) return NotProtocol(line, "more after its end");
        HelperMessage message;
        try {
            message = ReadHelperMessage(line);
        } catch (const ProtocolError& error) {
            return NotProtocol(line, error.what());
        }
        switch (message.What) {
        case HelperMessage::Kind::Checked: {
            const std::size_t index = message.Checked.Index;
            if (index >= urls_.size() || seen_[index]) return NotProtocol(line, "a result for no link it was given");
            seen_[index] = true;
            ++done_;
            if (checked_) checked_(message.Checked);
            return "";
        }
        case HelperMessage::Kind::End: ended_ = true; return "";
        case HelperMessage::Kind::Working: return "";
        case HelperMessage::Kind::Failed:
            failed_ = message.Failure.empty() ? Helper() + " cannot check" : Shown(message.Failure, 300);
            return "";
        }
        return "";
    }

    std::string NotProtocol(std::string_view line, const std::string& why)
    {
        return Helper() + " wrote something that is not a check result (" + why + "): \"" + Shown(line, 60) + "\"";
    }

    std::string HowItEnded(const ChildProcess& child) const
    {
        const int status = child.WaitStatus();
        std::string said = Shown(LastLine(errors_), 200);
        said = said.empty() ? "" : ": " + said;
        if (WIFSIGNALED(status)) {
            const int signal = WTERMSIG(status);
            const bool crash = signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE ||
                               signal == SIGABRT || signal == SIGTRAP || signal == SIGSYS;
            return Helper() + (crash ? " crashed" : " was killed") + " after " + std::to_string(done_) + " of " +
                   std::to_string(urls_.size()) + " links (" + SignalName(signal) + ")" + said;
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            return Helper() + " ended with status " + std::to_string(WEXITSTATUS(status)) + " after " +
                   std::to_string(done_) + " of " + std::to_string(urls_.size()) + " links" + said;
        return Helper() + " ended after " + std::to_string(done_) + " of " + std::to_string(urls_.size()) +
               " links without a word of why" + said;
    }

    const std::vector<std::string>& urls_;
    const CheckLimits& limits_;
    const CheckedCallback& checked_;
    std::vector<bool> seen_;
    std::size_t done_ = 0;
    bool ended_ = false;
    bool stopped_ = false;
    std::string failed_;
    std::string request_;
    std::size_t written_ = 0;
    std::string pending_;
    std::string errors_;
};

}  // namespace

long HelperSilenceLimitMs(const CheckLimits& limits)
{
    // In doubles: the user's numbers may be large.
    constexpr double Day = 24 * 3600 * 1000.0;
    const auto timeout = static_cast<double>(std::max(0L, limits.TimeoutMs));
    const int retries = std::max(0, limits.Retries);
    double longest = (retries + 1.0) * timeout;
    for (int retry = 0; retry < retries && longest < Day; ++retry)
        longest += static_cast<double>(std::max(0L, limits.BackoffMs)) * static_cast<double>(1L << std::min(retry, 16));
    // A link not fine is answered only once the archive has been asked too, as long again.
    if (!limits.ArchiveUrl.empty()) longest *= 2;
    longest += timeout + 1000;
    return static_cast<long>(std::min(longest, Day));
}

long HelperOverallLimitMs(std::size_t links, const CheckLimits& limits)
{
    // Every link on one host, PerHost at a time, each as long as it can
    // take; and the host left alone for up to a try's time after each answer
    // of each link that asks for it (every try of every link in the round).
    constexpr double Month = 30 * 24 * 3600 * 1000.0;
    const int perHost = std::max(1, limits.PerHost);
    const double eachRound =
        static_cast<double>(HelperSilenceLimitMs(limits)) +
        perHost * (std::max(0, limits.Retries) + 1.0) * static_cast<double>(std::max(0L, limits.TimeoutMs));
    const double rounds = std::ceil(static_cast<double>(links) / perHost);
    return static_cast<long>(
        std::min(rounds * eachRound + static_cast<double>(std::max(0L, limits.TimeoutMs)) + 1000, Month));
}

std::string CheckInHelper(const std::vector<std::string>& urls, const CheckLimits& limits,
                          const CheckedCallback& checked)
{
    if (urls.empty()) return "";
    return HelperRun(urls, limits, checked).Run();
}

}  // namespace linkfold::linkcheck
