#pragma once
// The process's HTTP client on libcurl. Transfers run on one curl multi handle driven by the main
// run loop (base::RunLoop::main() watches its sockets and its timer), so they move on while the
// main thread runs that loop (runOnce, runUntil, advance) and every callback runs on the main
// thread, on a later turn than the call that started it. Any number of transfers may be in flight;
// their answers arrive in any order. There is no cancellation.
//
// Two clients share that multi handle and one cookie store (net::CookieStore):
//   HttpClient::shared()   - the form client: form-encoded POST and GET with per-request header
//                            fields; answers parsed as JSON, top-level fragments allowed.
//   HttpClient::transfer() - the upload/download client: multipart upload and download; answers
//                            parsed as JSON objects or arrays only; no header fields of its own.
//
// Success rule (the request layer relies on it): status 200-299, a JSON content type
// ("application/json", "text/json" or "text/javascript", parameters such as "; charset=utf-8"
// ignored) and a body that parses. An empty body, or a single blank, is a success with a null
// answer (it may also come without any content type). Everything else is a failure that carries the response
// status (0 when no response arrived) and an Error whose description is fixed per kind and never holds
// headers or bodies.
//
// Redirects are followed to https addresses only; a redirect to another origin carries none of the
// request's header fields and never the form or upload body (details at TransferEngine::makeEasy).
// A redirect not followed is a BadStatus failure with its 3xx status.
//
// An answer body is read up to kMaxAnswerBytes (web pages up to kMaxPageBytes, pictures up to
// kMaxPictureBytes), counted as it is decoded; a longer one (announced or not) ends the request
// with a TooLarge failure. That bounds what one answer holds; its room grows with the bytes that
// arrive, whatever length it announces (see detail::Body). What its parsed tree may take is
// bounded too, relative to its size and absolutely (base::JsonBudget): an answer past that budget
// (a list of millions of tiny items, a tree of hundreds of megabytes within the bytes allowed) is a
// TooLarge failure as well, refused before any of it is built. The lists of a list request cost
// what their records hold (base::parseJsonLists): a long list of small records is taken, and one
// whose records would pass the budget is refused having built no more than it. Answers
// of kReadOffMainThreadBytes and more are parsed off the main thread; every handler still runs on
// it, and what a handler leaves of its answer is freed off it.
//
// A response's cookies are kept within the cookie store's bounds (net::CookieStore), a transfer
// coding other than chunked is refused (an Other failure) rather than inflated, and the time-out
// bounds the whole request, redirects included.
//
// TLS verification is always on. Setting "caFile" (a PEM path; "" = the system CAs) names the CA
// bundle trusted instead of the system's; setting "requestTimeout" (seconds, default 60) bounds
// each whole transfer, every redirect it follows included. Both are read when a transfer starts.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Record.h"
#include "base/Value.h"

namespace net {

// The bound of each whole transfer: setting "requestTimeout" in seconds, 60 when unset or not
// positive. A step of several requests that keeps its own deadline reads it here.
double requestTimeout();

enum class ErrorKind {
    TimedOut,                // no answer within "requestTimeout"
    CannotConnect,           // connection refused / reset / network unreachable
    HostNotFound,            // name resolution failed
    TlsFailure,              // handshake failed or the certificate was not trusted
    BadStatus,               // a response outside 200-299
    UnacceptableContentType, // a 2xx response whose content type is not JSON
    NotJson,                 // a 2xx JSON response whose body does not parse (or is a fragment
                             // where only objects and arrays are accepted)
    BadAddress,              // not an http/https address, or malformed
    FileError,               // a download destination outside the data folder or not writable
    TooLarge,                // an answer body longer than its bound (kMaxAnswerBytes and the like),
                             // or one whose parsed tree would pass its memory budget
    Other,                   // any other transport failure
};

// The longest answer body read (JSON, images, pages and downloads alike): generous for this app's
// answers, which stay well under a megabyte, and its pictures; a list of 200,000 products (some
// 40 MB) is still read and shown.
inline constexpr size_t kMaxAnswerBytes = 64u * 1024 * 1024;
// Answers this long and longer are parsed off the main thread: a few megabytes of JSON take tens of
// milliseconds to parse, the longest allowed answer about a second.
inline constexpr size_t kReadOffMainThreadBytes = 256u << 10;
// The longest web page read: a phone page is a few hundred kilobytes at most; litehtml takes many
// times a page's size to lay it out.
inline constexpr size_t kMaxPageBytes = 4u * 1024 * 1024;
// The longest picture file read (the image loader); its pixels have their own bound, see
// gfx::Image::kMaxScreenPixels.
inline constexpr size_t kMaxPictureBytes = 8u * 1024 * 1024;

struct Error {
    ErrorKind kind{ErrorKind::Other};
    // Fixed, readable text for the kind (Chinese, shown to the user as it is).
    std::string description;
    // Whether the request left: its bytes were written to the service (or a response came), so the
    // service may have acted on it. False for a request that never left: a refused connection, an
    // unknown host, a failed handshake, an unusable address.
    bool sent{false};

