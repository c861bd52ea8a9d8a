#pragma once
// The process-wide network state, kept from the reports of one host monitor: 0 not reachable,
// 1 Wi-Fi (a local network), 2 mobile data, 3 not yet known (before the first report). Only 0
// counts as offline; the request layer refuses to send while it is 0. Main thread only.
#include <cstdint>
#include <memory>

#include "base/NotificationCenter.h"
#include "net/Reachability.h"

class QXNetWorkStatus {
public:
    // Created on the first call (the application delegate's first action at launch); watching
    // starts then, on the host of net::Reachability::defaultHost().
    static QXNetWorkStatus& sharedNetWorkStatus();

    // The current state; writable (tests, and the change handler).
    int64_t netWorkStatus{net::Reachability::NotYetKnown};
    // The monitor; empty when none could be made for the host (the state then stays 3).
    std::shared_ptr<net::Reachability> hostReachability;

    // Change handler: stores the reporting monitor's current status.
    void reachabilityChanged(const base::Notification& note);
    // Kept for the kit's interface; does nothing.
    void updateInterfaceWithReachability(net::Reachability& reachability);

    QXNetWorkStatus(const QXNetWorkStatus&) = delete;
    QXNetWorkStatus& operator=(const QXNetWorkStatus&) = delete;

private:
    QXNetWorkStatus();
    base::NotificationCenter::Token changeObservation_{};
};
