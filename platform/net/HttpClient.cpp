#include "HttpClient.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "CookieStore.h"
#include "TransferEngine.h"
#include "base/Memory.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/TextCoding.h"

namespace net {

namespace fs = std::filesystem;
using detail::Transfer;
using detail::TransferEngine;

namespace {

// Requests whose handlers have not run yet (their Handlers are alive until then).
std::atomic<size_t> unanswered{0};

struct Handlers {
    Handlers() { ++unanswered; }
    ~Handlers() { --unanswered; }
    Handlers(const Handlers&) = delete;
    Handlers& operator=(const Handlers&) = delete;
    SuccessHandler onSuccess;
    // A list request's: its lists' places in the answer and the handler that gets their records.
    std::vector<base::ListPath> listPaths;
    ListSuccessHandler onListSuccess;
    FailureHandler onFailure;
    ProgressHandler onProgress;
    std::function<void(const fs::path&)> onDone;
};

ErrorKind kindOf(CURLcode rc) {
    switch (rc) {
    case CURLE_OPERATION_TIMEDOUT:
        return ErrorKind::TimedOut;
    case CURLE_COULDNT_CONNECT:
        return ErrorKind::CannotConnect;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ErrorKind::HostNotFound;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
        return ErrorKind::TlsFailure;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ErrorKind::BadAddress;
    case CURLE_FILESIZE_EXCEEDED:
        return ErrorKind::TooLarge;
    default:
        return ErrorKind::Other;
    }
}

bool isJsonType(const std::string& type) {
    return type == "application/json" || type == "text/json" || type == "text/javascript";
}

// One thread that parses the large answers and then frees what their handlers left of them, and
// gives freed memory back to the system after answers (a large tree, once freed, would otherwise
// stay resident in small blocks). Jobs run in order.
class AnswerReader {
public:
    static AnswerReader& shared() {
        static AnswerReader reader;
        return reader;
    }
    void post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }
    // Gives freed memory back once the jobs before it are done (at most one such request waits).
    void giveMemoryBack() {
        {
            std::lock_guard lock(mutex_);
            if (trimWaiting_) return;
            trimWaiting_ = true;
            jobs_.push_back([this] {
                {
                    std::lock_guard inner(mutex_);
                    trimWaiting_ = false;
                }
                base::giveFreedMemoryBack();
            });
        }
        wake_.notify_one();
    }
    // Starts `read` on the thread kept for answers read as they arrive; false while that thread
    // reads another (this answer is then read once it is whole). `arriving` is cut short if the
    // process ends first.
    bool readAsItArrives(const std::shared_ptr<detail::ArrivingBody>& arriving, std::function<void()> read) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_ || streamBusy_) return false;
            streamBusy_ = true;
            streamed_ = arriving;
            streamJob_ = std::move(read);
            if (!streamThread_.joinable()) streamThread_ = std::thread([this] { runStreamed(); });
        }
        streamWake_.notify_one();
        return true;
    }
    // The bytes the answer being read as it arrives has been handed while its transfer ran (0
    // when none is).
    size_t readWhileArriving() {
        std::lock_guard lock(mutex_);
        auto arriving = streamed_.lock();
        return arriving ? arriving->text.handedWhileArriving() : 0;
    }
    ~AnswerReader() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            if (auto arriving = streamed_.lock()) arriving->text.end(false);
        }
        wake_.notify_one();
        streamWake_.notify_one();
        if (thread_.joinable()) thread_.join();
        if (streamThread_.joinable()) streamThread_.join();
    }