    static Error of(ErrorKind kind);
    static std::string describe(ErrorKind kind);
};

// Whether the outcome of a failed request is not known: it left, and no complete answer that the
// client could read came back — a time-out, a connection closed or reset after sending, a TLS
// failure after sending, a truncated, unreadable or too large answer, or a gateway's 502, 503 or
// 504. A request that never left, and an answer read in full with any other status (the service's
// own refusal), are known failures.
bool outcomeUnknown(int64_t status, const Error& error);

// Ordered name/value pairs: form fields and header fields keep the order in which they are given.
using Fields = std::vector<std::pair<std::string, std::string>>;

enum class Method { Get, Post };

// The connection a request goes on. curl sends a request once more, unasked, when a connection it
// reused closes before any byte of the answer: harmless for a load, but a request that changes
// something at the service (a purchase, a payment, a binding) would be carried out twice. Such a
// request goes on a connection of its own, opened for it and closed after its answer, which curl
// never sends anything again on: a connection that closes before its answer is an outcome not
// known (see outcomeUnknown), never a second request.
enum class Connection {
    Reused, // may go on a connection an earlier request left open
    Own,    // a connection of its own, never reused
};

// (HTTP status, parsed answer; null for an empty body). The answer is the handler's: nothing reads
// it afterwards, so the handler may move what it keeps out of it instead of copying.
using SuccessHandler = std::function<void(int64_t status, base::Value& answer)>;
// A list request's (HTTP status, parsed answer with its lists left empty, the records of the lists
// in the order their places were given). Both are the handler's to take from.
using ListSuccessHandler =
    std::function<void(int64_t status, base::Value& answer, std::vector<base::RecordList>& lists)>;
// (HTTP status or 0 without a response, the error).
using FailureHandler = std::function<void(int64_t status, const Error& error)>;
// Completed fraction 0.0 ... 1.0.
using ProgressHandler = std::function<void(double fraction)>;

// One file part of a multipart upload: the bytes are sent as they are.
struct MultipartFile {
    std::string name;     // the part name (form field name)
    std::string fileName; // the file name announced in the part
    std::string mimeType; // e.g. "image/jpeg"
    std::string data;     // the file's bytes
};

// The body of a multipart/form-data POST: plain fields first, then the files, each in order.
struct Multipart {
    Fields fields;
    std::vector<MultipartFile> files;
};

// A web page as HttpClient::fetchPage() hands it over.
struct Page {
    // A response of status 200-299 read in full.
    bool ok{false};
    // The response's status; 0 when none was read in full.
    int64_t status{0};
    // The body passed kMaxPageBytes: the fetch was ended there.
    bool tooLarge{false};
    // The address the page came from (after redirects), its content type (lower case, without
    // parameters) and, when ok, its body.
    std::string url;
    std::string contentType;
    std::string body;
};

class HttpClient {
public:
    // The form client (fragments accepted). Made on first use, kept for the life of the process.
    static HttpClient& shared();
    // The upload/download client (objects and arrays only). Same engine and cookie store.
    static HttpClient& transfer();

    // Sends one request. GET appends the parameters to the address as a query string ("?" or "&"
    // as the address needs); POST sends them as a UTF-8 body of type
    // "application/x-www-form-urlencoded; charset=utf-8" (no parameters: an empty body). Keys and
    // values are percent-encoded strictly: everything but A-Z a-z 0-9 - . _ ~ is escaped, so "+",
    // "/" and "=" of Base64 text arrive intact. Header fields are sent in the order given; a later
    // field replaces the value of an earlier one of the same name (compared without case) in that
    // earlier field's place; an empty value is sent as an empty value. The address is used as it is
    // (escape it before). Exactly one of the two handlers runs, later, on the main thread.
    // `connection`: see Connection.
    void send(Method method, const std::string& url, const Fields& parameters, const Fields& headers,
              SuccessHandler onSuccess, FailureHandler onFailure, Connection connection = Connection::Reused);

