/*
 * Brings hosts to one canonical address text and looks names up without blocking. Find starts a
 * detached thread per name and returns nothing; the thread stores its result in Shared and calls
 * the wake function, after which a later Find returns it. Shared is held by both the object and
 * its threads, so a lookup can outlive the object.
 */
#include "hostaddress.h"

#include <arpa/inet.h>
#include <cstring>
#include <map>
#include <mutex>
#include <netdb.h>
#include <sys/socket.h>
#include <thread>

namespace linkfold::linkcheck {
namespace {

constexpr std::size_t MostLookupsAtOnce = 8;

std::string AddressText(int family, const void* address)
{
    char text[INET6_ADDRSTRLEN] = {};
    return ::inet_ntop(family, address, text, sizeof text) ? text : "";
}

std::string Canonical(const in6_addr& address)
{
    if (IN6_IS_ADDR_V4MAPPED(&address)) return AddressText(AF_INET, &address.s6_addr[12]);
    return AddressText(AF_INET6, &address);
}

}  // namespace

std::optional<std::string> CanonicalAddress(const std::string& host)
{
    // inet_aton takes every spelling of IPv4 that resolvers take ("127.1", "0x7f000001").
    in_addr v4{};
    if (::inet_aton(host.c_str(), &v4) == 1) return AddressText(AF_INET, &v4);
    std::string inner = host;
    // inet_pton takes no brackets, so "[::1]" is tried as "::1".
    if (inner.size() >= 2 && inner.front() == '[' && inner.back() == ']') inner = inner.substr(1, inner.size() - 2);
    in6_addr v6{};
    if (::inet_pton(AF_INET6, inner.c_str(), &v6) == 1) return Canonical(v6);
    return std::nullopt;
}

struct NameLookups::Shared {
    std::mutex Mutex;
    Wake WakeUp = nullptr;  // null once the owner is gone
    void* Context = nullptr;
    std::map<std::string, LookedUp> Done;
};

NameLookups::NameLookups(Wake wake, void* context) : shared_(std::make_shared<Shared>())
{
    shared_->WakeUp = wake;
    shared_->Context = context;
}

NameLookups::~NameLookups()
{
    // Wake runs under this mutex, so once the destructor has it, no wake is running and none
    // follows.
    const std::lock_guard<std::mutex> guard(shared_->Mutex);
    shared_->WakeUp = nullptr;
}

std::optional<LookedUp> NameLookups::Find(const std::string& host)
{
    {
        const std::lock_guard<std::mutex> guard(shared_->Mutex);
        const auto found = shared_->Done.find(host);
        if (found != shared_->Done.end()) return found->second;
        // started_ keeps finished names too: 10 started with 3 done leaves 7 running, so one more
        // may start. A name turned away here is not queued; the caller has to ask again.
        if (started_.count(host) > 0 || started_.size() - shared_->Done.size() >= MostLookupsAtOnce)
            return std::nullopt;
    }
    started_.insert(host);
    std::thread([shared = shared_, host] {
        LookedUp result;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_ADDRCONFIG;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0) {
            for (const addrinfo* each = found; each; each = each->ai_next) {
                std::string text;
                if (each->ai_family == AF_INET)
                    text = AddressText(AF_INET, &reinterpret_cast<const sockaddr_in*>(each->ai_addr)->sin_addr);
                else if (each->ai_family == AF_INET6)
                    text = Canonical(reinterpret_cast<const sockaddr_in6*>(each->ai_addr)->sin6_addr);
                if (!text.empty()) result.Addresses.push_back(text);
            }
            ::freeaddrinfo(found);
        }
        const std::lock_guard<std::mutex> guard(shared->Mutex);
        // A failed lookup is stored too, with no addresses, so it is not repeated.
        shared->Done.emplace(host, std::move(result));
        // The mutex is still held: a wake function that calls Find would deadlock.
        if (shared->WakeUp) shared->WakeUp(shared->Context);
    }).detach();
    return std::nullopt;
}

}  // namespace linkfold::linkcheck