private:
    AnswerReader() : thread_([this] { run(); }) {}
    void runStreamed() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                streamWake_.wait(lock, [this] { return stopping_ || streamJob_; });
                if (!streamJob_) return;
                job = std::move(streamJob_);
                streamJob_ = nullptr;
            }
            job();
            // The reading has ended: another may start as soon as it is asked for (an answer that
            // comes meanwhile is read as it arrives too). What this one held goes here, before the
            // thread takes the next. The answer's body may live on in its records, but it is no
            // longer being read.
            {
                std::lock_guard lock(mutex_);
                streamBusy_ = false;
                streamed_.reset();
            }
            job = nullptr;
        }
    }
    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (stopping_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool trimWaiting_{false};
    bool stopping_{false};
    std::thread thread_;
    // The answer read as it arrives, on a thread of its own: one at a time.
    std::condition_variable streamWake_;
    std::function<void()> streamJob_;
    bool streamBusy_{false};
    std::weak_ptr<detail::ArrivingBody> streamed_;
    std::thread streamThread_;
};

// The success rule up to the parsing; `parse` reads a body that is not blank.
template <typename Parse>
std::optional<ErrorKind> decodeWith(long status, const std::string& contentType, std::string_view body,
                                    Parse&& parse) {
    const bool blank = body.empty() || body == " ";
    if (status < 200 || status > 299) return ErrorKind::BadStatus;
    if (!isJsonType(contentType) && !(contentType.empty() && blank))
        return ErrorKind::UnacceptableContentType;
    base::JsonRefusal why{};
    if (!blank && !parse(why))
        return why == base::JsonRefusal::TooCostly ? ErrorKind::TooLarge : ErrorKind::NotJson;
    return std::nullopt;
}

// An answer read: its tree, and the records of its lists for a list request.
struct Decoded {
    base::Value answer;
    std::vector<base::RecordList> lists;
};

// Reads a response as the handlers ask: a list request's lists straight into their records, which
// keep their texts in the body when `keepsBody` keeps it alive.
std::optional<ErrorKind> decode(const Handlers& h, long status, const std::string& contentType,
                                std::string_view body, bool allowFragments, Decoded& out,
                                const std::shared_ptr<const void>& keepsBody = nullptr) {
    if (h.onListSuccess)
        return detail::decodeAnswer(status, contentType, body, allowFragments, out.answer, h.listPaths,
                                    out.lists, keepsBody);
    return detail::decodeAnswer(status, contentType, body, allowFragments, out.answer);
}

// Runs the handler of an answer read, then hands what it left of the answer to the reader to free
// (a handler that kept nothing of a large tree would otherwise free it on the main thread).
void deliverAnswer(const std::shared_ptr<Handlers>& h, int64_t status, std::optional<ErrorKind> failure,
                   Decoded& decoded) {
    base::Value& answer = decoded.answer;
    if (failure) {
        // A response came: the request had left.
        Error error = Error::of(*failure);
        error.sent = true;
        h->onFailure(status, error);
    } else if (h->onListSuccess)
        h->onListSuccess(status, answer, decoded.lists);
    else
        h->onSuccess(status, answer);
    const bool leftTree = answer.is_structured() && !answer.empty();
    const bool leftRecords =
        std::any_of(decoded.lists.begin(), decoded.lists.end(), [](const auto& l) { return !l.empty(); });
    if (leftTree || leftRecords) AnswerReader::shared().post([left = std::move(decoded)] {});
    AnswerReader::shared().giveMemoryBack();
}

// Bytes of answers handed to their reader while their transfer ran, in all.
std::atomic<size_t> bytesReadWhileArriving{0};
std::atomic<bool> readingAsTheyArrive{true};

// An answer read as it arrives, on the answer reader's thread for it: the reading begins with the
// body's first large piece and ends with the transfer. The transfer's end, with what its handler
// needs, is set here before the text is ended; a transfer that goes without one (abandoned) leaves
// it unset.
struct StreamedAnswer : detail::ArrivingBody {
    using ArrivingBody::ArrivingBody;
    // The transfer's end.
    std::shared_ptr<Handlers> handlers;
    CURLcode rc{CURLE_OK};
    int64_t status{0};
    std::string contentType;
    bool requestSent{false};
    uint64_t epoch{0};
};

