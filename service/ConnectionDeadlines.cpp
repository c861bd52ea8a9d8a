/*
 * Watches each accepted socket, by descriptor, with its peer "address:port" and a deadline, on a
 * thread of its own. opened sets a deadline `limit` away; arrived marks the peer busy with no
 * deadline; answered clears that and sets one `idle` plus `limit` away. The thread shuts down
 * sockets past their deadline and forgets them.
 */
#include "ConnectionDeadlines.h"

#include <netdb.h>
#include <sys/socket.h>

namespace service {

ConnectionDeadlines::ConnectionDeadlines(Clock::duration limit, Clock::duration idle)
    : limit_(limit), idle_(idle) {}

ConnectionDeadlines::~ConnectionDeadlines() {
    stop();
}

void ConnectionDeadlines::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

// Safe to call without start: the join is skipped when no thread runs.
void ConnectionDeadlines::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::string ConnectionDeadlines::peerOf(int fd) {
    sockaddr_storage addr{};
    socklen_t length = sizeof addr;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) return "";
    char host[NI_MAXHOST];
    char port[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<sockaddr*>(&addr), length, host, sizeof host, port, sizeof port,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return "";
    return std::string(host) + ":" + port;
}

void ConnectionDeadlines::opened(int fd) {
    std::string peer = peerOf(fd);
    if (peer.empty()) return;
    std::lock_guard lock(mutex_);
    // A socket without a peer is never watched; a reused descriptor with a new peer gets a fresh
    // entry.
    Entry& e = entries_[fd];
    // A handshake again on the same connection (a renegotiation) does not move its deadline.
    if (e.peer == peer) return;
    e = Entry{peer, Clock::now() + limit_, false};
    wake_.notify_all();
}

// Only the first entry with this peer is changed; an unknown peer changes nothing.
void ConnectionDeadlines::setBusy(const std::string& peer, bool busy) {
    std::lock_guard lock(mutex_);
    for (auto& [fd, e] : entries_) {
        if (e.peer != peer) continue;
        e.busy = busy;
        if (!busy) e.deadline = Clock::now() + idle_ + limit_;
        return;
    }
}

void ConnectionDeadlines::arrived(const std::string& address, int port) {
    setBusy(address + ":" + std::to_string(port), true);
}

void ConnectionDeadlines::answered(const std::string& address, int port) {
    setBusy(address + ":" + std::to_string(port), false);
    // Wakes the loop so it weighs the new deadline against the one it sleeps until.
    wake_.notify_all();
}

void ConnectionDeadlines::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto now = Clock::now();
        // Sleeps at most a second, or until the earliest deadline of an idle entry; busy entries
        // are skipped.
        auto next = now + std::chrono::seconds(1);
        for (auto it = entries_.begin(); it != entries_.end();) {
            Entry& e = it->second;
            if (e.busy || e.deadline > now) {
                if (!e.busy && e.deadline < next) next = e.deadline;
                ++it;
                continue;
            }
            // The socket may have been closed and its number given to a new connection since:
            // only the connection this entry was made for is cut. A closed one is forgotten.
            if (peerOf(it->first) == e.peer) shutdown(it->first, SHUT_RDWR);
            it = entries_.erase(it);
        }
        wake_.wait_until(lock, next);
    }
}

} // namespace service
