/*
 * Binds a loopback socket to a port the kernel picks, then a thread accepts each connection,
 * appends its bytes to received_ under the mutex and closes it without answering. The pipe wake_
 * ends that thread: the destructor writes one byte, poll sees the pipe readable, run() returns,
 * and the join finishes before the sockets are closed.
 */
#include "PlainListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

PlainListener::PlainListener() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0 || ::pipe(wake_) != 0) throw std::runtime_error("plain listener: no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back into addr for
    // port_.
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(socket_, 8) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        throw std::runtime_error("plain listener: cannot listen");
    port_ = ntohs(addr.sin_port);
    // The thread starts only after listen succeeds, so run() never polls a socket that is not yet
    // listening.
    thread_ = std::thread([this] { run(); });
}

PlainListener::~PlainListener() {
    char stop = 1;
    (void)!::write(wake_[1], &stop, 1);
    if (thread_.joinable()) thread_.join();
    ::close(socket_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string PlainListener::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string PlainListener::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void PlainListener::run() {
    for (;;) {
        pollfd fds[2] = {{socket_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Any event on the pipe ends the loop, even when a connection is also pending.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int client = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        ++connections_;
        // Read what the client sends at once (its request head and body), then hang up.
        char buffer[4096];
        pollfd in{client, POLLIN, 0};
        // Reads until 200 ms pass with nothing new, the peer closes, or a read fails, so a client
        // that pauses longer than that is cut off.
        while (::poll(&in, 1, 200) > 0) {
            ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            std::lock_guard lock(mutex_);
            received_.append(buffer, size_t(n));
        }
        ::close(client);
    }
}

} // namespace testsupport