// What keeps an answer's body alive for the records that read their texts where it stands: once the
// last of them lets go (on the main thread, as a rule), the body goes on a thread of its own (a
// mapping of megabytes takes milliseconds to give back).
std::shared_ptr<const void> bodyKeeper(std::shared_ptr<const void> body) {
    const void* at = body.get();
    return std::shared_ptr<const void>(
        at, [body = std::move(body)](const void*) mutable { base::releaseElsewhere(std::move(body)); });
}

// Reads `answer` as it arrives, then hands its outcome to the main thread as deliverJson does: the
// handler runs once the transfer has ended, with the result reading the whole body would have had.
// Whatever the reading held is let go before a handler runs.
void readAsItArrives(const std::shared_ptr<StreamedAnswer>& arriving,
                     const std::vector<base::ListPath>& paths, bool lists, bool allowFragments) {
    StreamedAnswer& answer = *arriving;
    Decoded decoded;
    base::JsonRefusal why{};
    // Both return once the transfer has ended. The records keep their texts where the body has
    // them: the body lives on with its reader's end of it for as long as they do.
    const bool read = lists ? base::parseJsonLists(answer.text, decoded.answer, paths, decoded.lists,
                                                   allowFragments, &why, {}, bodyKeeper(arriving))
                            : base::parseJson(answer.text, decoded.answer, allowFragments, &why);
    bytesReadWhileArriving += answer.text.handedWhileArriving();
    std::shared_ptr<Handlers> h = std::move(answer.handlers);
    const int64_t status = answer.status;
    if (!h) {
        // Abandoned: nobody is told.
        answer.body.clear();
        return;
    }
    std::optional<ErrorKind> failure;
    if (answer.rc != CURLE_OK) {
        failure = kindOf(answer.rc);
    } else if (!read) {
        // The rule's own refusals come first, as for a body read whole.
        failure = decodeWith(status, answer.contentType, answer.body.view(), [&](base::JsonRefusal& r) {
            r = why;
            return false;
        });
    } else {
        failure = decodeWith(status, answer.contentType, answer.body.view(),
                             [](base::JsonRefusal&) { return true; });
    }
    if (failure) decoded = Decoded();
    // The text goes before the tree is handed on, unless records keep it.
    if (std::all_of(decoded.lists.begin(), decoded.lists.end(), [](const auto& l) { return l.empty(); }))
        answer.body.clear();
    // Posted from this thread once the reading has ended, which may be after a test's end (or the
    // engine's): a handler posted then is dropped, as those of transfers still in flight are.
    if (answer.rc != CURLE_OK) {
        Error error = Error::of(*failure);
        error.sent = answer.requestSent;
        base::RunLoop::main().post([h = std::move(h), status, error, epoch = answer.epoch] {
            if (TransferEngine::shared().epoch() == epoch) h->onFailure(status, error);
        });
        return;
    }
    base::RunLoop::main().post([h = std::move(h), status, failure,
                                decoded = std::make_shared<Decoded>(std::move(decoded)),
                                epoch = answer.epoch] {
        if (TransferEngine::shared().epoch() != epoch) {
            AnswerReader::shared().post([left = std::move(*decoded)] {});
            return;
        }
        deliverAnswer(h, status, failure, *decoded);
    });
}

// Has a large JSON answer to the transfer read as it arrives (see Transfer::onLargeBody), when the
// reader's thread for such answers is free.
void readLargeAnswersAsTheyArrive(Transfer& t, const Handlers& handlers, bool allowFragments) {
    t.largeFrom = kReadOffMainThreadBytes;
    t.onLargeBody = [paths = handlers.listPaths, lists = bool(handlers.onListSuccess),
                     allowFragments](const Transfer& t) -> std::shared_ptr<detail::ArrivingBody> {
        // Only a body the success rule would parse.
        if (!readingAsTheyArrive) return nullptr;
        if (t.currentStatus < 200 || t.currentStatus > 299 || !isJsonType(t.contentType)) return nullptr;
        auto answer =
            std::make_shared<StreamedAnswer>(t.body.data(), t.heldToLength() ? t.announced : std::nullopt);
        const bool started =
            AnswerReader::shared().readAsItArrives(answer, [answer, paths, lists, allowFragments] {
                readAsItArrives(answer, paths, lists, allowFragments);
            });
        if (!started) return nullptr;
        return answer;
    };
}

