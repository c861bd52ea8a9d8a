#pragma once
// Internal to platform/net: the engine behind HttpClient, ImageLoader and the web view. It owns one
// curl multi handle, driven by the main run loop itself: the loop watches curl's sockets and its
// timer and calls curl_multi_socket_action when they are due, so a request costs no thread hand-off
// and no thread of its own. Its handles join the process's curl share (CurlShare.h: cookies, DNS
// cache, TLS sessions), and it keeps the cookie store within its bounds after each response that
// set cookies. Transfers are prepared on the main thread (Transfer), handed over with start(), and
// end with Transfer::onDone, on the main thread, from within a turn of the run loop.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <curl/curl.h>

#include "HttpClient.h"
#include "base/ArrivingText.h"
#include "base/Memory.h"

namespace net::detail {

// The body bytes the engine takes in one turn of the run loop, over all its transfers, besides
// the first piece of the turn. Over loopback or a fast network the socket is never empty, and curl
// would read on until its own limit (a hundred reads, megabytes at a time), copying all of it into
// the body in one turn of the main thread while frames and taps wait. Past this a transfer is
// paused and goes on at the start of the next turn, so a turn copies a bounded amount.
inline constexpr size_t kBodyBytesPerTurn = size_t(256) << 10;

// A body's byte written to a page no body wrote before counts this many times against the turn's
// budget: the first write to a page costs the main thread several times what reading, decrypting and
// copying its bytes does, so a turn takes fewer such bytes and stays as short as the others.
inline constexpr size_t kFreshBytesWeight = 8;

// The room a body holds ahead of the bytes that arrived: as much again as arrived, up to this. An
// announced length is never taken as room by itself: a response that announces 64 MB and then
// stalls holds what it sent and this much more.
inline constexpr size_t kBodyWindowBytes = size_t(4) << 20;
// The room all bodies together hold ahead of what arrived: past it a body grows by what arrives
// and no more.
inline constexpr size_t kBodiesAheadBytes = size_t(16) << 20;
// The most of a mapped body's written pages kept, once it goes, for the next body to be written
// into (see Body): resident while no body uses them.
inline constexpr size_t kKeptRoomBytes = size_t(8) << 20;

// A response body as it arrives, grown with the bytes that come. A small one is a block of the
// allocator; from kMappedFrom on, a body is one mapping of the address space its bound may need,
// made writable only as far as its room goes. Its bytes never move as it grows, so growing copies
// nothing, and what arrived may be read while more comes; only the room is memory (the rest of the
// mapping is address space that no page backs). The room of every body is counted process-wide
// (TransferEngine::bodyBytesHeld()). A mapped body that goes leaves its mapping, with the pages it
// wrote at its start (kKeptRoomBytes at most), to the next one, which writes its bytes over them.
class Body {
public:
    // From this room on, a body is a mapping of its own.
    static constexpr size_t kMappedFrom = size_t(1) << 20;

    Body() = default;
    Body(Body&& other) noexcept;
    Body& operator=(Body&& other) noexcept;
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;
    ~Body();

    const char* data() const { return data_; }
    size_t size() const { return size_; }
    // The room: what the body may hold before it grows (a mapped body's, in whole pages).
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {data_, size_}; }
    std::string toString() const { return std::string(view()); }

    // Room for `bytes` in all (at least), for a body that never holds more than `most`; false when
    // the system has none, or past `most` for a body already mapped (the body is unchanged). With
    // `map`, the body is a mapping from here on, however small (its bytes move there once).
    bool reserve(size_t bytes, size_t most, bool map = false);
    // Whether the body is a mapping: its bytes stay where they are for as long as it lives.
    bool mapped() const { return mapped_ != 0; }
    // Of `n` bytes appended next, those that land on pages no body wrote before (of a mapped body).
    size_t freshIn(size_t n) const { return mapped_ && size_ + n > written_ ? size_ + n - written_ : 0; }
    // Appends `n` bytes within the room; false when there is none for them (the body is unchanged).
    bool append(const char* bytes, size_t n);
    // Gives back the room past the bytes held (of a mapped body, past the page they end on, but for
    // pages written before it that stay for the next body, up to kKeptRoomBytes in all).
    void shrinkToFit();
    // Lets go of the bytes and the room.
    void clear();

