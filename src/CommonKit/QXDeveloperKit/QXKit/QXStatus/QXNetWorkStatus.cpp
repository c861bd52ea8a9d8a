#include "QXNetWorkStatus.h"

QXNetWorkStatus& QXNetWorkStatus::sharedNetWorkStatus() {
    static QXNetWorkStatus* shared = [] {
        // Lives for the process: the monitor's notices may arrive until exit.
        static QXNetWorkStatus instance;
        instance.netWorkStatus = net::Reachability::NotYetKnown;
        return &instance;
    }();
    return *shared;
}

QXNetWorkStatus::QXNetWorkStatus() {
    hostReachability = net::Reachability::withHostName(net::Reachability::defaultHost());
    if (!hostReachability) return;
    // Only this kit's monitor is listened to: a notice of another monitor is not ours to read.
    changeObservation_ = base::NotificationCenter::defaultCenter().addObserver(
        net::Reachability::changedNotification,
        [this](const base::Notification& note) { reachabilityChanged(note); }, hostReachability.get());
    hostReachability->startNotifier();
}

void QXNetWorkStatus::reachabilityChanged(const base::Notification& note) {
    if (!hostReachability || note.object != hostReachability.get()) return;
    netWorkStatus = hostReachability->currentStatus();
}

void QXNetWorkStatus::updateInterfaceWithReachability(net::Reachability&) {}
