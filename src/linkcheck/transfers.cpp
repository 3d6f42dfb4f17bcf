#include "transfers.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <curl/curl.h>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "addressparts.h"
#include "httpstatus.h"
#include "nameresolution.h"

namespace linkfold::linkcheck {
namespace {

using Clock = std::chrono::steady_clock;

void InitialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsNumericAddress(const std::string& host)
{
    if (!host.empty() && host.front() == '[') return true;
    in_addr ignored{};
    return ::inet_pton(AF_INET, host.c_str(), &ignored) == 1;
}

bool IsTlsFailure(CURLcode code)
{
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
        return true;
    default:
        return false;
    }
}

// One link on its way: the address of its next request and what came so far.
struct LinkState {
    std::string Url;
    bool Get = false;  // the next request is a GET (HEAD was refused)
    bool Started = false;
    Clock::time_point Deadline;  // set when its first request starts, not while it waits
    std::vector<std::string> Visited;
    CheckOutcome Outcome;
};

// One request in flight.
struct Transfer {
    CURL* Easy = nullptr;
    curl_slist* Resolve = nullptr;
    std::size_t Link = 0;
    std::string Host;
    std::string Reason;     // of the last status line seen
    bool BodyCut = false;   // a GET stopped at its first body bytes
    char Error[CURL_ERROR_SIZE] = {};
    ~Transfer()
    {
        if (Easy) curl_easy_cleanup(Easy);
        curl_slist_free_all(Resolve);
    }
};

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    if (line.substr(0, 5) == "HTTP/") {
        // "HTTP/1.1 404 Not Found\r\n": the reason is what follows the code.
        std::string_view rest = line.substr(std::min(line.find(' '), line.size()));
        const std::size_t reasonAt = rest.find(' ', 1);
        rest = reasonAt == std::string_view::npos ? std::string_view() : rest.substr(reasonAt + 1);
        while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n' || rest.back() == ' ')) rest.remove_suffix(1);
        transfer->Reason = std::string(rest);
    }
    return size * count;
}

// The body is not wanted: a GET is stopped as soon as its answer's head is in.
std::size_t OnBody(char*, std::size_t, std::size_t, void* user)
{
    static_cast<Transfer*>(user)->BodyCut = true;
    return 0;
}

class Checker {
public:
    Checker(const std::vector<std::string>& urls, const CheckLimits& limits, const CheckProgress& progress)
        : limits_(limits), progress_(progress)
    {
        InitialiseCurlOnce();
        multi_ = curl_multi_init();
        if (!multi_) throw std::runtime_error("cannot start libcurl");
        curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(limits_.Jobs));
        curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(limits_.PerHost));
        links_.resize(urls.size());
        for (std::size_t i = 0; i < urls.size(); ++i) {
            links_[i].Url = urls[i];
            links_[i].Visited.push_back(urls[i]);
            waiting_.push_back(i);
        }
    }
    ~Checker()
    {
        for (auto& [easy, transfer] : active_) curl_multi_remove_handle(multi_, easy);
        active_.clear();
        curl_multi_cleanup(multi_);
    }
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    std::vector<CheckOutcome> Run()
    {
        while (done_ < links_.size()) {
            if (StopAsked()) {
                StopAll();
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
                --perHost_[transfer->Host];
                Finished(*transfer, code);
                finished = true;
            }
            // Short waits, so that a stop is seen within a tenth of a second.
            if (!finished && done_ < links_.size()) curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
        }
        std::vector<CheckOutcome> outcomes;
        outcomes.reserve(links_.size());
        for (LinkState& link : links_) outcomes.push_back(std::move(link.Outcome));
        return outcomes;
    }