    // The room of all bodies, and the room past the bytes they hold (process-wide).
    static size_t heldInAll();
    static size_t aheadInAll();

private:
    char* data_{nullptr};
    size_t size_{0};
    size_t capacity_{0};
    // The address space a mapped body holds (0: a block of the allocator).
    size_t mapped_{0};
    // The bytes at the start of a mapped body whose pages were written (its own, or kept from a
    // body before it).
    size_t written_{0};
};

// A body read while it arrives, on another thread (see Transfer::onLargeBody): the text its reader
// reads, published as each piece is written, and, once the transfer has ended, the body itself,
// which lives on with this until its reader lets go (its bytes never move: it is a mapping).
struct ArrivingBody {
    ArrivingBody(const char* data, std::optional<size_t> promised) : text{data, promised} {}
    virtual ~ArrivingBody() = default;
    base::ArrivingText text;
    Body body;
    // The engine has asked to hand its reader what arrived short of a wake-up (loop thread only).
    bool flushAsked{false};
};

struct Transfer {
    Transfer();
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* easy{nullptr};
    // The engine's number for the transfer (set by start()): unlike the handle's address, never
    // taken by another transfer.
    uint64_t serial{0};
    // The request's own header fields (set as CURLOPT_HTTPHEADER by the maker of the transfer).
    curl_slist* headers{nullptr};
    // The fields for a redirect to the same origin that drops the body (303, or 301/302 after a
    // POST): `headers` without those that describe the body. Null: none.
    curl_slist* headersWithoutBody{nullptr};
    curl_mime* mime{nullptr};
    // Whether the request sends a body (a form or a multipart POST).
    bool sendsBody{false};
    // Redirects the engine still follows for this transfer.
    int redirectsLeft{10};
    // Whether a request of the transfer (of any hop) went out: the service may have acted on it.
    bool requestSent{false};
    // When the whole request must have ended, redirects included (steady clock, seconds; set when
    // the engine takes the transfer, from setting "requestTimeout").
    double deadline{0};
    // The response being received set cookies: the store is brought back within its bounds.
    bool setsCookies{false};
    // The response named a transfer coding other than chunked, which the request never offered:
    // the transfer was ended before any of its body was decoded.
    bool unofferedCoding{false};
    // The request offers content codings (CURLOPT_ACCEPT_ENCODING, set by the maker of the
    // transfer), and the response being received is in one of them: curl decodes it, and a piece
    // that curl decoded is never held back for the turn's budget. curl would otherwise decode the
    // rest of what it read into a buffer of its own, and copy it again at every resume.
    bool offersCodings{false};
    bool decoding{false};

