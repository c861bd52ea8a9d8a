/*
 * Serves HTTPS on a loopback port chosen by the kernel, one connection at a time on a background
 * thread. Each connection is handshaken, read until the blank line that ends the request head, has
 * its header lines recorded under the mutex, and gets one fixed JSON 200 reply with Connection:
 * close. The constructor starts the thread only after the context and listening socket exist. The
 * destructor stops the thread before closing the socket and freeing the context, and headLines
 * copies the recorded heads under the same mutex.
 */
#include "RawTlsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "tls/TestCertificates.h"

RawTlsServer::RawTlsServer() {
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_chain_file(ctx_, testsupport::TestCertificates::shared().certFile().c_str());
    SSL_CTX_use_PrivateKey_file(ctx_, testsupport::TestCertificates::shared().keyFile().c_str(),
                                SSL_FILETYPE_PEM);
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back the one it chose,
    // which host() reports.
    addr.sin_port = 0;
    bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listenFd_, 8);
    socklen_t length = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

RawTlsServer::~RawTlsServer() {
    {
        std::lock_guard lock{mutex_};
        stopping_ = true;
    }
    // Joining before close keeps the serving thread from polling or accepting on a closed
    // descriptor; the thread sees stopping_ within one 50 ms poll timeout.
    if (thread_.joinable()) thread_.join();
    close(listenFd_);
    SSL_CTX_free(ctx_);
}

std::vector<std::vector<std::string>> RawTlsServer::headLines() const {
    std::lock_guard lock{mutex_};
    return heads_;
}

void RawTlsServer::serve() {
    for (;;) {
        {
            std::lock_guard lock{mutex_};
            if (stopping_) return;
        }
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms timeout bounds how long a stop waits; a timeout or poll error just loops back
        // to the stopping_ check.
        if (poll(&p, 1, 50) <= 0) continue;
        const int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            std::string data;
            char buffer[4096];
            size_t headEnd = std::string::npos;
            while (headEnd == std::string::npos) {
                const int n = SSL_read(ssl, buffer, sizeof buffer);
                if (n <= 0) break;
                data.append(buffer, static_cast<size_t>(n));
                headEnd = data.find("\r\n\r\n");
            }
            if (headEnd != std::string::npos) {
                std::vector<std::string> lines;
                // The +2 skips the request line and its CRLF, so only header lines are kept: for
                // "GET / HTTP/1.1\r\nHost: a\r\nX: \r\n\r\n" the loop yields "Host: a" and "X: ",
                // then start lands past headEnd and the loop stops.
                size_t start = data.find("\r\n") + 2;
                while (start < headEnd) {
                    const size_t end = data.find("\r\n", start);
                    lines.push_back(data.substr(start, end - start));
                    start = end + 2;
                }
                {
                    std::lock_guard lock{mutex_};
                    heads_.push_back(lines);
                }
                const std::string body = R"({"code":"0","result":{}})";
                const std::string response =
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                SSL_write(ssl, response.data(), static_cast<int>(response.size()));
            }
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        close(fd);
    }
}