private:
    void Complete(std::size_t link)
    {
        ++done_;
        if (progress_) progress_(static_cast<int>(done_), link, links_[link].Outcome);
    }

    bool StopAsked() const { return limits_.Stop && limits_.Stop->load(); }

    // Ends every transfer under way; what has not finished is Stopped.
    void StopAll()
    {
        for (auto& [easy, transfer] : active_) {
            curl_multi_remove_handle(multi_, easy);
            --perHost_[transfer->Host];
            links_[transfer->Link].Outcome.What = CheckOutcome::Failure::Stopped;
        }
        active_.clear();
        for (const std::size_t link : waiting_) links_[link].Outcome.What = CheckOutcome::Failure::Stopped;
        waiting_.clear();
    }

    void Fail(std::size_t link, CheckOutcome::Failure what, std::string detail)
    {
        links_[link].Outcome.What = what;
        links_[link].Outcome.Detail = std::move(detail);
        Complete(link);
    }

    // Starts waiting requests, first come first served, as far as the caps
    // allow; a request whose host is at its cap lets later ones pass.
    void StartWhatFits()
    {
        for (auto it = waiting_.begin(); it != waiting_.end() && static_cast<int>(active_.size()) < limits_.Jobs;) {
            const std::size_t link = *it;
            LinkState& state = links_[link];
            const std::optional<AddressParts> parts = PartsOf(state.Url);
            if (!parts || (parts->Scheme != "http" && parts->Scheme != "https")) {
                it = waiting_.erase(it);
                Fail(link, state.Outcome.Redirects > 0 ? CheckOutcome::Failure::BadRedirect : CheckOutcome::Failure::Other,
                     "not an http or https address");
                continue;
            }
            if (perHost_[parts->Host] >= limits_.PerHost) {
                ++it;
                continue;
            }
            it = waiting_.erase(it);
            Start(link, *parts);
        }
    }

    void Start(std::size_t link, const AddressParts& parts)
    {
        LinkState& state = links_[link];
        if (!state.Started) {
            state.Started = true;
            state.Deadline = Clock::now() + std::chrono::milliseconds(limits_.TimeoutMs);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(state.Deadline - Clock::now()).count();
        if (left <= 0) return Fail(link, CheckOutcome::Failure::TimedOut, "no time left");

        auto transfer = std::make_unique<Transfer>();
        transfer->Link = link;
        transfer->Host = parts.Host;
        const NameResolver& resolver = CurrentNameResolution();
        if (resolver && !IsNumericAddress(parts.Host)) {
            const Resolution resolution = resolver(parts.Host);
            if (resolution.How == Resolution::Kind::Unresolvable)
                return Fail(link, CheckOutcome::Failure::DoesNotResolve, "Could not resolve host: " + parts.Host);
            if (resolution.How == Resolution::Kind::Address)
                transfer->Resolve = curl_slist_append(
                    nullptr, (parts.Host + ":" + parts.Port + ":" + resolution.Address).c_str());
        }
        CURL* easy = transfer->Easy = curl_easy_init();
        if (!easy) return Fail(link, CheckOutcome::Failure::Other, "cannot start a request");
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
        if (transfer->Resolve) curl_easy_setopt(easy, CURLOPT_RESOLVE, transfer->Resolve);
        if (resolver) curl_easy_setopt(easy, CURLOPT_PROXY, "");
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK)
            return Fail(link, CheckOutcome::Failure::Other, "cannot start a request");
        ++perHost_[parts.Host];
        active_.emplace(easy, std::move(transfer));
    }

    void Finished(Transfer& transfer, CURLcode code)
    {
        const std::size_t link = transfer.Link;
        LinkState& state = links_[link];
        CheckOutcome& outcome = state.Outcome;
        outcome.Method = state.Get ? "GET" : "HEAD";
        outcome.FinalUrl = state.Url;
        if (code == CURLE_WRITE_ERROR && transfer.BodyCut) code = CURLE_OK;
        if (code != CURLE_OK) {
            const std::string detail = transfer.Error[0] ? transfer.Error : curl_easy_strerror(code);
            long osError = 0;
            curl_easy_getinfo(transfer.Easy, CURLINFO_OS_ERRNO, &osError);
            using F = CheckOutcome::Failure;
            F what = F::Other;
            if (code == CURLE_COULDNT_RESOLVE_HOST) what = F::DoesNotResolve;
            else if (code == CURLE_COULDNT_CONNECT) what = osError == ECONNREFUSED ? F::Refused : F::CannotConnect;
            else if (code == CURLE_OPERATION_TIMEDOUT) what = F::TimedOut;
            else if (IsTlsFailure(code)) what = F::Tls;
            return Fail(link, what, detail);
        }
        long status = 0;
        curl_easy_getinfo(transfer.Easy, CURLINFO_RESPONSE_CODE, &status);
        outcome.Status = status;
        outcome.Reason = transfer.Reason.empty() ? StandardReason(status) : transfer.Reason;
        if (!state.Get && (status == 405 || status == 501)) {
            // HEAD refused: the same address once more with GET.
            state.Get = true;
            waiting_.push_front(link);
            return;
        }
        if (outcome.Redirects == 0) outcome.FirstStatus = status;
        const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        char* target = nullptr;
        curl_easy_getinfo(transfer.Easy, CURLINFO_REDIRECT_URL, &target);
        if (!redirect || !target) return Complete(link);

        ++outcome.Redirects;
        outcome.Permanent = outcome.Permanent || status == 301 || status == 308;
        if (outcome.Redirects == 1) outcome.FirstTarget = target;
        outcome.FinalUrl = target;
        if (std::find(state.Visited.begin(), state.Visited.end(), target) != state.Visited.end())
            return Fail(link, CheckOutcome::Failure::RedirectLoop, std::string("back to ") + target);
        if (outcome.Redirects > limits_.MaxRedirects)
            return Fail(link, CheckOutcome::Failure::TooManyRedirects,
                        "more than " + std::to_string(limits_.MaxRedirects));
        state.Url = target;
        state.Visited.push_back(target);
        state.Get = false;
        waiting_.push_front(link);
    }

    CheckLimits limits_;
    CheckProgress progress_;
    CURLM* multi_ = nullptr;
    std::vector<LinkState> links_;
    std::deque<std::size_t> waiting_;
    std::map<CURL*, std::unique_ptr<Transfer>> active_;
    std::map<std::string, int> perHost_;
    std::size_t done_ = 0;
};

} // namespace

std::vector<CheckOutcome> CheckAddresses(const std::vector<std::string>& urls, const CheckLimits& limits,
                                         const CheckProgress& progress)
{
    if (urls.empty()) return {};
    Checker checker(urls, limits, progress);
    return checker.Run();
}

} // namespace linkfold::linkcheck
