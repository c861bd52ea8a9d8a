/*
 * Converts a PageRequest to wire bytes and back. encode writes the version number and then each
 * field in a fixed order; decode reads them in that same order, so a field added to one must be
 * added to the other at the same place.
 */
#include "PageRequest.h"

#include "PageWire.h"

namespace web {

std::string PageRequest::encode() const {
    wire::Writer w;
    w.number(wire::kVersion);
    w.text(html ? std::string_view(*html) : std::string_view());
    w.text(baseURL);
    w.number(width);
    w.number(clientWidth);
    w.number(clientHeight);
    w.number(uint8_t(cameOverPlainHttp));
    w.number(uint8_t(engineElements));
    w.number(uint32_t(pictures.size()));
    for (const auto& p : pictures) {
        w.text(p.url);
        w.number(p.width);
        w.number(p.height);
    }
    w.number(cpuSeconds);
    return w.take();
}

std::optional<PageRequest> PageRequest::decode(std::string_view bytes) {
    wire::Reader r(bytes);
    if (r.number<uint32_t>() != wire::kVersion) return std::nullopt;
    PageRequest request;
    request.html = std::make_shared<const std::string>(r.text());
    request.baseURL = std::string(r.text());
    request.width = r.number<int32_t>();
    request.clientWidth = r.number<int32_t>();
    request.clientHeight = r.number<int32_t>();
    request.cameOverPlainHttp = r.number<uint8_t>() != 0;
    request.engineElements = r.number<uint8_t>() != 0;
    // Each picture takes at least 20 bytes (a 4-byte url length and two doubles), so a larger
    // count fails here, before the reserve; with 100 bytes left, at most 5 are accepted.
    const uint32_t pictures = r.count(4 + 2 * sizeof(double));
    request.pictures.reserve(pictures);
    for (uint32_t i = 0; i < pictures && r.ok(); ++i) {
        Picture p;
        p.url = std::string(r.text());
        p.width = r.number<double>();
        p.height = r.number<double>();
        request.pictures.push_back(std::move(p));
    }
    request.cpuSeconds = r.number<double>();
    // atEnd is false after any failed read and also when bytes are left over, so this one check
    // rejects both.
    if (!r.atEnd()) return std::nullopt;
    return request;
}

} // namespace web