// Applies the success rule to a finished transfer and posts the matching handler. A large answer
// is parsed on the reader's thread (as it arrived, when it could be); its handler still runs on
// the main thread.
void deliverJson(Transfer& t, CURLcode rc, bool allowFragments, std::shared_ptr<Handlers> handlers) {
    int64_t status = t.status;
    if (t.arriving) {
        // Its reader has the rest: the end, and the body to judge it by.
        auto answer = std::static_pointer_cast<StreamedAnswer>(std::move(t.arriving));
        t.arriving.reset();
        answer->handlers = std::move(handlers);
        answer->rc = rc;
        answer->status = status;
        answer->contentType = std::move(t.contentType);
        answer->requestSent = t.requestSent;
        answer->epoch = TransferEngine::shared().epoch();
        answer->body = std::move(t.body);
        answer->text.end(rc == CURLE_OK);
        return;
    }
    if (rc != CURLE_OK) {
        Error error = Error::of(kindOf(rc));
        error.sent = t.requestSent;
        base::RunLoop::main().post([h = std::move(handlers), status, error] { h->onFailure(status, error); });
        return;
    }
    if (t.body.size() >= kReadOffMainThreadBytes) {
        const uint64_t epoch = TransferEngine::shared().epoch();
        AnswerReader::shared().post([h = std::move(handlers), status, type = std::move(t.contentType),
                                     body = std::make_shared<detail::Body>(std::move(t.body)), allowFragments,
                                     epoch]() mutable {
            auto decoded = std::make_shared<Decoded>();
            std::optional<ErrorKind> failure =
                decode(*h, status, type, body->view(), allowFragments, *decoded, bodyKeeper(body));
            // The text goes before the tree is handed on, but for what records keep of it.
            body.reset();
            base::RunLoop::main().post([h = std::move(h), status, failure, decoded, epoch] {
                // A test's end (or the engine's) came meanwhile: the handler is dropped, as those of
                // transfers still in flight are.
                if (TransferEngine::shared().epoch() != epoch) {
                    AnswerReader::shared().post([left = std::move(*decoded)] {});
                    return;
                }
                deliverAnswer(h, status, failure, *decoded);
            });
        });
        return;
    }
    auto decoded = std::make_shared<Decoded>();
    std::optional<ErrorKind> failure =
        decode(*handlers, t.status, t.contentType, t.body.view(), allowFragments, *decoded);
    base::RunLoop::main().post([h = std::move(handlers), status, failure, decoded]() mutable {
        deliverAnswer(h, status, failure, *decoded);
    });
}

// Progress reports go through a weak reference so that the engine never holds, and so
// never destroys, the caller's handlers.
std::function<void(double)> progressPoster(const std::shared_ptr<Handlers>& handlers) {
    return [weak = std::weak_ptr<Handlers>(handlers)](double fraction) {
        base::RunLoop::main().post([weak, fraction] {
            if (auto h = weak.lock(); h && h->onProgress) h->onProgress(fraction);
        });
    };
}

void failSoon(const std::shared_ptr<Handlers>& handlers, ErrorKind kind) {
    Error error = Error::of(kind);
    base::RunLoop::main().post([handlers, error] { handlers->onFailure(0, error); });
}

// A request that is never sent twice (see Connection::Own): a connection opened for it, which no
// later request reuses (every hop of its redirects too: the options stay with the handle).
void useOwnConnection(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
}

// Header fields in order, a later field of the same name replacing an earlier one in its place.
curl_slist* headerList(const Fields& headers) {
    Fields merged;
    for (const auto& [name, value] : headers) {
        if (name.empty() || name.find_first_of(":\r\n \t") != std::string::npos) continue;
        std::string clean;
        for (char c : value)
            if (c != '\r' && c != '\n') clean += c;
        bool replaced = false;
        for (auto& [n, v] : merged) {
            if (strcasecmp(n.c_str(), name.c_str()) == 0) {
                v = clean;
                replaced = true;
                break;
            }
        }
        if (!replaced) merged.emplace_back(name, clean);
    }
    curl_slist* list = nullptr;
    for (const auto& [name, value] : merged) {
        // "Name;" is curl's way of sending a field with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
    }
    return list;
}