    // send() for an answer that holds lists of records: the arrays at `lists` (key paths from the
    // answer's top dictionary) are read straight into records as the answer is parsed, so the
    // answer's tree never holds more than one of their elements; the handler gets the answer with
    // those arrays left empty and the records. Same bounds and failures as send(); the records
    // count against the answer's memory budget (a TooLarge failure past it).
    void sendForLists(Method method, const std::string& url, const Fields& parameters, const Fields& headers,
                      std::vector<base::ListPath> lists, ListSuccessHandler onSuccess,
                      FailureHandler onFailure, Connection connection = Connection::Reused);

    // Multipart POST of `body` to `url` (used as it is), with `headers` as send() sends them.
    // `onProgress` gets the fraction of the body sent, on the main thread, ending with 1.0 once it
    // is all sent. Exactly one of the completion handlers runs, on the main thread, after the last
    // progress report. An upload goes on a connection of its own (Connection::Own): what it sends
    // is stored at the service.
    void upload(const std::string& url, const Multipart& body, ProgressHandler onProgress,
                SuccessHandler onSuccess, FailureHandler onFailure, const Fields& headers = {});

    // GET of `url` stored as a file in `folder`, which must lie inside the data folder (or be it;
    // a relative folder is taken inside the data folder). The file name is the one the response
    // suggests (Content-Disposition filename, else the address's last path component), reduced to
    // a safe base name ("download" when nothing usable is left); an existing file of that name is
    // replaced. No success rule on the content: any 2xx response is stored. `onProgress` gets the
    // received fraction on the main thread when the size is known; `onDone` gets the stored file's
    // path; `onFailure` gets the status and error (nothing is left behind on failure).
    void download(const std::string& url, const std::filesystem::path& folder, ProgressHandler onProgress,
                  std::function<void(const std::filesystem::path& file)> onDone, FailureHandler onFailure);

    // GET of a web page for the in-app web view: HTML and plain text asked for, any content coding
    // taken and decoded (no more than a piece past the bound is ever inflated), the body read up to
    // kMaxPageBytes, with the clients' cookies, TLS and redirect rules. No success rule on the
    // content: `onDone` gets what came, once, on the main
    // thread on a later turn. Until it has run, the page counts among the unanswered requests
    // (hosts that move a manual clock let it land first) and, as work a picture of the screen
    // waits for, among ImageLoader::picturesInFlight(). False when the fetch could not start:
    // `onDone` is then never called.
    static bool fetchPage(const std::string& url, std::function<void(Page& page)> onDone);

    // Removes the cookies of one host from the shared cookie store (see CookieStore::clearCookies).
    static void clearCookies(const std::string& host);

    // Whether `url` is an http or https address (the scheme in any case): the only ones fetched.
    static bool isHttpAddress(const std::string& url);
    // Form encoding of `fields` as used by send(): "k1=v1&k2=v2", strictly percent-encoded.
    static std::string formEncode(const Fields& fields);
    static std::string percentEncode(const std::string& text);

    // Requests of both clients whose completion handler has not run yet (in flight, or answered
    // and waiting for the main thread). Hosts that move a manual clock let answers land first.
    static size_t unansweredRequests();
    // Counts a transfer made apart from the clients (a web view's page) among the unanswered
    // requests for as long as the returned token lives; carried with its completion, the token
    // goes however the transfer ends.
    static std::shared_ptr<void> countUnanswered();
    // Stops the engine: transfers still in flight end without calling their handlers.
    // Runs by itself at process exit; later calls to send/upload/download fail with Other.
    static void shutdown();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    void sendWith(Method method, const std::string& url, const Fields& parameters, const Fields& headers,
                  std::shared_ptr<void> handlers, Connection connection);
    explicit HttpClient(bool allowFragments) : allowFragments_{allowFragments} {}
    bool allowFragments_{true};
};

} // namespace net
