/*
 * Tells whether a host can be reached and through what kind of interface. It resolves the host,
 * asks the kernel's routing table over netlink which interface a packet would leave by, then reads
 * that interface's flags and name. startNotifier runs watch() on its own thread, which reassesses
 * on each kernel link, route or address event; report() hands a changed status to the main run
 * loop, which stores it and posts changedNotification. A process-wide registry of started monitors
 * lets setTestStatus force one status on all of them, and stopNotifier wakes the thread through an
 * eventfd, joins it and leaves the registry.
 */
#include "Reachability.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Settings.h"

namespace net {

const char* const Reachability::changedNotification = "kNetworkReachabilityChangedNotification";

namespace {

std::mutex registryMutex;
// When set, this value replaces every assessment and every currentStatus() answer.
std::optional<int64_t> testStatus;                                          // guarded by registryMutex
// The raw pointer identifies an entry for stopNotifier; the weak pointer is what setTestStatus
// locks, so a destroyed monitor is skipped.
std::vector<std::pair<Reachability*, std::weak_ptr<Reachability>>> started; // guarded by registryMutex

struct Fd {
    int fd{-1};
    explicit Fd(int f) : fd{f} {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Asks the kernel which interface a packet to `addr` would leave through. -1: no route.
int routeInterface(const sockaddr* addr) {
    Fd sock(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (sock.fd < 0) return -1;
    // The header, the route message, then room for one RTA_DST attribute: 64 bytes hold a 16-byte
    // IPv6 address with its attribute header.
    struct {
        nlmsghdr header;
        rtmsg route;
        char attributes[64];
    } request{};
    int family = addr->sa_family;
    const void* bytes =
        family == AF_INET ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(addr)->sin_addr)
                          : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr);
    size_t length = family == AF_INET ? 4 : 16;
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = 1;
    request.route.rtm_family = static_cast<unsigned char>(family);
    // A full-length prefix asks for the route to this one host: 32 bits for IPv4, 128 for IPv6.
    request.route.rtm_dst_len = static_cast<unsigned char>(length * 8);
    auto* attr =
        reinterpret_cast<rtattr*>(reinterpret_cast<char*>(&request) + NLMSG_ALIGN(request.header.nlmsg_len));
    attr->rta_type = RTA_DST;
    attr->rta_len = static_cast<unsigned short>(RTA_LENGTH(length));
    std::memcpy(RTA_DATA(attr), bytes, length);
    // The length now covers the attribute too: for IPv4, the aligned header and rtmsg plus
    // RTA_ALIGN(RTA_LENGTH(4)), which is 8.
    request.header.nlmsg_len = NLMSG_ALIGN(request.header.nlmsg_len) + RTA_ALIGN(attr->rta_len);

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(sock.fd, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel) < 0)
        return -1;
    char buffer[8192];
    pollfd p{sock.fd, POLLIN, 0};
    // At most two seconds; a timeout or poll error counts as no route.
    if (::poll(&p, 1, 2000) <= 0) return -1;
    ssize_t n = ::recv(sock.fd, buffer, sizeof buffer, 0);
    if (n <= 0) return -1;
    for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, static_cast<unsigned>(n));
         h = NLMSG_NEXT(h, n)) {
        if (h->nlmsg_type == NLMSG_ERROR || h->nlmsg_type == NLMSG_DONE) return -1;
        if (h->nlmsg_type != RTM_NEWROUTE) continue;
        auto* route = static_cast<rtmsg*>(NLMSG_DATA(h));
        // A route that exists but drops or rejects traffic counts as no route.
        if (route->rtm_type == RTN_UNREACHABLE || route->rtm_type == RTN_BLACKHOLE ||
            route->rtm_type == RTN_PROHIBIT)
            return -1;
        int remaining = static_cast<int>(RTM_PAYLOAD(h));
        for (auto* a = RTM_RTA(route); RTA_OK(a, remaining); a = RTA_NEXT(a, remaining))
            if (a->rta_type == RTA_OIF) return *static_cast<int*>(RTA_DATA(a));
    }
    return -1;
}

int64_t statusOfInterface(int index) {
    char name[IF_NAMESIZE + 1] = {};
    if (!::if_indextoname(static_cast<unsigned>(index), name)) return Reachability::NotReachable;
    Fd sock(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (sock.fd < 0) return Reachability::NotReachable;
    ifreq request{};
    // The request is zeroed and at most IF_NAMESIZE - 1 bytes are copied, so ifr_name keeps its
    // terminating zero.
    std::memcpy(request.ifr_name, name, std::min<size_t>(std::strlen(name), IF_NAMESIZE - 1));
    if (::ioctl(sock.fd, SIOCGIFFLAGS, &request) < 0) return Reachability::NotReachable;
    // Both flags are needed: an interface that is up but has no carrier is not reachable.
    if (!(request.ifr_flags & IFF_UP) || !(request.ifr_flags & IFF_RUNNING))
        return Reachability::NotReachable;
    std::string n = name;
    // A name starting with one of these prefixes counts as mobile data; every other up and running
    // interface counts as WiFi.
    for (const char* mobile : {"wwan", "ww", "ppp", "rmnet"})
        if (n.starts_with(mobile)) return Reachability::ReachableViaWWAN;
    return Reachability::ReachableViaWiFi;
}

std::optional<int64_t> currentTestStatus() {
    std::lock_guard lock(registryMutex);
    return testStatus;
}

} // namespace