// Escapes decoded; a "%" that starts no escape stays as it is.
std::string percentDecode(const std::string& s) {
    return *base::percentDecode(s);
}

// The file name a download response suggests: Content-Disposition's filename* or filename, else
// the address's last path component.
std::string suggestedName(const std::string& disposition, const std::string& url) {
    auto param = [&](const std::string& key) -> std::optional<std::string> {
        size_t pos = 0;
        while ((pos = disposition.find(key, pos)) != std::string::npos) {
            bool boundary = pos == 0 || disposition[pos - 1] == ';' ||
                            std::isspace(static_cast<unsigned char>(disposition[pos - 1]));
            size_t eq = pos + key.size();
            while (eq < disposition.size() && disposition[eq] == ' ')
                ++eq;
            if (boundary && eq < disposition.size() && disposition[eq] == '=') {
                size_t v = eq + 1;
                while (v < disposition.size() && disposition[v] == ' ')
                    ++v;
                if (v < disposition.size() && disposition[v] == '"') {
                    size_t end = disposition.find('"', v + 1);
                    return disposition.substr(v + 1,
                                              end == std::string::npos ? std::string::npos : end - v - 1);
                }
                size_t end = disposition.find(';', v);
                std::string value =
                    disposition.substr(v, end == std::string::npos ? std::string::npos : end - v);
                while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
                    value.pop_back();
                return value;
            }
            pos += key.size();
        }
        return std::nullopt;
    };
    std::string name;
    if (auto extended = param("filename*")) {
        // charset'language'percent-encoded
        size_t quote = extended->find('\'');
        size_t second = quote == std::string::npos ? std::string::npos : extended->find('\'', quote + 1);
        name = percentDecode(second == std::string::npos ? *extended : extended->substr(second + 1));
    } else if (auto plain = param("filename")) {
        name = *plain;
    }
    name = base::Paths::safeFileName(name);
    if (name.empty()) {
        std::string path = url.substr(0, url.find_first_of("?#"));
        size_t scheme = path.find("://");
        size_t slash = path.find('/', scheme == std::string::npos ? 0 : scheme + 3);
        if (slash != std::string::npos) name = base::Paths::safeFileName(percentDecode(path.substr(slash)));
    }
    if (name.empty()) name = "download";
    return name;
}

// `folder` inside the data folder, absolute and normalised; nullopt when it would leave it.
std::optional<fs::path> folderInsideData(const fs::path& folder) {
    std::error_code ec;
    fs::path data = fs::weakly_canonical(base::Paths::dataDir(), ec);
    if (ec) return std::nullopt;
    fs::path target = fs::weakly_canonical(folder.is_absolute() ? folder : data / folder, ec);
    if (ec) return std::nullopt;
    auto [d, t] = std::mismatch(data.begin(), data.end(), target.begin(), target.end());
    if (d != data.end()) return std::nullopt;
    return target;
}

} // namespace

size_t detail::answerBytesReadWhileArriving() {
    return bytesReadWhileArriving.load();
}

void detail::readAnswersAsTheyArrive(bool on) {
    readingAsTheyArrive = on;
}

size_t detail::answerBeingReadWhileArriving() {
    return AnswerReader::shared().readWhileArriving();
}

std::optional<ErrorKind> detail::decodeAnswer(long status, const std::string& contentType,
                                              std::string_view body, bool allowFragments,
                                              base::Value& answer) {
    answer = base::Value();
    return decodeWith(status, contentType, body, [&](base::JsonRefusal& why) {
        return base::parseJson(body, answer, allowFragments, &why);
    });
}

