#include "TransferEngine.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <openssl/ssl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "CookieStore.h"
#include "CurlShare.h"
#include "base/Memory.h"
#include "base/RunLoop.h"
#include "base/Settings.h"

namespace net::detail {

namespace {

std::string lowerTrimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    std::string out(s.substr(b, e - b));
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Real time in seconds (the request's deadline runs on it whatever the app's clock).
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// From this size on the body's pages are made resident ahead of it off the main thread (see
// base::PagesAhead): an answer of megabytes is written on the main thread as it arrives, and each
// 4 kB page first touched there would be a fault of its own.
constexpr size_t kBodyPagesAheadFrom = size_t(1) << 20;
// The least room a body is given ahead of its bytes (while all bodies have room ahead to give).
constexpr size_t kBodyFirstRoom = size_t(16) << 10;

// Makes room in `t`'s body for `n` more bytes and, past them, as much again as has arrived, up to
// kBodyWindowBytes and within what all bodies hold ahead (kBodiesAheadBytes); never past the length
// a body that is not decoded announced, nor past the body's bound. A large body gets its room again
// before it runs out, so that its pages are made resident ahead of the writer. False when the
// system had no room to give.
bool makeRoom(Transfer& t, size_t n, bool map) {
    Body& body = t.body;
    const size_t needed = body.size() + n;
    const bool large = needed >= kBodyPagesAheadFrom;
    map = map && !body.mapped();
    if (!map && needed <= body.capacity() && (!large || body.capacity() - needed >= kBodyWindowBytes / 2))
        return true;
    const size_t mine = body.capacity() - body.size();
    const size_t all = Body::aheadInAll();
    const size_t others = all - std::min(all, mine);
    size_t ahead = std::min(std::max(needed, kBodyFirstRoom), kBodyWindowBytes);
    ahead = std::min(ahead, kBodiesAheadBytes - std::min(kBodiesAheadBytes, others));
    size_t room = needed + ahead;
    if (t.announced && !t.decoding) room = std::min(room, std::max(needed, *t.announced));
    room = std::min(room, std::max(needed, t.maxBytes));
    if (!map && room <= body.capacity()) return true;
    // The small block may move into a mapping: nothing may populate the old room any more.
    t.pagesAhead.reset();
    if (!body.reserve(room, t.maxBytes, map)) return false;
    if (body.capacity() - body.size() >= kBodyPagesAheadFrom)
        t.pagesAhead = base::PagesAhead::start(const_cast<char*>(body.data()) + body.size(),
                                               body.capacity() - body.size());
    return true;
}

// A reader is woken once kWakeBytes more have arrived: what arrived short of that is handed to it
// this long after it came at the latest, so that a reading never waits on bytes that are there for
// as long as the answer's source pauses (a server, or a network, that stalls mid-answer).
constexpr double kFlushSeconds = 0.01;

void flushSoon(const std::shared_ptr<ArrivingBody>& arriving) {
    if (arriving->flushAsked) return;
    arriving->flushAsked = true;
    base::RunLoop::main().afterRealTime(kFlushSeconds, [weak = std::weak_ptr<ArrivingBody>(arriving)] {
        if (auto a = weak.lock()) {
            a->flushAsked = false;
            a->text.flush();
        }
    });
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Delivered again when resumed; a piece curl decoded is taken at once. Bytes bound for pages
    // never written before weigh more (see kFreshBytesWeight).
    const size_t weight = n + t->body.freshIn(n) * (kFreshBytesWeight - 1);
    if (t->turnBudget && !t->turnBudget(weight, t->decoding ? Transfer::Take::Must : Transfer::Take::IfRoom))
        return CURL_WRITEFUNC_PAUSE;
    t->received += n;
    if (t->received + t->extensionBytes > t->maxBytes) {
        t->tooLarge = true;
        return 0; // ends the transfer; the engine reports it as too large
    }
    if (isRedirect(t->currentStatus)) return n; // a redirect's own page is never used
    if (t->file) {
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->fileFailed = true;
            return 0; // makes curl end the transfer with a write error
        }
        return n;
    }
    // A body that is to be read as it arrives is asked for once it is known to be large; it is a
    // mapping from then on (one that was announced large from its first byte), so that the reader
    // reads its bytes where they are written.
    bool large = false;
    if (t->onLargeBody && !t->askedLarge) {
        const size_t expected = std::max(t->received, t->heldToLength() ? *t->announced : 0);
        large = t->askedLarge = expected >= t->largeFrom;
    }
    // No memory for it: ends the transfer.
    if (!makeRoom(*t, n, large) || !t->body.append(data, n)) return 0;
    if (large) t->arriving = t->onLargeBody(*t);
    if (t->arriving) {
        t->arriving->text.arrived(t->body.size());
        flushSoon(t->arriving);
    }
    return n;
}

// The chunk-extension bytes among `n` bytes of a chunked body as they came on the wire.
size_t extensionBytesIn(Transfer::Framing& f, const char* p, size_t n) {
    using At = Transfer::Framing::At;
    const char* const end = p + n;
    size_t extension = 0;
    // A chunk's size line has ended: its data follows, or after the last chunk (size 0) the
    // trailer, which curl bounds itself.
    auto lineEnded = [&f] {
        f.at = f.size == 0 ? At::Trailer : At::Data;
        f.dataLeft = f.size;
        f.size = 0;
    };
    while (p < end) {
        switch (f.at) {
        case At::Size: {
            const char c = *p++;
            if (std::isxdigit(static_cast<unsigned char>(c))) {
                const uint64_t digit = uint64_t(std::isdigit(static_cast<unsigned char>(c))
                                                    ? c - '0'
                                                    : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
                f.size = f.size > (UINT64_MAX >> 4) ? UINT64_MAX : (f.size << 4) | digit;
            } else if (c == '\n') {
                lineEnded();
            } else if (c != '\r') {
                f.at = At::Extension;
                ++extension;
            }
            break;
        }
        case At::Extension: {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* stop = lf ? lf : end;
            if (stop > p) {
                if (f.heldReturn) ++extension; // a CR inside the extension, not its line's end
                f.heldReturn = stop[-1] == '\r';
                extension += size_t(stop - p) - (f.heldReturn ? 1 : 0);
            }
            p = stop;
            if (lf) {
                f.heldReturn = false;
                ++p;
                lineEnded();
            }
            break;
        }
        case At::Data: {
            const uint64_t take = std::min<uint64_t>(f.dataLeft, uint64_t(end - p));
            p += take;
            f.dataLeft -= take;
            if (f.dataLeft == 0) f.at = At::LineEnd;
            break;
        }
        case At::LineEnd: {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            p = lf ? lf + 1 : end;
            if (lf) f.at = At::Size;
            break;
        }
        case At::Trailer:
            p = end;
            break;
        }
    }
    return extension;
}

// curl's trace of a transfer (on for every transfer, and nothing of it kept): of the body's bytes
// as they came, before curl took a chunked body's framing off, the chunk extensions are counted
// against the turn's budget and the body's bound. A body past its bound this way ends the transfer
// at curl's next progress report (onProgress), as no piece of it may have come to refuse.
int onTrace(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (type != CURLINFO_DATA_IN || !t || !t->chunked || t->tooLarge) return 0;
    const size_t extension = extensionBytesIn(t->framing, data, size);
    if (extension == 0) return 0;
    t->extensionBytes += extension;
    if (t->received + t->extensionBytes > t->maxBytes) t->tooLarge = true;
    // Past the turn's budget curl stops reading until the next turn, as it does for a body's bytes
    // (a size line's extension gives it no piece to leave for later).
    if (t->turnBudget && !t->turnBudget(extension, Transfer::Take::Read))
        curl_easy_pause(t->easy, CURLPAUSE_RECV);
    return 0;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        // A new response (after a redirect or an interim 1xx): forget the previous one's fields.
        t->contentType.clear();
        t->disposition.clear();
        t->received = 0;
        t->announced.reset();
        t->decoding = false;
        t->chunked = false;
        t->framing = {};
        t->extensionBytes = 0;
        t->askedLarge = false;
        size_t space = line.find(' ');
        t->currentStatus =
            space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
        return n;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string name = lowerTrimmed(line.substr(0, colon));
    std::string_view value = line.substr(colon + 1);
    if (name == "content-type") {
        std::string v = lowerTrimmed(value);
        t->contentType = lowerTrimmed(v.substr(0, v.find(';')));
    } else if (name == "content-length") {
        // The body's room grows with what arrives, never past the announced length (nor its bound).
        if (!t->file && !isRedirect(t->currentStatus)) {
            const std::string digits = lowerTrimmed(value);
            char* end = nullptr;
            const unsigned long long length = std::strtoull(digits.c_str(), &end, 10);
            if (!digits.empty() && std::isdigit(static_cast<unsigned char>(digits[0])) && end && *end == '\0')
                t->announced = size_t(std::min<unsigned long long>(length, t->maxBytes));
        }
    } else if (name == "content-encoding") {
        // curl decodes a coding the request offered; a coding named but not offered stays as it is.
        const std::string coding = lowerTrimmed(value);
        t->decoding = t->offersCodings && !coding.empty() && coding != "identity";
    } else if (name == "set-cookie") {
        t->setsCookies = true;
    } else if (name == "transfer-encoding") {
        // Only chunked is read: the request offers no other coding (it sends no TE field), and
        // curl would otherwise inflate a gzip body here, on the main thread, up to the answer's
        // limit. The transfer ends before any of the body is decoded.
        std::string_view codings = value;
        while (!codings.empty()) {
            const size_t comma = codings.find(',');
            const std::string coding = lowerTrimmed(codings.substr(0, comma));
            if (!coding.empty() && coding != "chunked") {
                t->unofferedCoding = true;
                return 0;
            }
            if (coding == "chunked") t->chunked = true;
            codings = comma == std::string_view::npos ? std::string_view() : codings.substr(comma + 1);
        }
    } else if (name == "content-disposition") {
        size_t b = 0, e = value.size();
        while (b < e && std::isspace(static_cast<unsigned char>(value[b])))
            ++b;
        while (e > b && std::isspace(static_cast<unsigned char>(value[e - 1])))
            --e;
        t->disposition = std::string(value.substr(b, e - b));
    }
    return n;
}

int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    // Past its bound by the bytes of chunk extensions (onTrace): ended, as too large.
    if (t->tooLarge) return 1;
    if (isRedirect(t->currentStatus)) return 0;
    curl_off_t total = 0, now = 0;
    if (t->progressSide == Transfer::Side::Upload) {
        total = ultotal;
        now = ulnow;
    } else if (t->progressSide == Transfer::Side::Download) {
        total = dltotal;
        now = dlnow;
    }
    if (total <= 0 || !t->onProgress) return 0;
    double fraction = std::min(1.0, static_cast<double>(now) / static_cast<double>(total));
    if (fraction - t->lastFraction >= 0.01 || (fraction >= 1.0 && t->lastFraction < 1.0)) {
        t->lastFraction = fraction;
        t->onProgress(fraction);
    }
    return 0;
}

// Scheme, host and port of an address ("" parts when it cannot be read).
struct Origin {
    std::string scheme, host, port;
    bool operator==(const Origin&) const = default;
};

Origin originOf(const char* url) {
    Origin o;
    if (!url) return o;
    std::unique_ptr<CURLU, void (*)(CURLU*)> u(curl_url(), curl_url_cleanup);
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url, 0) != CURLUE_OK) return o;
    auto part = [&](CURLUPart which, unsigned flags) {
        char* value = nullptr;
        std::string out;
        if (curl_url_get(u.get(), which, &value, flags) == CURLUE_OK && value) out = value;
        curl_free(value);
        return lowerTrimmed(out);
    };
    o.scheme = part(CURLUPART_SCHEME, 0);
    o.host = part(CURLUPART_HOST, 0);
    o.port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    return o;
}

