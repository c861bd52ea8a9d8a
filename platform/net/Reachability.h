#pragma once
// Watches whether one host can be reached and how: from the routing table and the interfaces
// (netlink). The route the kernel would take to the host decides: no route or a down interface
// is 0, a mobile-data interface (wwan*, ww*, ppp*, rmnet*) is 2, anything else, loopback
// included, is 1 (a local network). Changes are announced on the main thread with the
// notification `changedNotification`, whose object is the monitor.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace net {

class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    enum Status : int64_t { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2, NotYetKnown = 3 };

    // Posted through base::NotificationCenter::defaultCenter() with the monitor as object.
    static const char* const changedNotification;

    // A monitor for `host` (a name or an address literal); nullptr for an empty host.
    static std::shared_ptr<Reachability> withHostName(const std::string& host);
    // Setting "reachabilityHost", or, when empty, the host of setting "serviceHost".
    static std::string defaultHost();

    ~Reachability();

    // Starts watching on a thread of its own; the first notice follows on a later turn of the main
    // run loop, once the host was assessed, then one on every change. Returns false when watching
    // cannot start (no netlink socket). A second call does nothing and returns true.
    bool startNotifier();
    void stopNotifier();

    // The status last assessed: 0, 1 or 2 (0 before the first assessment).
    int64_t currentStatus() const;
    const std::string& host() const { return host_; }

    // Tests: every monitor reports `status` (0, 1 or 2) instead of the real one, and each started
    // monitor posts a notice now (on the calling thread, which must be the main one).
    // std::nullopt returns to the real assessment.
    static void setTestStatus(std::optional<int64_t> status);

    // The assessment itself, without watching (blocking: resolves the host name).
    static int64_t assess(const std::string& host);

    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

private:
    explicit Reachability(std::string host);
    void watch();
    void report(int64_t status);

    std::string host_;
    std::atomic<int64_t> status_{NotReachable};
    std::atomic<bool> stopping_{false};
    int wakeFd_{-1};
    std::thread thread_;
};

} // namespace net
