/*
 * Serves one HTTP answer from a loopback port that the system picks. The constructor binds and
 * listens, reads the port back, and starts a thread that waits for one client. That client's
 * request is read up to the blank line that ends its headers. After 300 ms the thread writes `png`
 * as an image/png body and closes the connection. The destructor shuts the socket down, joins the
 * thread and then closes the socket.
 */
#pragma once
// A picture server on 127.0.0.1 that answers one request with `png` a moment later, as a slow
// network would.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

class SlowPictureServer {
public:
    explicit SlowPictureServer(std::string png) : png_(std::move(png)) {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, so bind takes any free port; getsockname then
        // reports which one it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(socket_, 1);
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serveOne(); });
    }
    ~SlowPictureServer() {
        ::shutdown(socket_, SHUT_RDWR);
        thread_.join();
        ::close(socket_);
    }
    // The request is never parsed, so any path gets the same picture.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/banner.png"; }

private:
    void serveOne() {
        int client = ::accept(socket_, nullptr, nullptr);
        if (client < 0) return;
        std::string request;
        char buffer[1024];
        // If the client closes or the read fails before the headers end, the answer is still sent.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, size_t(n));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(png_.size()) +
            "\r\nConnection: close\r\n\r\n" + png_;
        // Repeats partial writes until the whole answer is out, and stops on the first write that
        // fails.
        for (size_t sent = 0; sent < answer.size();) {
            ssize_t n = ::write(client, answer.data() + sent, answer.size() - sent);
            if (n <= 0) break;
            sent += size_t(n);
        }
        ::close(client);
    }
    std::string png_;
    int socket_{-1};
    int port_{0};
    std::thread thread_;
};

} // namespace testsupport
