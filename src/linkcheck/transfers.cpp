#include "transfers.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <curl/curl.h>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/socket.h>

#include "webaddress/addressforms.h"

#include "acceptedstatus.h"
#include "addressparts.h"
#include "addressscope.h"
#include "answerhead.h"
#include "hostaddress.h"
#include "httpstatus.h"
#include "httpsupgrade.h"
#include "nameresolution.h"
#include "transferfailure.h"

namespace linkfold::linkcheck {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;
using F = CheckOutcome::Failure;

// The longest wait between two turns of the loop, so that a stop is seen soon.
constexpr long MostWaitMs = 100;

void InitialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
bool IsPermanent(long status) { return status == 301 || status == 308; }

// "[::1]" for an IPv6 address where libcurl wants a host and a port after it.
std::string AsHost(const std::string& address)
{
    return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

// Where one request goes: the address and port the caps count, and how
// libcurl is told to go there.
struct Route {
    std::string Key;  // "address:port"
    std::string Pin;  // for CURLOPT_CONNECT_TO or CURLOPT_RESOLVE; empty: none
    bool ConnectTo = false;
};

// One link on its way: the address of its next request and what came so far.
struct LinkState {
    std::string Url;
    bool Get = false;             // the next request is a GET
    bool InTry = false;           // a try is under way: its Deadline runs
    Clock::time_point Deadline;   // set when a try's first request starts, not while it waits for a turn
    Clock::time_point NotBefore;  // a retry waits until then
    // A retry in the same try, after the server asked to come back later:
    // any wait beyond NotBefore for a turn at the host (its connections
    // busy, or paused for another link's answer) is not the link's own time.
    bool Resuming = false;
    int RetriesLeft = 0;
    bool Done = false;
    // The verdict is in (a success to HEAD); a GET asks whether the address
    // may replace the link's (see HttpsUpgrade).
    bool Confirming = false;
    std::string Body;  // of a fetch: the last answer's
    // Where the answer that redirected to Url came from: what Url may reach.
    AddressScope RedirectedFrom = AddressScope::Public;
    std::vector<std::string> Visited;
    std::optional<Route> RouteOfUrl;  // where Url goes, once known
    CheckOutcome Outcome;
};

// One request in flight.
struct Transfer {
    CURL* Easy = nullptr;
    curl_slist* Pins = nullptr;
    std::size_t Link = 0;
    std::string Key;
    AnswerHead Head;
    // A fetch keeps the body, up to MostBody bytes (see FetchAddresses).
    bool KeepBody = false;
    std::size_t MostBody = 0;
    std::string Body;
    bool BodyTooLarge = false;
    // A request after a redirect may reach only what RedirectRefusal allows
    // from where the redirect came; the first address refused and why.
    bool Judged = false;
    AddressScope From = AddressScope::Public;
    F Refusal = F::None;
    std::string RefusedAddress;
    char Error[CURL_ERROR_SIZE] = {};
    ~Transfer()
    {
        if (Easy) curl_easy_cleanup(Easy);
        curl_slist_free_all(Pins);
    }
};

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    return TakeHeadLine(transfer->Head, std::string_view(data, size * count)) ? size * count : 0;
}

// A check wants no body: its GET is stopped as soon as its answer's head is
// in. A fetch keeps it, and stops at the first byte beyond its bound.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    if (!transfer->KeepBody) return 0;
    const std::size_t bytes = size * count;
    if (bytes > transfer->MostBody - transfer->Body.size()) {
        transfer->BodyTooLarge = true;
        return 0;
    }
    transfer->Body.append(data, bytes);
    return bytes;
}

// Whether the transfer may go to this numeric address; records why not.
bool MayReach(Transfer& transfer, const std::string& address)
{
    if (!transfer.Judged) return true;
    const F refusal = RedirectRefusal(transfer.From, ScopeOf(address));
    if (refusal == F::None) return true;
    if (transfer.Refusal == F::None) {
        transfer.Refusal = refusal;
        transfer.RefusedAddress = address;
    }
    return false;
}

