// The web view's page fetch: a transfer of the engine with a page's own request and bound.
#include <utility>

#include "HttpClient.h"
#include "ImageLoader.h"
#include "TransferEngine.h"
#include "base/RunLoop.h"

namespace net {

bool HttpClient::fetchPage(const std::string& url, std::function<void(Page& page)> onDone) {
    auto& engine = detail::TransferEngine::shared();
    auto transfer = std::make_unique<detail::Transfer>();
    transfer->easy = engine.makeEasy(url);
    transfer->headers =
        curl_slist_append(nullptr, "Accept: text/html,application/xhtml+xml,text/plain;q=0.9");
    curl_easy_setopt(transfer->easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(transfer->easy, CURLOPT_ACCEPT_ENCODING, "");
    transfer->offersCodings = true;
    // A page is bounded as it is decoded: 128 KB of gzip may unpack to 60 MB. curl decodes it as
    // it arrives, and the engine takes what it decoded at once (see Transfer::decoding): what is
    // inflated past the bound is a piece at most.
    transfer->maxBytes = kMaxPageBytes;
    transfer->onDone = [onDone = std::move(onDone), request = countUnanswered(),
                        shown = ImageLoader::countInFlight()](detail::Transfer& done, CURLcode rc) mutable {
        Page page;
        char* effective = nullptr;
        curl_easy_getinfo(done.easy, CURLINFO_EFFECTIVE_URL, &effective);
        page.url = effective ? effective : "";
        page.ok = rc == CURLE_OK && done.status >= 200 && done.status < 300;
        page.status = rc == CURLE_OK ? done.status : 0;
        page.tooLarge = rc == CURLE_FILESIZE_EXCEEDED;
        if (page.ok) page.body = done.body.toString();
        page.contentType = done.contentType;
        // The page stays counted until its handler has run.
        base::RunLoop::main().post([onDone = std::move(onDone), page = std::move(page),
                                    request = std::move(request),
                                    shown = std::move(shown)]() mutable { onDone(page); });
    };
    return engine.start(std::move(transfer));
}

} // namespace net