    // Response, filled as it arrives. The body of a redirect response is not kept.
    long status{0};
    long currentStatus{0};   // of the response being received
    std::string contentType; // lower case, without parameters
    std::string disposition; // the raw Content-Disposition value
    Body body;               // unless `file` is set
    // The length the response being received announced (its Content-Length), if any: the body's
    // room never grows past it for a body that is not decoded.
    std::optional<size_t> announced;
    // The response being received came in chunks: a length it announced is not held to.
    bool chunked{false};
    // Where the bytes of a chunked body stand in its framing, read as they arrive (before curl takes
    // the framing off), and the bytes of chunk extensions among them: curl reads those and drops
    // them, so they count as body bytes against the turn's budget and the body's bound.
    struct Framing {
        enum class At { Size, Extension, Data, LineEnd, Trailer };
        At at{At::Size};
        uint64_t size{0};
        uint64_t dataLeft{0};
        // An extension's last byte was a CR, which is its line's end if an LF follows.
        bool heldReturn{false};
    };
    Framing framing;
    size_t extensionBytes{0};
    // Whether the body, if it ends whole, is the announced length (curl ends the transfer short of
    // it with an error, and reads nothing past it).
    bool heldToLength() const { return announced && !decoding && !chunked; }
    // Asked once for the response being received, when its body is kept and known to reach
    // `largeFrom` bytes (its announced length held to, or what arrived): an ArrivingBody returned
    // is told of every piece from then on and ended with the transfer (the maker of the transfer
    // ends it whole; a transfer that goes without its end, cut short). The body is a mapping from
    // that piece on. Null: the body is read once whole.
    size_t largeFrom{static_cast<size_t>(-1)};
    std::function<std::shared_ptr<ArrivingBody>(const Transfer&)> onLargeBody;
    bool askedLarge{false};
    std::shared_ptr<ArrivingBody> arriving;
    // Asked before a piece of the body is taken: false leaves it for a later turn of the run loop
    // (the engine's budget of bytes per turn; unset: always taken). A piece that must be taken
    // (one curl decoded) is counted and never left. Bytes already read (chunk extensions) are
    // counted as taken, and false then says the turn is past its budget: the transfer has been
    // put among the paused, and curl is to be paused too.
    enum class Take { IfRoom, Must, Read };
    std::function<bool(size_t bytes, Take how)> turnBudget;
    // The pages of a large body's room made resident ahead of it: no more than the room past the
    // bytes that arrived (declared after `body`, so it stops before the room goes).
    std::shared_ptr<base::PagesAhead> pagesAhead;
    FILE* file{nullptr}; // downloads write here
    bool fileFailed{false};
    size_t received{0}; // body bytes of the response being received (kept or not)
    // The longest body read (decoded, as it arrives after any Content-Encoding, with the bytes of
    // its chunk extensions); set before start().
    size_t maxBytes{kMaxAnswerBytes};
    bool tooLarge{false}; // the body passed maxBytes: the transfer was ended

    // Progress of the upload or the download side, reported whenever the fraction moved by at
    // least 1 % (and at 1.0).
    enum class Side { None, Upload, Download };
    Side progressSide{Side::None};
    double lastFraction{-1};
    std::function<void(double)> onProgress;
    // Called once when the transfer ended (not when the engine stops); a body past maxBytes
    // ends it with CURLE_FILESIZE_EXCEEDED, a body in a transfer coding not offered with
    // CURLE_BAD_CONTENT_ENCODING, and the request's deadline passed between two hops with
    // CURLE_OPERATION_TIMEDOUT (status 0). It runs inside the engine's turn: it hands its results
    // on with RunLoop::post() rather than calling into the app, which may start or stop transfers.
    std::function<void(Transfer&, CURLcode)> onDone;
};

// What the engine does with the bytes of a response, callable without a connection
// (tests and the fuzzing harnesses feed them): one header line as curl hands it over ("HTTP/1.1 200
// OK", "Content-Type: ...", with or without its line end), and one piece of the body.
void readHeaderLine(Transfer& t, std::string_view line);
void readBody(Transfer& t, std::string_view data);

// The form and transfer clients' success rule (see HttpClient.h) applied to a received response:
// nothing when it is a success, with `answer` the parsed body (null for a blank one), else the kind
// of failure.
std::optional<ErrorKind> decodeAnswer(long status, const std::string& contentType, std::string_view body,
                                      bool allowFragments, base::Value& answer);
// The same for a list request: the lists at `paths` read straight into `lists` (see
// base::parseJsonLists), each left empty in `answer`; their records keep their texts in `body`
// when `keepsBody` keeps it alive, else a copy of them.
std::optional<ErrorKind> decodeAnswer(long status, const std::string& contentType, std::string_view body,
                                      bool allowFragments, base::Value& answer,
                                      const std::vector<base::ListPath>& paths,
                                      std::vector<base::RecordList>& lists,
                                      const std::shared_ptr<const void>& keepsBody = nullptr);