// Every connection libcurl opens: refused before it is made when its
// address may not be reached, whichever way the host's name came to it.
curl_socket_t OnOpenSocket(void* user, curlsocktype purpose, curl_sockaddr* address)
{
    auto* transfer = static_cast<Transfer*>(user);
    if (purpose == CURLSOCKTYPE_IPCXN) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = nullptr;
        if (address->family == AF_INET) raw = &reinterpret_cast<const sockaddr_in*>(&address->addr)->sin_addr;
        if (address->family == AF_INET6) raw = &reinterpret_cast<const sockaddr_in6*>(&address->addr)->sin6_addr;
        if (raw && ::inet_ntop(address->family, raw, text, sizeof text) && !MayReach(*transfer, text))
            return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Before each request, on a new or a reused connection: the address it is
// connected to once more, so that no request reaches one it may not.
int OnPrerequest(void* user, char* primaryIp, char*, int, int)
{
    return MayReach(*static_cast<Transfer*>(user), primaryIp) ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

// Where the transfer's answer came from.
AddressScope ScopeOfAnswer(CURL* easy)
{
    char* ip = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &ip);
    return ScopeOf(ip ? ip : "");
}

void WakeMulti(void* multi) { curl_multi_wakeup(static_cast<CURLM*>(multi)); }

class Checker {
public:
    Checker(const std::vector<std::string>& urls, const CheckLimits& limits, const CheckProgress& progress,
            const FetchProgress& fetched = {}, std::size_t mostBody = 0)
        : limits_(limits), progress_(progress), fetched_(fetched), mostBody_(mostBody), multi_(NewMulti())
    {
        lookups_.emplace(WakeMulti, multi_);
        limits_.Jobs = std::min(limits_.Jobs, JobsTheDescriptorsAllow());
        curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(limits_.Jobs));
        curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(limits_.PerHost));
        links_.resize(urls.size());
        for (std::size_t i = 0; i < urls.size(); ++i) {
            links_[i].Url = webaddress::WithAsciiHost(urls[i]);  // the name a resolver and a server know
            links_[i].Visited.push_back(links_[i].Url);
            links_[i].RetriesLeft = limits_.Retries;
            links_[i].Get = Fetching();
            links_[i].Outcome.CertificatesChecked = !limits_.Insecure;
            waiting_.push_back(i);
        }
    }
    ~Checker()
    {
        lookups_.reset();  // no lookup still running wakes the loop after this
        for (auto& [easy, transfer] : active_) curl_multi_remove_handle(multi_, easy);
        active_.clear();
        curl_multi_cleanup(multi_);
    }
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    std::vector<CheckOutcome> Run()
    {
        while (done_ < links_.size()) {
            if (limits_.Stop && limits_.Stop->load()) {
                StopEverything();
                break;
            }
            StartWhatFits();
            int running = 0;
            curl_multi_perform(multi_, &running);
            bool finished = false;
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                const CURLcode code = message->data.result;
                const auto found = active_.find(message->easy_handle);
                std::unique_ptr<Transfer> transfer = std::move(found->second);
                active_.erase(found);
                curl_multi_remove_handle(multi_, transfer->Easy);
                --atKey_[transfer->Key];
                Finished(*transfer, code);
                finished = true;
            }
            if (!finished && done_ < links_.size()) curl_multi_poll(multi_, nullptr, 0, WaitMs(), nullptr);
        }
        std::vector<CheckOutcome> outcomes;
        outcomes.reserve(links_.size());
        for (LinkState& link : links_) outcomes.push_back(std::move(link.Outcome));
        return outcomes;
    }