// Notes whether the request of the hop that just ended went out (libcurl counts the bytes of the
// requests it issued).
void noteRequestSent(Transfer& t) {
    long size = 0;
    if (curl_easy_getinfo(t.easy, CURLINFO_REQUEST_SIZE, &size) == CURLE_OK && size > 0) t.requestSent = true;
}

enum class Redirect { NotFollowed, Followed, PastDeadline };

// Points a finished transfer at the address its redirect names, when the redirect may be followed
// (see makeEasy), with what is left of the request's time; NotFollowed leaves the response as it
// is, PastDeadline says the request's time ran out before the next hop.
Redirect prepareRedirect(Transfer& t) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (!isRedirect(status) || t.redirectsLeft <= 0) return Redirect::NotFollowed;
    char* location = nullptr;
    char* current = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &current);
    if (!location) return Redirect::NotFollowed;
    const Origin to = originOf(location);
    // Never from https down to plain http, and never to anything else.
    if (to.scheme != "https" || to.host.empty()) return Redirect::NotFollowed;
    const bool sameOrigin = to == originOf(current);
    const bool keepsBody = t.sendsBody && (status == 307 || status == 308);
    // A form or an upload is never re-sent to another origin.
    if (keepsBody && !sameOrigin) return Redirect::NotFollowed;
    // The next hop gets what is left of the request's time, not a time-out of its own: a chain of
    // slow hops ends at the request's deadline.
    const double left = t.deadline - steadySeconds();
    if (left <= 0) return Redirect::PastDeadline;
    curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(std::ceil(left * 1000))));

    const std::string next = location; // owned by the handle; copied before the URL changes
    curl_easy_setopt(t.easy, CURLOPT_URL, next.c_str());
    if (t.sendsBody && !keepsBody) {
        curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
        t.sendsBody = false;
        curl_slist* rest = t.headersWithoutBody;
        t.headersWithoutBody = nullptr;
        if (t.headers) curl_slist_free_all(t.headers);
        t.headers = rest;
        curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);
    }
    if (!sameOrigin) {
        // The token, the device id and every other field of the request stay with its origin.
        curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, nullptr);
        if (t.headers) curl_slist_free_all(t.headers);
        if (t.headersWithoutBody) curl_slist_free_all(t.headersWithoutBody);
        t.headers = t.headersWithoutBody = nullptr;
    }
    --t.redirectsLeft;
    t.status = 0;
    t.currentStatus = 0;
    t.received = 0;
    t.pagesAhead.reset();
    t.body.clear();
    t.announced.reset();
    t.decoding = false;
    t.contentType.clear();
    t.disposition.clear();
    return Redirect::Followed;
}

} // namespace

