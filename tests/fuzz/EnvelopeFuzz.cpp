// The answer to a form request from the bytes the transfer engine receives to what a screen's block
// gets: the response's header lines (status line, content type) and body as the transfer reads
// them, the clients' success rule (status, content type, JSON body, with and without top-level
// fragments), then the envelope read by each variant of the request layer (plain, logging the
// message, passing the envelope's code) for both kinds of payload.
//
// Input: two bytes of HTTP status (little endian, modulo 1000), then the response head (header
// lines ending in CRLF), a blank line, and the body.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "BaseRequest.h"
#include "FuzzInput.h"
#include "net/TransferEngine.h"

namespace {

class EnvelopeReader : public BaseRequest {
public:
    using BaseRequest::Payload;
    using BaseRequest::readEnvelope;
    using BaseRequest::Variant;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    if (size < 2) return 0;
    const long status = (data[0] | (data[1] << 8)) % 1000;
    const std::string_view rest = fuzz::text(data + 2, size - 2);
    const size_t blank = rest.find("\r\n\r\n");
    const std::string_view head = blank == std::string_view::npos ? rest : rest.substr(0, blank + 2);
    const std::string_view body =
        blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 4);

    net::detail::Transfer t;
    t.currentStatus = status;
    for (size_t start = 0; start < head.size();) {
        size_t end = head.find("\r\n", start);
        end = end == std::string_view::npos ? head.size() : end + 2;
        net::detail::readHeaderLine(t, head.substr(start, end - start));
        start = end;
    }
    // The body arrives in pieces.
    const size_t cut = body.size() / 3;
    net::detail::readBody(t, body.substr(0, cut));
    net::detail::readBody(t, body.substr(cut));

    for (bool fragments : {true, false}) {
        base::Value answer;
        if (net::detail::decodeAnswer(status, t.contentType, t.body.view(), fragments, answer)) continue;
        for (auto variant : {EnvelopeReader::Variant::None, EnvelopeReader::Variant::LogMessage,
                             EnvelopeReader::Variant::EnvelopeCode}) {
            for (auto payload : {EnvelopeReader::Payload::Result, EnvelopeReader::Payload::WholeEnvelope}) {
                EnvelopeReader::readEnvelope(
                    answer, status, payload, variant, [](const base::Value& p) { fuzz::readLikeAScreen(p); },
                    [](int64_t code, const std::string& message) {
                        (void)code;
                        (void)message.size();
                    });
            }
        }
    }
    return 0;
}