std::shared_ptr<Reachability> Reachability::withHostName(const std::string& host) {
    if (host.empty()) return nullptr;
    base::RunLoop::main(); // the loop the notices go to outlives every monitor
    return std::shared_ptr<Reachability>(new Reachability(host));
}

std::string Reachability::defaultHost() {
    auto& settings = base::Settings::shared();
    std::string host = settings.string("reachabilityHost");
    if (!host.empty()) return host;
    std::string service = settings.string("serviceHost");
    size_t scheme = service.find("://");
    std::string rest = scheme == std::string::npos ? service : service.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    // A bracketed IPv6 literal is returned without its brackets, so its colons are not taken for a
    // port.
    if (!rest.empty() && rest.front() == '[') return rest.substr(1, rest.find(']') - 1);
    return rest.substr(0, rest.find(':'));
}

Reachability::Reachability(std::string host) : host_{std::move(host)} {}

Reachability::~Reachability() {
    stopNotifier();
}

int64_t Reachability::assess(const std::string& host) {
    if (auto forced = currentTestStatus()) return *forced;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return NotReachable;
    int64_t status = NotReachable;
    // Stops at the first address whose route leaves through a usable interface; addresses with no
    // route or a down interface let the next one be tried.
    for (addrinfo* a = found; a && status == NotReachable; a = a->ai_next) {
        if (a->ai_family != AF_INET && a->ai_family != AF_INET6) continue;
        int index = routeInterface(a->ai_addr);
        if (index > 0) status = statusOfInterface(index);
    }
    ::freeaddrinfo(found);
    return status;
}

int64_t Reachability::currentStatus() const {
    if (auto forced = currentTestStatus()) return *forced;
    return status_.load();
}

bool Reachability::startNotifier() {
    // A second start is a no-op and does not register the monitor twice.
    if (thread_.joinable()) return true;
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) return false;
    stopping_ = false;
    {
        std::lock_guard lock(registryMutex);
        // weak_from_this() is empty unless the monitor is owned by a shared_ptr, as withHostName
        // makes it; setTestStatus would then skip it.
        started.emplace_back(this, weak_from_this());
    }
    thread_ = std::thread([this] { watch(); });
    return true;
}

void Reachability::stopNotifier() {
    if (!thread_.joinable()) return;
    // Set before the wake-up is written, so the woken thread sees it and leaves its loop.
    stopping_ = true;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
    thread_.join();
    ::close(wakeFd_);
    wakeFd_ = -1;
    std::lock_guard lock(registryMutex);
    // Entries of monitors already destroyed are swept out here as well.
    std::erase_if(started,
                  [this](const auto& entry) { return entry.first == this || entry.second.expired(); });
}

void Reachability::report(int64_t status) {
    // The weak pointer lets a monitor destroyed before the post runs be skipped; status_ and the
    // notice change on the main thread.
    base::RunLoop::main().post([weak = weak_from_this(), status] {
        auto self = weak.lock();
        if (!self) return;
        self->status_ = status;
        base::NotificationCenter::defaultCenter().post(changedNotification, self.get());
    });
}

void Reachability::watch() {
    Fd sock(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE));
    if (sock.fd >= 0) {
        sockaddr_nl local{};
        local.nl_family = AF_NETLINK;
        local.nl_groups =
            RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
        // Without the event socket the thread still reports once, then only waits for the wake-up
        // from stopNotifier.
        if (::bind(sock.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) < 0) {
            ::close(sock.fd);
            sock.fd = -1;
        }
    }
    int64_t last = assess(host_);
    report(last);
    while (!stopping_) {
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {sock.fd, POLLIN, 0}};
        // No timeout: the thread sleeps until the eventfd or a kernel event wakes it.
        int ready = ::poll(fds, sock.fd >= 0 ? 2 : 1, -1);
        if (stopping_) break;
        if (ready <= 0) continue;
        if (fds[1].revents & POLLIN) {
            char buffer[8192];
            // Drains every pending message of the nonblocking socket, so a burst of events costs
            // one reassessment.
            while (::recv(sock.fd, buffer, sizeof buffer, 0) > 0) {
            }
            int64_t now = assess(host_);
            if (now != last) {
                last = now;
                report(now);
            }
        }
    }
}

void Reachability::setTestStatus(std::optional<int64_t> status) {
    std::vector<std::shared_ptr<Reachability>> monitors;
    {
        std::lock_guard lock(registryMutex);
        testStatus = status;
        for (auto& entry : started)
            if (auto r = entry.second.lock()) monitors.push_back(std::move(r));
    }
    for (auto& r : monitors) {
        // With a status, each monitor takes it at once; clearing it (nullopt) makes each reassess
        // now on the calling thread. Both post the notice synchronously rather than through the
        // run loop.
        int64_t value = status ? *status : assess(r->host_);
        r->status_ = value;
        base::NotificationCenter::defaultCenter().post(changedNotification, r.get());
    }
}

} // namespace net