std::optional<ErrorKind> detail::decodeAnswer(long status, const std::string& contentType,
                                              std::string_view body, bool allowFragments, base::Value& answer,
                                              const std::vector<base::ListPath>& paths,
                                              std::vector<base::RecordList>& lists,
                                              const std::shared_ptr<const void>& keepsBody) {
    answer = base::Value();
    lists.assign(paths.size(), base::RecordList());
    return decodeWith(status, contentType, body, [&](base::JsonRefusal& why) {
        return base::parseJsonLists(body, answer, paths, lists, allowFragments, &why, {}, keepsBody);
    });
}

std::string Error::describe(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::TimedOut:
        return "请求超时";
    case ErrorKind::CannotConnect:
        return "无法连接到服务器";
    case ErrorKind::HostNotFound:
        return "找不到指定的服务器";
    case ErrorKind::TlsFailure:
        return "无法建立安全连接";
    case ErrorKind::BadStatus:
        return "服务器返回了错误的状态";
    case ErrorKind::UnacceptableContentType:
        return "服务器返回的内容类型无法接受";
    case ErrorKind::NotJson:
        return "服务器返回的数据格式有误";
    case ErrorKind::BadAddress:
        return "无效的网址";
    case ErrorKind::FileError:
        return "无法保存文件";
    case ErrorKind::TooLarge:
        return "服务器返回的数据过大";
    case ErrorKind::Other:
        break;
    }
    return "网络请求失败";
}

Error Error::of(ErrorKind kind) {
    return Error{kind, describe(kind)};
}

bool outcomeUnknown(int64_t status, const Error& error) {
    if (!error.sent) return false;
    switch (error.kind) {
    case ErrorKind::TimedOut:
    case ErrorKind::CannotConnect:
    case ErrorKind::TlsFailure:
    case ErrorKind::UnacceptableContentType:
    case ErrorKind::NotJson:
    case ErrorKind::TooLarge:
    case ErrorKind::Other:
        return true;
    case ErrorKind::BadStatus:
        return status == 502 || status == 503 || status == 504;
    case ErrorKind::HostNotFound:
    case ErrorKind::BadAddress:
    case ErrorKind::FileError:
        return false;
    }
    return false;
}

HttpClient& HttpClient::shared() {
    static HttpClient client(true);
    return client;
}

HttpClient& HttpClient::transfer() {
    static HttpClient client(false);
    return client;
}

std::string HttpClient::percentEncode(const std::string& text) {
    return base::percentEncode(text, base::kUnreservedMarks);
}

bool HttpClient::isHttpAddress(const std::string& url) {
    const std::string head = base::asciiLowercase(std::string_view(url).substr(0, 8));
    return head.starts_with("http://") || head.starts_with("https://");
}

std::string HttpClient::formEncode(const Fields& fields) {
    std::string out;
    for (const auto& [key, value] : fields) {
        if (!out.empty()) out += '&';
        out += percentEncode(key);
        out += '=';
        out += percentEncode(value);
    }
    return out;
}

void HttpClient::clearCookies(const std::string& host) {
    CookieStore::shared().clearCookies(host);
}

size_t HttpClient::unansweredRequests() {
    return unanswered.load();
}

std::shared_ptr<void> HttpClient::countUnanswered() {
    struct Counted {
        Counted() { ++unanswered; }
        ~Counted() { --unanswered; }
    };
    return std::make_shared<Counted>();
}

void HttpClient::shutdown() {
    TransferEngine::shared().stop();
}

void HttpClient::send(Method method, const std::string& url, const Fields& parameters, const Fields& headers,
                      SuccessHandler onSuccess, FailureHandler onFailure, Connection connection) {
    auto handlers = std::make_shared<Handlers>();
    handlers->onSuccess = std::move(onSuccess);
    handlers->onFailure = std::move(onFailure);
    sendWith(method, url, parameters, headers, std::move(handlers), connection);
}