private:
    bool Fetching() const { return static_cast<bool>(fetched_); }

    static CURLM* NewMulti()
    {
        InitialiseCurlOnce();
        CURLM* multi = curl_multi_init();
        if (!multi) throw std::runtime_error("cannot start libcurl");
        return multi;
    }

    // Each connection takes a descriptor: half of what is left of this
    // process's, so that libcurl, the name lookups and the caller have theirs.
    static int JobsTheDescriptorsAllow()
    {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 4096;
        const auto spare = static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 1 << 20)) - 64;
        return static_cast<int>(std::clamp<long>(spare / 2, 1, 4096));
    }

    // Whether a server at this address and port asked to be left alone until later.
    bool Paused(const std::string& key, Clock::time_point now) const
    {
        const auto found = pausedUntil_.find(key);
        return found != pausedUntil_.end() && found->second > now;
    }

    // Until the next retry is due, at most MostWaitMs.
    int WaitMs() const
    {
        long wait = MostWaitMs;
        const Clock::time_point now = Clock::now();
        for (const std::size_t link : waiting_)
            if (links_[link].NotBefore > now)
                wait = std::min(
                    wait,
                    static_cast<long>(std::chrono::duration_cast<Milliseconds>(links_[link].NotBefore - now).count()) +
                        1);
        return static_cast<int>(wait);  // at most MostWaitMs
    }

    void Complete(std::size_t link)
    {
        ++done_;
        links_[link].Done = true;
        if (progress_) progress_(static_cast<int>(done_), link, links_[link].Outcome);
        if (fetched_) fetched_(link, links_[link].Outcome, links_[link].Body);
    }

    void Fail(std::size_t link, F what, std::string detail)
    {
        links_[link].Outcome.What = what;
        links_[link].Outcome.Detail = std::move(detail);
        Complete(link);
    }

    // Ends the link's try with a failure; one whose verdict is in keeps it.
    void EndTry(std::size_t link, F what, std::string detail)
    {
        if (!links_[link].Confirming) return Fail(link, what, std::move(detail));
        links_[link].Confirming = false;
        Complete(link);
    }

    // Ends every transfer under way; each link not done is Stopped.
    void StopEverything()
    {
        for (auto& [easy, transfer] : active_) curl_multi_remove_handle(multi_, easy);
        active_.clear();
        waiting_.clear();
        for (std::size_t link = 0; link < links_.size(); ++link)
            if (!links_[link].Done) EndTry(link, F::Stopped, "stopped");
    }

    // Where a request to these parts goes, or nothing while the name is
    // looked up. A link whose name does not resolve is failed.
    std::optional<Route> RouteTo(std::size_t link, const AddressParts& parts)
    {
        if (const std::optional<std::string> numeric = CanonicalAddress(parts.Host))
            return Route{*numeric + ":" + parts.Port, "", false};
        if (const NameResolver& resolver = CurrentNameResolution()) {
            const Resolution resolution = resolver(parts.Host);
            if (resolution.How == Resolution::Kind::Unresolvable) {
                Fail(link, F::DoesNotResolve, "Could not resolve host: " + parts.Host);
                return std::nullopt;
            }
            if (resolution.How == Resolution::Kind::Address) {
                const std::string address = CanonicalAddress(resolution.Address).value_or(resolution.Address);
                const auto mapped = resolution.Ports.find(parts.Port);
                const std::string port = mapped == resolution.Ports.end() ? parts.Port : mapped->second;
                return Route{address + ":" + port, parts.Host + ":" + parts.Port + ":" + AsHost(address) + ":" + port,
                             true};
            }
        }
        const std::optional<LookedUp> found = lookups_->Find(parts.Host);
        if (!found) return std::nullopt;
        // A name the system cannot resolve is left to libcurl, which may
        // reach it through a proxy or says that it does not resolve.
        if (found->Addresses.empty()) return Route{parts.Host + ":" + parts.Port, "", false};
        std::string pin = parts.Host + ":" + parts.Port + ":";
        for (std::size_t i = 0; i < found->Addresses.size(); ++i) {
            if (i > 0) pin += ',';
            pin += AsHost(found->Addresses[i]);
        }
        return Route{found->Addresses.front() + ":" + parts.Port, pin, false};
    }

    // Starts waiting requests, first come first served, as far as the caps
    // allow; a request whose address is at its cap, whose name is being
    // looked up or whose retry is not due lets later ones pass.
    void StartWhatFits()
    {
        const Clock::time_point now = Clock::now();
        for (auto it = waiting_.begin(); it != waiting_.end() && static_cast<int>(active_.size()) < limits_.Jobs;) {
            const std::size_t link = *it;
            LinkState& state = links_[link];
            if (state.NotBefore > now) {
                ++it;
                continue;
            }
            if (!state.RouteOfUrl) {
                const std::optional<AddressParts> parts = PartsOf(state.Url);
                if (!parts || (parts->Scheme != "http" && parts->Scheme != "https")) {
                    it = waiting_.erase(it);
                    Fail(link, F::Other, "not an http or https address");
                    continue;
                }
                if (state.Outcome.Redirects > 0) RefuseInward(link, *parts);
                if (!state.Done) state.RouteOfUrl = RouteTo(link, *parts);
                if (state.Done) {
                    it = waiting_.erase(it);
                    continue;
                }
            }
            if (!state.RouteOfUrl || atKey_[state.RouteOfUrl->Key] >= limits_.PerHost ||
                Paused(state.RouteOfUrl->Key, now)) {
                ++it;
                continue;
            }
            it = waiting_.erase(it);
            Start(link, *state.RouteOfUrl);
        }
    }

    // A redirect is not followed to a numeric address it may not reach, even
    // through a proxy. The address a name comes to is judged as libcurl
    // connects to it (OnOpenSocket, OnPrerequest).
    void RefuseInward(std::size_t link, const AddressParts& parts)
    {
        const std::optional<std::string> numeric = CanonicalAddress(parts.Host);
        if (!numeric) return;
        const F refusal = RedirectRefusal(links_[link].RedirectedFrom, ScopeOf(*numeric));
        if (refusal != F::None) Fail(link, refusal, *numeric);
    }

    void Start(std::size_t link, const Route& route)
    {
        LinkState& state = links_[link];
        if (!state.InTry) {
            state.InTry = true;
            state.Deadline = Clock::now() + Milliseconds(limits_.TimeoutMs);
        } else if (state.Resuming) {
            const Clock::time_point now = Clock::now();
            if (now > state.NotBefore) state.Deadline += now - state.NotBefore;
        }
        state.Resuming = false;
        const auto left = std::chrono::duration_cast<Milliseconds>(state.Deadline - Clock::now()).count();
        if (left <= 0) return EndTry(link, F::TimedOut, "no time left");

        auto transfer = std::make_unique<Transfer>();
        transfer->Link = link;
        transfer->Key = route.Key;
        if (!route.Pin.empty()) transfer->Pins = curl_slist_append(nullptr, route.Pin.c_str());
        CURL* easy = transfer->Easy = curl_easy_init();
        if (!easy) return EndTry(link, F::Other, "cannot start a request");
        transfer->Judged = state.Outcome.Redirects > 0;
        transfer->From = state.RedirectedFrom;
        transfer->KeepBody = Fetching();
        transfer->MostBody = mostBody_;
        curl_easy_setopt(easy, CURLOPT_URL, state.Url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_NOBODY, state.Get ? 0L : 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, limits_.UserAgent.c_str());
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->Error);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, OnPrerequest);
        curl_easy_setopt(easy, CURLOPT_PREREQDATA, transfer.get());
        if (limits_.Insecure) {
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
        }
        if (!limits_.CaFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, limits_.CaFile.c_str());
        if (transfer->Pins)
            curl_easy_setopt(easy, route.ConnectTo ? CURLOPT_CONNECT_TO : CURLOPT_RESOLVE, transfer->Pins);
        if (CurrentNameResolution()) curl_easy_setopt(easy, CURLOPT_PROXY, "");
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) return EndTry(link, F::Other, "cannot start a request");
        ++atKey_[route.Key];
        active_.emplace(easy, std::move(transfer));
    }

    // The link once more after a wait: a new try (a new time limit) after a
    // passing failure, the same try after a server asked to come back later.
    void Retry(std::size_t link, Clock::duration wait, bool newTry)
    {
        LinkState& state = links_[link];
        --state.RetriesLeft;
        ++state.Outcome.Tries;
        state.NotBefore = Clock::now() + wait;
        if (newTry) state.InTry = false;
        state.Resuming = !newTry;
        waiting_.push_back(link);
    }

    // The GET after a success to HEAD: its status is kept beside the verdict,
    // which stands whatever the GET brings.
    void Confirmed(Transfer& transfer, CURLcode code)
    {
        LinkState& state = links_[transfer.Link];
        state.Confirming = false;
        const TransferFailure failure =
            FailureOf(transfer.Easy, code, transfer.Head.Seen, transfer.Error, limits_.CaFile);
        if (failure.What == F::None) curl_easy_getinfo(transfer.Easy, CURLINFO_RESPONSE_CODE, &state.Outcome.GetStatus);
        Complete(transfer.Link);
    }

    // Whether a success to HEAD is asked again with GET: where the link's
    // first answer moved it for good to the same place over https, whose
    // address may then replace the link's.
    bool WorthAGet(const LinkState& state, long status) const
    {
        const CheckOutcome& outcome = state.Outcome;
        return status >= 200 && status <= 299 && outcome.Redirects == 1 && IsPermanent(outcome.FirstStatus) &&
               !limits_.Insecure && SamePlaceOverHttps(state.Visited.front(), state.Url);
    }

    void Finished(Transfer& transfer, CURLcode code)
    {
        const std::size_t link = transfer.Link;
        LinkState& state = links_[link];
        if (state.Confirming) return Confirmed(transfer, code);
        CheckOutcome& outcome = state.Outcome;
        outcome.Method = state.Get ? "GET" : "HEAD";
        outcome.FinalUrl = state.Url;
        if (transfer.Refusal != F::None && (code == CURLE_COULDNT_CONNECT || code == CURLE_ABORTED_BY_CALLBACK))
            return Fail(link, transfer.Refusal, transfer.RefusedAddress);
        const TransferFailure failure =
            FailureOf(transfer.Easy, code, transfer.Head.Seen, transfer.Error, limits_.CaFile);
        if (failure.What != F::None) {
            if (WorthRetrying(failure.What) && state.RetriesLeft > 0) {
                const int retry = limits_.Retries - state.RetriesLeft;
                return Retry(link, Milliseconds(limits_.BackoffMs << std::min(retry, 16)), true);
            }
            return Fail(link, failure.What, failure.Detail);
        }
        long status = 0;
        curl_easy_getinfo(transfer.Easy, CURLINFO_RESPONSE_CODE, &status);
        outcome.Status = status;
        outcome.Reason = transfer.Head.Reason.empty() ? StandardReason(status) : transfer.Head.Reason;
        outcome.GetStatus = state.Get ? status : 0;
        outcome.RetryAfter = -1;
        if ((status == 429 || status == 503) && transfer.Head.RetryAfterGiven) {
            curl_off_t fromCurl = 0;
            curl_easy_getinfo(transfer.Easy, CURLINFO_RETRY_AFTER, &fromCurl);
            const long seconds = outcome.RetryAfter = RetryAfterSeconds(transfer.Head.RetryAfter, fromCurl);
            // Compared in seconds first: a wait of any size, never added to a time point.
            const Clock::time_point now = Clock::now();
            const auto left = std::chrono::duration_cast<std::chrono::seconds>(state.Deadline - now).count();
            if (seconds <= left && now + std::chrono::seconds(seconds) < state.Deadline) {
                // The server asked it of every request, not of this link alone.
                Clock::time_point& until = pausedUntil_[transfer.Key];
                until = std::max(until, now + std::chrono::seconds(seconds));
                if (state.RetriesLeft > 0) return Retry(link, std::chrono::seconds(seconds), false);
            }
        }
        if (outcome.Redirects == 0) outcome.FirstStatus = status;
        const bool accepted = IsAccepted(limits_.Accept, status);
        char* target = nullptr;
        curl_easy_getinfo(transfer.Easy, CURLINFO_REDIRECT_URL, &target);
        if (IsRedirect(status) && (target || transfer.Head.LocationGiven)) {
            if (!target) return Fail(link, F::BadRedirect, "no address it can be followed to");
            return Redirected(link, status, target, ScopeOfAnswer(transfer.Easy));
        }
        if (!state.Get && !accepted) {
            // Many servers answer HEAD otherwise than GET: the same address once more with GET.
            state.Get = true;
            waiting_.push_front(link);
            return;
        }
        outcome.Accepted = accepted;
        if (Fetching()) {
            if (transfer.BodyTooLarge)
                return Fail(link, F::Other, "an answer larger than " + std::to_string(mostBody_) + " bytes");
            state.Body = std::move(transfer.Body);
        }
        outcome.Refusal = accepted ? CheckRefusal::None : RefusalOf(status, transfer.Head.Headers);
        if (!state.Get && accepted && WorthAGet(state, status)) {
            state.Get = state.Confirming = true;
            waiting_.push_front(link);
            return;
        }
        Complete(link);
    }

    void Redirected(std::size_t link, long status, const std::string& target, AddressScope from)
    {
        LinkState& state = links_[link];
        CheckOutcome& outcome = state.Outcome;
        ++outcome.Redirects;
        outcome.GetStatus = 0;
        outcome.Permanent = (outcome.Redirects == 1 || outcome.Permanent) && IsPermanent(status);
        if (outcome.Redirects == 1) outcome.FirstTarget = target;
        outcome.FinalUrl = target;
        const std::optional<AddressParts> parts = PartsOf(target);
        if (!parts || (parts->Scheme != "http" && parts->Scheme != "https"))
            return Fail(link, F::BadRedirect, "an address that is not http or https");
        if (std::find(state.Visited.begin(), state.Visited.end(), target) != state.Visited.end())
            return Fail(link, F::RedirectLoop, "back to " + target);
        if (outcome.Redirects > limits_.MaxRedirects)
            return Fail(link, F::TooManyRedirects, "more than " + std::to_string(limits_.MaxRedirects));
        state.Url = target;
        state.RedirectedFrom = from;
        state.RouteOfUrl.reset();
        state.Visited.push_back(target);
        state.Get = Fetching();
        waiting_.push_front(link);
    }

    CheckLimits limits_;
    CheckProgress progress_;
    FetchProgress fetched_;
    std::size_t mostBody_ = 0;
    CURLM* multi_ = nullptr;
    std::optional<NameLookups> lookups_;
    std::vector<LinkState> links_;
    std::deque<std::size_t> waiting_;
    std::map<CURL*, std::unique_ptr<Transfer>> active_;
    std::map<std::string, int> atKey_;  // requests in flight per address and port
    // No request goes to an address and port before its time here has come.
    std::map<std::string, Clock::time_point> pausedUntil_;
    std::size_t done_ = 0;
};

}  // namespace

std::vector<CheckOutcome> CheckAddresses(const std::vector<std::string>& urls, const CheckLimits& limits,
                                         const CheckProgress& progress)
{
    if (urls.empty()) return {};
    Checker checker(urls, limits, progress);
    return checker.Run();
}

void FetchAddresses(const std::vector<std::string>& urls, const CheckLimits& limits, std::size_t mostBodyBytes,
                    const FetchProgress& fetched)
{
    if (urls.empty()) return;
    Checker checker(urls, limits, {}, fetched, mostBodyBytes);
    checker.Run();
}

}  // namespace linkfold::linkcheck