namespace {

// What every body holds (see Body::heldInAll and Body::aheadInAll). Bodies are filled on the loop's
// thread; one handed over may go on another.
std::atomic<size_t> bodiesHeld{0};
std::atomic<size_t> bodiesAhead{0};

// `bytes` in whole pages.
size_t pagesFor(size_t bytes) {
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// The mapping of the last mapped body let go, with the pages at its start that were written, kept
// for the next body to be written into where they stand: the first write to a page of a fresh
// mapping costs far more than copying its bytes (a fault, and the system's page tables filled in),
// and the main thread would pay it again for every large answer as it copies the bytes in. Pages
// moved to another address cost nearly as much again, so the next body takes the mapping as it is.
// At most kKeptRoomBytes written; of two, the one with fewer written pages goes. Bodies go on any
// thread (one handed over goes where its reader lets go of it); never destroyed, since one may go
// while the process exits.
struct KeptRoom {
    std::mutex mutex;
    char* data{nullptr};
    size_t span{0};
    size_t written{0};
};

KeptRoom& keptRoom() {
    static auto* kept = new KeptRoom;
    return *kept;
}

// Gives back the pages of [from, to) of a mapping at `data`, keeping the address space (as yet
// unbacked, unwritable) for its body.
void givePagesBack(char* data, size_t from, size_t to) {
    if (from < to &&
        mmap(data + from, to - from, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
        madvise(data + from, to - from, MADV_DONTNEED);
}

// Lets go of a body's mapping of `span` bytes at `data` whose first `written` bytes' pages were
// written: it is kept for the next body, with the first of those pages (up to kKeptRoomBytes),
// unless one with more written pages is kept already; the rest goes back to the system.
void letGoOfMapping(char* data, size_t span, size_t written) {
    written = std::min({pagesFor(written), kKeptRoomBytes, span});
    if (written > 0) {
        givePagesBack(data, written, span);
        KeptRoom& kept = keptRoom();
        std::lock_guard lock(kept.mutex);
        if (kept.written <= written) {
            std::swap(kept.data, data);
            std::swap(kept.span, span);
            std::swap(kept.written, written);
        }
    }
    if (data) munmap(data, span);
}

struct Kept {
    char* data{nullptr};
    size_t span{0};
    size_t written{0};
};

// The kept mapping, if there is one of `span` bytes (a body's bound is its address space).
Kept takeKeptRoom(size_t span) {
    KeptRoom& kept = keptRoom();
    std::lock_guard lock(kept.mutex);
    if (!kept.data || kept.span != span) return {};
    Kept out{kept.data, kept.span, kept.written};
    kept.data = nullptr;
    kept.span = kept.written = 0;
    return out;
}

} // namespace

Body::Body(Body&& other) noexcept
    : data_{other.data_}, size_{other.size_}, capacity_{other.capacity_}, mapped_{other.mapped_},
      written_{other.written_} {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = other.mapped_ = other.written_ = 0;
}

Body& Body::operator=(Body&& other) noexcept {
    if (this != &other) {
        clear();
        data_ = other.data_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        mapped_ = other.mapped_;
        written_ = other.written_;
        other.data_ = nullptr;
        other.size_ = other.capacity_ = other.mapped_ = other.written_ = 0;
    }
    return *this;
}

Body::~Body() {
    clear();
}

bool Body::reserve(size_t bytes, size_t most, bool map) {
    if (bytes <= capacity_ && (mapped_ || !map)) return true;
    bytes = std::max(bytes, capacity_);
    size_t room = bytes;
    if (!mapped_ && bytes < kMappedFrom && !map) {
        void* grown = std::realloc(data_, bytes);
        if (!grown) return false;
        data_ = static_cast<char*>(grown);
    } else {
        room = pagesFor(bytes);
        if (!mapped_) {
            // The address space of the most the body may hold, none of it backed until written:
            // the mapping a body before left, its written pages where the room begins, or a new one.
            const size_t span = pagesFor(std::max(most, bytes));
            const Kept kept = takeKeptRoom(span);
            const size_t written = kept.written;
            void* map = kept.data;
            if (!map &&
                (map = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) == MAP_FAILED)
                return false;
            if (room > written &&
                mprotect(static_cast<char*>(map) + written, room - written, PROT_READ | PROT_WRITE) != 0) {
                letGoOfMapping(static_cast<char*>(map), span, written);
                return false;
            }
            if (size_) std::memcpy(map, data_, size_);
            std::free(data_);
            data_ = static_cast<char*>(map);
            mapped_ = span;
            written_ = std::max(written, size_);
        } else if (room > mapped_ ||
                   mprotect(data_ + capacity_, room - capacity_, PROT_READ | PROT_WRITE) != 0) {
            return false;
        }
    }
    bodiesHeld += room - capacity_;
    bodiesAhead += room - capacity_;
    capacity_ = room;
    return true;
}

bool Body::append(const char* bytes, size_t n) {
    if (n > capacity_ - size_) return false;
    if (n == 0) return true;
    std::memcpy(data_ + size_, bytes, n);
    size_ += n;
    written_ = std::max(written_, size_);
    bodiesAhead -= n;
    return true;
}

void Body::shrinkToFit() {
    if (size_ == 0) return clear();
    size_t keep = size_;
    if (mapped_) {
        keep = pagesFor(size_);
        // Written pages past the bytes (a room kept from a larger body before) stay for the body
        // that takes this mapping next; the address space stays this body's.
        written_ = std::max(keep, std::min(pagesFor(written_), kKeptRoomBytes));
        givePagesBack(data_, written_, mapped_);
    } else if (capacity_ > size_) {
        void* shrunk = std::realloc(data_, size_);
        if (!shrunk) return;
        data_ = static_cast<char*>(shrunk);
    }
    bodiesHeld -= capacity_ - keep;
    bodiesAhead -= capacity_ - keep;
    capacity_ = keep;
}

void Body::clear() {
    if (mapped_)
        letGoOfMapping(data_, mapped_, written_);
    else
        std::free(data_);
    bodiesHeld -= capacity_;
    bodiesAhead -= capacity_ - size_;
    data_ = nullptr;
    size_ = capacity_ = mapped_ = written_ = 0;
}

size_t Body::heldInAll() {
    return bodiesHeld.load();
}

size_t Body::aheadInAll() {
    return bodiesAhead.load();
}

Transfer::Transfer() = default;

Transfer::~Transfer() {
    // A body still read as it arrives goes to its reader, which lets go of it: the transfer ended
    // without its end told (abandoned, or the engine stopped), so the text was cut short.
    if (arriving) {
        pagesAhead.reset();
        arriving->body = std::move(body);
        arriving->text.end(false);
    }
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
    if (headersWithoutBody) curl_slist_free_all(headersWithoutBody);
    if (mime) curl_mime_free(mime);
    if (file) std::fclose(file);
}

struct TransferEngine::State {
    CURLM* multi{nullptr};
    bool stopped{false};
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    std::set<curl_socket_t> watched;              // sockets the run loop watches for curl
    uint64_t timer{0};                            // curl's timer on the run loop (0: none)
    std::vector<std::function<void()>> abandoned; // told when the transfers in flight are dropped
    // The turn of the run loop the budget counts for, and the body bytes taken in it.
    uint64_t budgetTurn{0};
    size_t bytesThisTurn{0};
    // Transfers paused for the turn's budget, by their serial (a handle's address may be taken by a
    // new one once its transfer has ended), resumed at the start of the next turn; whether that
    // resumption is asked for; those that ended as they were resumed (with what ended them).
    std::map<uint64_t, CURL*> paused;
    bool resumeAsked{false};
    std::vector<std::pair<CURL*, CURLcode>> endedOnResume;
    uint64_t lastSerial{0};

    // A transfer that ended is resumed no more.
    void ended(const Transfer& t) { paused.erase(t.serial); }
};

TransferEngine& TransferEngine::shared() {
    // Destroyed at exit, which ends the transfers in flight.
    static TransferEngine engine;
    return engine;
}

TransferEngine::TransferEngine() : state_{std::make_unique<State>()} {
    // The share first, so that it (and curl's global state) outlives the engine.
    curlShare();
    // The main run loop is never destroyed; touching it here keeps the order of start-up plain.
    base::RunLoop::main();

    CURLM* multi = state_->multi = curl_multi_init();
    // curl names the sockets to watch and the one time-out it needs; the run loop does the waiting.
    // Both callbacks only record: curl is acted on later, from the loop, never from inside them.
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(
        multi, CURLMOPT_SOCKETFUNCTION, +[](CURL*, curl_socket_t socket, int what, void* user, void*) -> int {
            auto* engine = static_cast<TransferEngine*>(user);
            auto& loop = base::RunLoop::main();
            if (what == CURL_POLL_REMOVE) {
                loop.unwatch(socket);
                engine->state_->watched.erase(socket);
                return 0;
            }
            unsigned events = ((what & CURL_POLL_IN) ? base::RunLoop::IoReadable : 0) |
                              ((what & CURL_POLL_OUT) ? base::RunLoop::IoWritable : 0);
            loop.watch(socket, events, [engine](int fd, unsigned seen) {
                int mask = ((seen & base::RunLoop::IoReadable) ? CURL_CSELECT_IN : 0) |
                           ((seen & base::RunLoop::IoWritable) ? CURL_CSELECT_OUT : 0) |
                           ((seen & base::RunLoop::IoFailed) ? CURL_CSELECT_ERR : 0);
                engine->act(fd, mask);
            });
            engine->state_->watched.insert(socket);
            return 0;
        });
    curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    curl_multi_setopt(
        multi, CURLMOPT_TIMERFUNCTION, +[](CURLM*, long timeoutMs, void* user) -> int {
            auto* engine = static_cast<TransferEngine*>(user);
            auto& loop = base::RunLoop::main();
            if (engine->state_->timer) loop.cancel(engine->state_->timer);
            engine->state_->timer = 0;
            if (timeoutMs >= 0) {
                engine->state_->timer = loop.afterRealTime(static_cast<double>(timeoutMs) / 1000.0, [engine] {
                    engine->state_->timer = 0;
                    engine->act(CURL_SOCKET_TIMEOUT, 0);
                });
            }
            return 0;
        });
}

TransferEngine::~TransferEngine() {
    stop();
}

CURL* TransferEngine::makeEasy(const std::string& url) {
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_SHARE, curlShare());
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, ""); // cookie engine on, nothing read from disk
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are the engine's (finishDone()), so that each hop is checked before anything is sent.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // An announced length past the limit is refused before any of the body is read; onBody counts
    // the rest (no length, chunked, compressed).
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
    std::string caFile = base::Settings::shared().string("caFile");
    if (!caFile.empty()) {
        // The named file alone is trusted, without the system's folder of CAs beside it. That also
        // lets curl read and parse the file once for all the engine's connections rather than on
        // each new one's handshake (it keeps a store made from a file alone, per file name).
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(requestTimeout() * 1000));
    // A connection keeps its TLS record buffers while it lives: with them given back after every
    // record (as curl has it), each 16 kB of an answer would cost the main thread a block taken and
    // freed, under the allocator lock that a reader thread building the answer's records takes too.
    curl_easy_setopt(
        easy, CURLOPT_SSL_CTX_FUNCTION, +[](CURL*, void* ctx, void*) -> CURLcode {
            SSL_CTX_clear_mode(static_cast<SSL_CTX*>(ctx), SSL_MODE_RELEASE_BUFFERS);
            return CURLE_OK;
        });
    return easy;
}

bool TransferEngine::start(std::unique_ptr<Transfer> transfer) {
    if (state_->stopped) return false;
    Transfer* t = transfer.get();
    // An announced length past the transfer's own limit is refused before any of the body is read.
    if (t->maxBytes < kMaxAnswerBytes)
        curl_easy_setopt(t->easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBytes));
    curl_easy_setopt(t->easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(t->easy, CURLOPT_WRITEDATA, t);
    t->serial = ++state_->lastSerial;
    t->turnBudget = [this, easy = t->easy, serial = t->serial](size_t bytes, Transfer::Take how) {
        return takeFromTurn(easy, serial, bytes, how);
    };
    curl_easy_setopt(t->easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(t->easy, CURLOPT_HEADERDATA, t);
    curl_easy_setopt(t->easy, CURLOPT_DEBUGFUNCTION, onTrace);
    curl_easy_setopt(t->easy, CURLOPT_DEBUGDATA, t);
    curl_easy_setopt(t->easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(t->easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(t->easy, CURLOPT_XFERINFODATA, t);
    curl_easy_setopt(t->easy, CURLOPT_NOPROGRESS, 0L);
    auto& loop = base::RunLoop::main();
    if (!loop.isLoopThread()) {
        // curl's handles are the loop's alone.
        loop.post([this, raw = transfer.release()] { add(std::unique_ptr<Transfer>(raw)); });
        return true;
    }
    add(std::move(transfer));
    return true;
}

void TransferEngine::add(std::unique_ptr<Transfer> transfer) {
    if (state_->stopped) return;
    CURL* easy = transfer->easy;
    // The whole request's deadline, counted as curl counts the first hop's time-out.
    transfer->deadline = steadySeconds() + requestTimeout();
    state_->running.emplace(easy, std::move(transfer));
    // curl answers with a time-out of 0 through its timer: the transfer begins on the loop's next turn.
    curl_multi_add_handle(state_->multi, easy);
}

bool TransferEngine::takeFromTurn(CURL* easy, uint64_t serial, size_t bytes, Transfer::Take how) {
    State& s = *state_;
    auto& loop = base::RunLoop::main();
    if (s.budgetTurn != loop.ioTurn()) {
        s.budgetTurn = loop.ioTurn();
        s.bytesThisTurn = 0;
    }
    auto pause = [&] {
        if (!s.resumeAsked) loop.onNextIoTurn([this] { resumePaused(); });
        s.resumeAsked = true;
        s.paused.emplace(serial, easy);
        return false;
    };
    // The first piece of a turn is always taken, however large: each turn gets on.
    if (how == Transfer::Take::IfRoom && s.bytesThisTurn > 0 && s.bytesThisTurn + bytes > kBodyBytesPerTurn)
        return pause();
    s.bytesThisTurn += bytes;
    if (how == Transfer::Take::Read && s.bytesThisTurn > kBodyBytesPerTurn) return pause();
    return true;
}

void TransferEngine::resumePaused() {
    State& s = *state_;
    s.resumeAsked = false;
    std::map<uint64_t, CURL*> paused;
    paused.swap(s.paused);
    for (auto [serial, easy] : paused) {
        if (s.stopped) return;
        // Only a transfer still under way (an ended one left the list as it ended).
        auto it = s.running.find(easy);
        if (it == s.running.end() || it->second->serial != serial) continue;
        // Resuming hands curl's held pieces to the body at once; one that ends the transfer (past
        // the body's bound) ends it here, for curl reports no end of it then and it would wait
        // for its deadline.
        if (const CURLcode rc = curl_easy_pause(easy, CURLPAUSE_CONT); rc != CURLE_OK)
            s.endedOnResume.emplace_back(easy, rc);
    }
    finishDone();
}

void TransferEngine::act(curl_socket_t socket, int events) {
    if (state_->stopped) return;
    int active = 0;
    curl_multi_socket_action(state_->multi, socket, events, &active);
    finishDone();
}

void TransferEngine::finishDone() {
    State& s = *state_;
    // What curl reports ended, then what ended on being resumed (curl reports no end for those).
    std::vector<std::pair<CURL*, CURLcode>> ends;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &left))
        if (msg->msg == CURLMSG_DONE) ends.emplace_back(msg->easy_handle, msg->data.result);
    ends.insert(ends.end(), s.endedOnResume.begin(), s.endedOnResume.end());
    s.endedOnResume.clear();
    for (auto [easy, rc] : ends) {
        curl_multi_remove_handle(s.multi, easy);
        auto it = s.running.find(easy);
        if (it == s.running.end()) continue;
        noteRequestSent(*it->second);
        // Cookies the response set are kept within the store's bounds before the next hop or the
        // answer's handler sees them.
        if (it->second->setsCookies) {
            it->second->setsCookies = false;
            CookieStore::shared().keepWithinBounds();
        }
        const Redirect redirect = rc == CURLE_OK ? prepareRedirect(*it->second) : Redirect::NotFollowed;
        if (redirect == Redirect::Followed) {
            curl_multi_add_handle(s.multi, easy);
            continue;
        }
        std::unique_ptr<Transfer> t = std::move(it->second);
        s.running.erase(it);
        s.ended(*t);
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t->status);
        if (t->tooLarge) rc = CURLE_FILESIZE_EXCEEDED;
        if (t->unofferedCoding) rc = CURLE_BAD_CONTENT_ENCODING;
        if (redirect == Redirect::PastDeadline) {
            rc = CURLE_OPERATION_TIMEDOUT;
            t->status = 0;
        }
        if (t->file) {
            std::fclose(t->file);
            t->file = nullptr;
        }
        // The body is whole: it is the handler's from here on, without room past its bytes.
        t->pagesAhead.reset();
        t->body.shrinkToFit();
        if (t->onDone) t->onDone(*t, rc);
    }
}

size_t TransferEngine::timeOut(std::string_view path) {
    State& s = *state_;
    if (s.stopped) return 0;
    auto pathOf = [](const char* url) {
        std::string out;
        std::unique_ptr<CURLU, void (*)(CURLU*)> u(curl_url(), curl_url_cleanup);
        char* part = nullptr;
        if (url && u && curl_url_set(u.get(), CURLUPART_URL, url, 0) == CURLUE_OK &&
            curl_url_get(u.get(), CURLUPART_PATH, &part, CURLU_URLDECODE) == CURLUE_OK && part)
            out = part;
        curl_free(part);
        return out;
    };
    std::vector<std::unique_ptr<Transfer>> ended;
    for (auto it = s.running.begin(); it != s.running.end();) {
        char* url = nullptr;
        curl_easy_getinfo(it->first, CURLINFO_EFFECTIVE_URL, &url);
        if (pathOf(url) == path) {
            curl_multi_remove_handle(s.multi, it->first);
            s.ended(*it->second);
            ended.push_back(std::move(it->second));
            it = s.running.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& t : ended) {
        noteRequestSent(*t);
        t->status = 0;
        t->pagesAhead.reset();
        t->body.shrinkToFit();
        if (t->file) {
            std::fclose(t->file);
            t->file = nullptr;
        }
        if (t->onDone) t->onDone(*t, CURLE_OPERATION_TIMEDOUT);
    }
    return ended.size();
}

void TransferEngine::abandonAll() {
    State& s = *state_;
    ++epoch_;
    if (s.stopped) return;
    // Taken out first: a transfer's destruction may run code that starts another one.
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    running.swap(s.running);
    s.paused.clear();
    s.endedOnResume.clear();
    for (auto& [easy, t] : running)
        curl_multi_remove_handle(s.multi, easy);
    running.clear();
    for (const auto& fn : s.abandoned)
        fn();
}

void TransferEngine::whenAbandoned(std::function<void()> fn) {
    state_->abandoned.push_back(std::move(fn));
}

void TransferEngine::stop() {
    State& s = *state_;
    ++epoch_;
    if (s.stopped) return;
    s.stopped = true;
    s.paused.clear();
    s.endedOnResume.clear();
    for (auto& [easy, t] : s.running)
        curl_multi_remove_handle(s.multi, easy);
    s.running.clear();
    curl_multi_cleanup(s.multi);
    s.multi = nullptr;
    auto& loop = base::RunLoop::main();
    if (s.timer) loop.cancel(s.timer);
    s.timer = 0;
    // Whatever curl did not take back itself: its sockets are closed now.
    for (curl_socket_t socket : s.watched)
        loop.unwatch(socket);
    s.watched.clear();
    for (const auto& fn : s.abandoned)
        fn();
}

void readHeaderLine(Transfer& t, std::string_view line) {
    std::string copy(line);
    onHeader(copy.data(), 1, copy.size(), &t);
}

void readBody(Transfer& t, std::string_view data) {
    std::string copy(data);
    onBody(copy.data(), 1, copy.size(), &t);
}

} // namespace net::detail

namespace net {

double requestTimeout() {
    const double timeout = base::Settings::shared().number("requestTimeout", 60);
    return timeout > 0 ? timeout : 60;
}

} // namespace net