void HttpClient::sendForLists(Method method, const std::string& url, const Fields& parameters,
                              const Fields& headers, std::vector<base::ListPath> lists,
                              ListSuccessHandler onSuccess, FailureHandler onFailure, Connection connection) {
    auto handlers = std::make_shared<Handlers>();
    handlers->listPaths = std::move(lists);
    handlers->onListSuccess = std::move(onSuccess);
    handlers->onFailure = std::move(onFailure);
    sendWith(method, url, parameters, headers, std::move(handlers), connection);
}

void HttpClient::sendWith(Method method, const std::string& url, const Fields& parameters,
                          const Fields& headers, std::shared_ptr<void> handlersIn, Connection connection) {
    auto handlers = std::static_pointer_cast<Handlers>(std::move(handlersIn));
    if (!HttpClient::isHttpAddress(url)) return failSoon(handlers, ErrorKind::BadAddress);

    TransferEngine& engine = TransferEngine::shared();
    std::string query = formEncode(parameters);
    std::string address = url;
    if (method == Method::Get && !query.empty())
        address += (url.find('?') == std::string::npos ? "?" : "&") + query;

    auto t = std::make_unique<Transfer>();
    t->easy = engine.makeEasy(address);
    if (!t->easy) return failSoon(handlers, ErrorKind::Other);
    if (connection == Connection::Own) useOwnConnection(t->easy);
    if (method == Method::Post) {
        curl_easy_setopt(t->easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(query.size()));
        curl_easy_setopt(t->easy, CURLOPT_COPYPOSTFIELDS, query.c_str());
    } else {
        curl_easy_setopt(t->easy, CURLOPT_HTTPGET, 1L);
    }
    if (method == Method::Post) {
        // The form's charset stated: a servlet-style service reads a form without one as ISO-8859-1
        // and garbles every Chinese value. A caller's own Content-Type field replaces this one.
        Fields withType{{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"}};
        withType.insert(withType.end(), headers.begin(), headers.end());
        t->headers = headerList(withType);
        // No "Expect: 100-continue" round trip before a body.
        t->headers = curl_slist_append(t->headers, "Expect:");
        t->headersWithoutBody = headerList(headers);
        t->sendsBody = true;
    } else {
        t->headers = headerList(headers);
    }
    curl_easy_setopt(t->easy, CURLOPT_HTTPHEADER, t->headers);

    bool allow = allowFragments_;
    readLargeAnswersAsTheyArrive(*t, *handlers, allow);
    std::shared_ptr<Handlers> keep = handlers;
    t->onDone = [handlers = std::move(handlers), allow](Transfer& done, CURLcode rc) mutable {
        deliverJson(done, rc, allow, std::move(handlers));
    };
    if (!engine.start(std::move(t))) failSoon(keep, ErrorKind::Other);
}

void HttpClient::upload(const std::string& url, const Multipart& body, ProgressHandler onProgress,
                        SuccessHandler onSuccess, FailureHandler onFailure, const Fields& headers) {
    auto handlers = std::make_shared<Handlers>();
    handlers->onSuccess = std::move(onSuccess);
    handlers->onFailure = std::move(onFailure);
    handlers->onProgress = std::move(onProgress);
    if (!HttpClient::isHttpAddress(url)) return failSoon(handlers, ErrorKind::BadAddress);

    TransferEngine& engine = TransferEngine::shared();
    auto t = std::make_unique<Transfer>();
    t->easy = engine.makeEasy(url);
    if (!t->easy) return failSoon(handlers, ErrorKind::Other);
    useOwnConnection(t->easy);
    t->mime = curl_mime_init(t->easy);
    for (const auto& [name, value] : body.fields) {
        curl_mimepart* part = curl_mime_addpart(t->mime);
        curl_mime_name(part, name.c_str());
        curl_mime_data(part, value.data(), value.size());
    }
    for (const auto& file : body.files) {
        curl_mimepart* part = curl_mime_addpart(t->mime);
        curl_mime_name(part, file.name.c_str());
        curl_mime_filename(part, file.fileName.c_str());
        curl_mime_type(part, file.mimeType.empty() ? "application/octet-stream" : file.mimeType.c_str());
        curl_mime_data(part, file.data.data(), file.data.size());
    }
    curl_easy_setopt(t->easy, CURLOPT_MIMEPOST, t->mime);
    t->sendsBody = true;
    t->headers = curl_slist_append(headerList(headers), "Expect:");
    t->headersWithoutBody = headerList(headers);
    curl_easy_setopt(t->easy, CURLOPT_HTTPHEADER, t->headers);
    t->progressSide = Transfer::Side::Upload;
    t->onProgress = progressPoster(handlers);
    bool allow = allowFragments_;
    readLargeAnswersAsTheyArrive(*t, *handlers, allow);
    std::shared_ptr<Handlers> keep = handlers;
    t->onDone = [handlers = std::move(handlers), allow](Transfer& done, CURLcode rc) mutable {
        // The whole body went out: make sure the last report the caller sees is 1.0.
        curl_off_t sent = 0;
        curl_easy_getinfo(done.easy, CURLINFO_SIZE_UPLOAD_T, &sent);
        if (rc == CURLE_OK && done.lastFraction < 1.0 && sent > 0) done.onProgress(1.0);
        deliverJson(done, rc, allow, std::move(handlers));
    };
    if (!engine.start(std::move(t))) failSoon(keep, ErrorKind::Other);
}

void HttpClient::download(const std::string& url, const fs::path& folder, ProgressHandler onProgress,
                          std::function<void(const fs::path&)> onDone, FailureHandler onFailure) {
    auto handlers = std::make_shared<Handlers>();
    handlers->onDone = std::move(onDone);
    handlers->onFailure = std::move(onFailure);
    handlers->onProgress = std::move(onProgress);
    if (!HttpClient::isHttpAddress(url)) return failSoon(handlers, ErrorKind::BadAddress);
    auto target = folderInsideData(folder);
    if (!target) return failSoon(handlers, ErrorKind::FileError);
    base::Paths::ensureDir(*target);

    TransferEngine& engine = TransferEngine::shared();
    auto t = std::make_unique<Transfer>();
    t->easy = engine.makeEasy(url);
    if (!t->easy) return failSoon(handlers, ErrorKind::Other);
    std::string temp = (*target / ".download-XXXXXX").string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return failSoon(handlers, ErrorKind::FileError);
    t->file = ::fdopen(fd, "wb");
    if (!t->file) {
        ::close(fd);
        ::unlink(temp.c_str());
        return failSoon(handlers, ErrorKind::FileError);
    }
    curl_easy_setopt(t->easy, CURLOPT_HTTPGET, 1L);
    t->progressSide = Transfer::Side::Download;
    t->onProgress = progressPoster(handlers);
    std::shared_ptr<Handlers> keep = handlers;
    t->onDone = [handlers = std::move(handlers), temp, folder = *target, url](Transfer& done,
                                                                              CURLcode rc) mutable {
        int64_t status = done.status;
        std::optional<ErrorKind> failure;
        if (done.fileFailed)
            failure = ErrorKind::FileError;
        else if (rc != CURLE_OK)
            failure = kindOf(rc);
        else if (status < 200 || status > 299)
            failure = ErrorKind::BadStatus;
        fs::path stored;
        if (!failure) {
            stored = folder / suggestedName(done.disposition, url);
            std::error_code ec;
            fs::rename(temp, stored, ec);
            if (ec) failure = ErrorKind::FileError;
        }
        if (failure) {
            std::error_code ec;
            fs::remove(temp, ec);
            Error error = Error::of(*failure);
            error.sent = done.requestSent;
            base::RunLoop::main().post(
                [h = std::move(handlers), status, error] { h->onFailure(status, error); });
            return;
        }
        base::RunLoop::main().post([h = std::move(handlers), stored] { h->onDone(stored); });
    };
    if (!engine.start(std::move(t))) {
        ::unlink(temp.c_str());
        failSoon(keep, ErrorKind::Other);
    }
}

} // namespace net
