// The stand-in service's reading of a request: its connection gate's reading of the head (the
// request line and header fields, bounded in bytes and fields; a head it refuses reaches nothing
// else), then the HTTP server library's parsing of the request line, header fields, query, chunked
// and multipart bodies, then the service's own form decoding and its split of the parts into form
// fields and uploaded files — exactly what an endpoint is given.
//
// Input: the bytes a client sends on one connection (one request; what follows it is ignored).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <httplib.h>

#include "ConnectionGate.h"
#include "FuzzInput.h"
#include "Service.h"

namespace {

// A connection whose client sends the input and then nothing; answers are dropped.
class InputStream : public httplib::Stream {
public:
    explicit InputStream(std::string_view input) : input_{input} {}
    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, input_.size() - position_);
        std::memcpy(ptr, input_.data() + position_, n);
        position_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char*, size_t size) override { return static_cast<ssize_t>(size); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 8443;
    }
    socket_t socket() const override { return 0; }

private:
    std::string_view input_;
    size_t position_{0};
};

// The server as the service sets it up, reading one request from a stream.
class RequestReader : public httplib::Server {
public:
    RequestReader() {
        set_payload_max_length(8 * 1024 * 1024);
        auto handler = [](const httplib::Request& req, httplib::Response& res) {
            service::RequestFields fields = service::requestFields(req);
            size_t seen = 0;
            for (const auto& [k, v] : fields.form)
                seen += k.size() + v.size();
            for (const auto& f : fields.files)
                seen += f.name.size() + f.filename.size() + f.contentType.size() + f.content.size();
            res.status = seen ? 200 : 204;
        };
        Get(".*", handler);
        Post(".*", handler);
    }
    void read(std::string_view input) {
        InputStream stream(input);
        bool closed = false;
        process_request(stream, true, closed, nullptr);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RequestReader* reader = new RequestReader;
    const std::string_view input = fuzz::text(data, size);
    // The gate hands the server only a request whose head has come whole and within its bounds.
    const service::GateLimits limits;
    const service::RequestHead head = service::scanRequestHead(input, limits);
    if (head.state != service::RequestHead::State::Complete) return 0;
    if (head.headBytes > input.size() || head.headBytes > limits.maxHeadBytes ||
        head.fields > limits.maxHeaderFields || head.bodyBytes > limits.maxGateBody)
        __builtin_trap();
    reader->read(input);
    return 0;
}
