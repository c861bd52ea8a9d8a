#pragma once
// The local stand-in of the operator's HTTPS service: every endpoint the client calls, its web
// pages and images, with state in memory seeded from demo data. Runs on its own threads; tests
// start it in-process on port 0, read the requests it received and inject faults per path.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Api.h"
#include "ConnectionGate.h"
#include "RequestParsing.h"

namespace service {

struct Options {
    std::string host = "127.0.0.1";
    int port = 0; // 0 = any free port
    std::string certFile;
    std::string keyFile;
    std::string dataDir;   // demo data (users.json, products.json, transfers.json, site.json)
    std::string webDir;    // pages.json, pages/, images/
    std::string desKey;    // the "desKey" setting when empty
    std::string fixedCode; // "" = a new random code per request
    // Where SMS and e-mail codes are shown; unset = standard output.
    std::function<void(const std::string&)> console;
    // Off: every answer closes its connection, so stop() never waits for idle kept-alive
    // connections to time out (tests start and stop a service per case).
    bool keepAlive = true;
    // Whether requests() keeps what arrived (tests read it; the running service keeps nothing).
    // The oldest requests go once those kept hold more than `recordLimitBytes` of forms and files.
    bool recordRequests = false;
    size_t recordLimitBytes = 64u << 20;
    // A request must arrive in full within this many seconds of its connection being accepted
    // (on a kept-alive connection, within five seconds more of the previous answer); a slower
    // client is cut off. Until its request has arrived a connection holds no worker (see
    // ConnectionGate), so clients that connect and wait, or send a byte now and then, cannot hold
    // the service up.
    double requestTimeoutSeconds = 10;
    // A session unused this long ends. `clock` is what sessions age by (unset: the steady clock).
    double sessionIdleSeconds = 1800;
    std::function<std::chrono::steady_clock::time_point()> clock;
    // An SMS or e-mail code is good for this long and for `codeTries` wrong tries; after
    // `passwordTries` wrong passwords in a row an account's login (or pay password) is refused for
    // `lockSeconds`. Codes, sessions and locks all age by `clock`.
    double codeLifetimeSeconds = 300;
    int codeTries = 5;
    // Codes per phone number or e-mail address and hour: how many may be sent, and how many wrong
    // tries all of them allow together (see Api::Options).
    int codesPerHour = 5;
    int codeGuessesPerHour = 10;
    // Codes per client address and hour, to all numbers and e-mail addresses together.
    int codesPerAddressPerHour = 100;
    int passwordTries = 5;
    double lockSeconds = 900;
    // Seconds every answer waits before it is made (0: none), so that a client's requests stay
    // in flight for a while, as over a slow network.
    double answerDelaySeconds = 0;
    // Requests answered at once (0: the service's own number). Tests that start a service per case
    // ask for a few: each worker is a thread started and ended with the service.
    size_t workers = 0;
    // The demo data already loaded and prepared: start() copies it instead of reading `dataDir`
    // again, so many services started in one process share one reading of the files. Times in it
    // are those of its loading, as a service started then would show them.
    std::shared_ptr<const Store> seed;
};

// The folders of the project's own demo data and web pages.
std::string defaultDataDir();
std::string defaultWebDir();

// A request as the service received it.
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> headers;
    std::map<std::string, std::string> form;
    std::vector<UploadedFile> files;

    // A header field (case-insensitive name) or a form field; "" when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    std::string field(const std::string& name) const;
};

// A fault injected for one path; applied instead of the normal answer, except that a fault which
// only delays (delay()) holds the normal answer back by its delay.
struct Fault {
    int status = 0;          // HTTP status (0: 200 with the body below or the normal answer)
    double delaySeconds = 0; // waited before answering
    std::optional<std::string> body;
    std::string contentType = "application/json";
    bool dropConnection = false; // headers go out, then the connection is closed mid-body
    // The endpoint runs as usual (what it does stands), then its answer is lost: the headers go out
    // and the connection is closed mid-body, as if the network went after the service acted.
    bool loseAnswer = false;
    // The endpoint runs as usual (what it does stands), then the connection closes before any byte
    // of the answer, whether or not it was kept alive: as a server restarting, or a proxy closing a
    // connection it took for idle, at that moment.
    bool closeBeforeAnswer = false;
    std::string location; // sent as the Location field (a redirect)
    int times = -1;       // requests it applies to; -1 = until cleared
    // Runs on the serving thread before the request is handled, after any delay: a test blocks in it
    // to hold a request back until it lets it go (no lock of the service is held meanwhile).
    std::function<void()> hold;
    // An endpoint's own answer, changed on its way out (the endpoint runs as usual).
    std::function<Value(const Value& answer)> rewrite;
    // Called (on the service's worker thread) when a request this fault applies to has arrived,
    // before any delay: a test can act on the request being in flight rather than guess a time.
    std::function<void()> arrived;

    static Fault withStatus(int status);
    static Fault delay(double seconds); // the real answer, that much later (or at stop(), sooner)
    static Fault malformedBody();       // "{"code":"0","result":{" — not JSON
    static Fault wronglyTypedBody();    // JSON whose fields have the wrong types
    static Fault withBody(std::string body, std::string contentType = "application/json");
    static Fault droppedConnection();
    static Fault answerLostAfterEffect();
    static Fault closedBeforeAnswer();
    static Fault rewritten(std::function<Value(const Value& answer)> rewrite);
    // A redirect to `url` (301, 302, 303, 307 or 308) with an empty body.
    static Fault redirectTo(std::string url, int status = 302);
};

class Service {
public:
    explicit Service(Options options);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Loads the data, binds and starts serving; false with a readable `error` otherwise.
    bool start(std::string& error);
    void stop();
    int port() const;
    // "https://127.0.0.1:PORT".
    std::string baseUrl() const;

    // What the connection gate has done so far (connections accepted, cut, refused, workers busy).
    ConnectionGate::Stats connectionStats() const;

    // The requests kept (Options::recordRequests), oldest first.
    std::vector<ReceivedRequest> requests() const;
    std::vector<ReceivedRequest> requests(const std::string& path) const;
    void clearRequests();

    void setFault(const std::string& path, Fault fault);
    void clearFault(const std::string& path);
    void clearFaults();

    // The last code sent to a phone number or e-mail address ("" when none).
    std::string lastCode(const std::string& target);
    // Runs `fn` with the state locked (tests read or arrange the store through it).
    void withApi(const std::function<void(Api&)>& fn);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace service