// Of JSON answers read as they arrived (see HttpClient.h): the bytes their reader had been handed
// while their transfer ran, in all, and of the one being read now (0: none is): how far reading
// kept up with the transfer, for those who check it.
size_t answerBytesReadWhileArriving();
size_t answerBeingReadWhileArriving();
// Whether large JSON answers are read as they arrive (so by default); otherwise each is read once
// it is whole, so that the two ways can be compared in one process.
void readAnswersAsTheyArrive(bool on);

class TransferEngine {
public:
    static TransferEngine& shared();

    // A new easy handle with the engine's common options: the shared cookie store, TLS
    // verification on with setting "caFile", time-out from "requestTimeout" (on real time), http/https
    // only, answers up to kMaxAnswerBytes. Call on the main thread (settings are read here).
    //
    // The time-out bounds the whole request, redirects included: each hop gets what is left of it,
    // and a redirect that comes after it ends the request as timed out. A response may use no
    // transfer coding but chunked (none other is offered, so none is decoded), and the cookies it
    // sets are kept within the store's bounds (see CookieStore).
    //
    // Redirects (301, 302, 303, 307, 308 with a Location) are followed by the engine, not by curl,
    // at most 10 in a row and only to https addresses; a redirect not followed ends the transfer
    // with its 3xx status. 303, and 301/302 after a POST, continue with a GET without the body (as
    // browsers do); 307/308 re-send the body, but only to the same origin (scheme, host and port).
    // The request's header fields go only to its own origin: to another one the request continues
    // without them. Cookies follow the cookie store's own domain rules.
    CURL* makeEasy(const std::string& url);
    // Starts the transfer on the main run loop (from another thread: on its next turn). False when
    // the engine has stopped.
    bool start(std::unique_ptr<Transfer> transfer);
    // Ends every transfer in flight without its onDone and refuses new ones.
    void stop();
    // Ends every transfer in flight without its onDone (closing its connection) and stays in use:
    // a test ends its app this way, so nothing of it reaches the next test of the same process.
    void abandonAll();
    // Runs `fn` on the loop's thread each time abandonAll() or stop() has ended the transfers in
    // flight: a client that holds transfers back (the image loader's pictures waiting for a slot)
    // drops them too.
    void whenAbandoned(std::function<void()> fn);
    // Counts abandonAll() and stop(): work begun for a transfer before one of them (an answer read
    // off the main thread) is dropped when this has changed meanwhile.
    uint64_t epoch() const { return epoch_.load(); }
    // Ends now, as their deadline would (onDone with CURLE_OPERATION_TIMEDOUT), the transfers in
    // flight whose current address has the path `path` (compared unescaped); returns how many.
    // For tests, which decide when a deadline passes instead of racing a short one against the
    // machine's speed.
    size_t timeOut(std::string_view path);
    // The memory response bodies hold: their room in all, and the room past the bytes that arrived
    // (see kBodyWindowBytes and kBodiesAheadBytes). A body handed over with its transfer's end
    // holds no room past the page its bytes end on.
    size_t bodyBytesHeld() const { return Body::heldInAll(); }
    size_t bodyBytesAhead() const { return Body::aheadInAll(); }

    ~TransferEngine();

private:
    TransferEngine();
    struct State;
    void add(std::unique_ptr<Transfer> transfer);
    // Lets curl act on `socket` (or on its timer) and ends the transfers that finished.
    void act(curl_socket_t socket, int events);
    // Counts `bytes` of `easy`'s body against this turn's budget; false (and `easy` paused until the
    // next turn) when they do not fit, unless they must be taken (see Transfer::turnBudget).
    bool takeFromTurn(CURL* easy, uint64_t serial, size_t bytes, Transfer::Take how);
    void resumePaused();
    void finishDone();
    std::unique_ptr<State> state_;
    std::atomic<uint64_t> epoch_{0};
};

} // namespace net::detail
