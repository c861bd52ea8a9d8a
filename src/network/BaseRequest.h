#pragma once
// The request layer: one form-encoded request to the operator's service with the fixed header
// fields, and the multipart photo upload and file download. Base class of the endpoint classes,
// whose wrappers are the only senders; an endpoint object keeps no state besides the intent it
// sends for, and need not outlive its requests (the completion blocks hold what the answer needs).
// Main thread only.
//
// Every answer belongs to what sent it:
//   - the session: a request sent with a session (one was stored) notes the session's epoch
//     (UserManager::sessionEpoch). An answer that comes after that session ended (a logout, any
//     login, a 401 that ended it) is dropped whole: no success block, no "NotificationNeedLogin";
//     the intent is told and the failure block gets (kAnswerDropped, "") — a failure that shows
//     nothing. A request sent without a session is nobody's: no login, logout or 401 drops its
//     answer (the home page asked before a login still shows); so is one for what the service
//     answers everyone alike, sent with a session or not (answeredAlikeForEveryone).
//   - the load (base::NewestAsk, given at construction as a ticket): an answer that comes after a
//     newer ask of the same load is dropped whole, no block at all running: the newer ask's own
//     answer ends what the load began (its strip, its overlay).
//   - the intent (RequestIntent, given at construction): a request that left and got no complete
//     answer has an unknown outcome (net::outcomeUnknown). An intent that takes unknown outcomes
//     is told so instead of the blocks; for any other request it is an ordinary failure.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RequestIntent.h"
#include "base/NewestAsk.h"
#include "base/Value.h"
#include "net/HttpClient.h"

class BaseRequest {
public:
    // The frame's handlers: (parsed answer — any JSON value, null for an empty body —, HTTP status)
    // and (the transfer's error, or none when nothing was sent; code; message).
    // The answer is the handler's to take from: nothing reads it afterwards.
    using SuccessHandler = std::function<void(base::Value& responseObject, int64_t statusCode)>;
    using FailHandler =
        std::function<void(const std::optional<net::Error>& error, int64_t code, const std::string& message)>;

    // A wrapper's blocks: the payload (the envelope's "result", null when absent, or the whole
    // envelope), and (code, message) of a failure. The payload is the block's to take from
    // (nothing reads it afterwards): a block that keeps records moves them rather than copying.
    using SuccessBlock = std::function<void(base::Value& payload)>;
    // A list wrapper's block: the payload with its lists left empty, and the records of the lists
    // (one per place the wrapper names, in that order).
    using ListSuccessBlock = std::function<void(base::Value& payload, std::vector<base::RecordList>& lists)>;
    using FailureBlock = std::function<void(int64_t code, const std::string& message)>;

    // The error of an upload or download: the no-network error has code -200 and the domain
    // "网络连接已断开"; a transfer error carries the HTTP status (0 without a response) and the
    // client's description.
    struct TransferError {
        int64_t code{0};
        std::string domain;
        std::string localizedDescription;
    };

    // The failure code of an answer dropped because the session it was sent under has ended; its
    // message is empty, and the screens show nothing for it.
    static constexpr int64_t kAnswerDropped = -401;

    BaseRequest() = default;
    // Requests sent through this object belong to `intent` (the user's action they carry out).
    explicit BaseRequest(std::shared_ptr<RequestIntent> intent) : intent_{std::move(intent)} {}
    // Requests sent through this object are loads of the ask `ticket` (see base::NewestAsk).
    explicit BaseRequest(base::NewestAsk::Ticket ticket) : ask_{std::move(ticket)} {}
    virtual ~BaseRequest() = default;

    // The session's epoch: a number that changes whenever a session ends (see
    // UserManager::sessionEpoch()). A request notes it as it is sent.
    static uint64_t sessionEpoch();
    // The session's epoch ends (a login or logout stores the session's keys, or the service refused
    // the session with a 401 while the stored keys stay until a new login or a logout): the intents
    // of requests still on their way under it end at once, quietly (their steps are let go now,
    // not when the answer comes, which is dropped).
    static void sessionEnded();

    // The service host (setting "serviceHost": scheme, host and port, no trailing "/").
    static std::string serviceHost();
    // Percent-escapes, as UTF-8, the characters that may not stand in a URL at all (blank,
    // non-ASCII, quotes, angle brackets, ...); every character a URL may contain stays.
    static std::string escapedUrl(const std::string& url);
    // The blocks of a request sent for `intent` that resolve its answer through it: an accepted
    // envelope's payload goes to answerAccepted(), a refusal or failure to answerRefused(). The
    // blocks keep the intent until they ran.
    static std::pair<SuccessBlock, FailureBlock> answersTo(const std::shared_ptr<RequestIntent>& intent);

    // Sends one request. `andMetohd` is "post" or "get" (compared lower-cased); `andParameters` a
    // dictionary of texts, or null; `andHeaders` extra header fields, or null. With the network
    // state 0 the failure handler runs at once with (none, -200, "网络连接已断开") and nothing is
    // sent; otherwise at most one handler runs later on the main thread: none when the intent took
    // an unknown outcome, the failure handler with kAnswerDropped for an answer of an ended session
    // (see above). A 401 failure of the current session ends its epoch and is followed by
    // "NotificationNeedLogin".
    void doHttpWithUrl(const std::string& url, const std::string& andMetohd, const base::Value& andParameters,
                       const base::Value& andHeaders, SuccessHandler withSuccessHandler,
                       FailHandler andFailHandler);

    // Multipart POST to `url` (used unescaped, with the session's "token" field alone): one part per
    // path, in order, each under `name`, `fileName` and `mimeType`, holding the image re-encoded as
    // JPEG at quality 0.5. Progress, completion and error run on the main thread; with the network
    // state 0 the error handler runs at once.
    void upLoadFileWithUrl(const std::string& url, const std::vector<std::string>& fileArr,
                           const std::string& name, const std::string& fileName, const std::string& mimeType,
                           std::function<void(double fraction)> withPorcessingHandler,
                           std::function<void(const base::Value& responseObject)> withCompleteHandler,
                           std::function<void(const TransferError& error)> withErrorHandler);

    // GET of `url` (unescaped, no header fields) stored in the Documents folder under the base name
    // the response suggests; the completion gets the stored file's "file://" address.
    void downloadFileWithUrl(const std::string& url, std::function<void(double fraction)> withProcess,
                             std::function<void(const std::string& fileUrl)> withCompleteHandler,
                             std::function<void(const TransferError& error)> withErrorHandler);

protected:
    // The next request sent through this object asks for what the service answers everyone alike
    // (the home page, the product and transfer lists, the service telephone): its answer is
    // nobody's, as if it had gone without a session, and lands whatever session began or ended
    // while it was on its way.
    void answeredAlikeForEveryone() { alike_ = true; }

    // What a wrapper's success block receives.
    enum class Payload { Result, WholeEnvelope };
    // How a wrapper departs from the common envelope handling.
    enum class Variant {
        None,
        LogMessage,   // writes the envelope's "message" to the console first
        EnvelopeCode, // a refusal passes the envelope's "code" as its integer code, not 200
    };

    // The common wrapper: posts `dict` to the service host + `path` and reads the envelope.
    void postForm(const std::string& path, const base::Value& dict, Payload payload, SuccessBlock onSuccess,
                  FailureBlock onFailure, Variant variant = Variant::None);
    // The same for an answer that holds lists of records: the lists at `lists` (key paths inside
    // the payload) are read straight into records while the answer is parsed
    // (net::HttpClient::sendForLists) and reach `onSuccess` apart from the payload, where they are
    // left empty. Everything else is read as postForm reads it.
    void postFormLists(const std::string& path, const base::Value& dict, Payload payload,
                       std::vector<base::ListPath> lists, ListSuccessBlock onSuccess, FailureBlock onFailure,
                       Variant variant = Variant::None);

    // An accepted envelope: status 200 and "code" the text "0"; fills the failure pair otherwise.
    static bool acceptedEnvelope(const base::Value& answer, int64_t status, Variant variant,
                                 int64_t& failureCode, std::string& failureMessage);

    // Reads an answer of postForm's request (already parsed; `status` its HTTP status) the way
    // `variant` asks, and runs exactly one of the blocks.
    static void readEnvelope(base::Value& answer, int64_t status, Payload payload, Variant variant,
                             const SuccessBlock& onSuccess, const FailureBlock& onFailure);

private:
    // What a request noted as it was sent (defined in the source).
    struct Sent;
    // doHttpWithUrl's sending, with the answer read by `send` (a plain or a list request); the
    // sender checks `sent` before it hands an answer on (Sent::dropped).
    using Sender = std::function<void(const std::string& address, const net::Fields& parameters,
                                      const net::Fields& headers, const std::shared_ptr<Sent>& sent,
                                      net::FailureHandler onFailure)>;
    void sendRequest(const std::string& url, const std::string& andMetohd, const base::Value& andParameters,
                     const base::Value& andHeaders, FailHandler andFailHandler, const Sender& get,
                     const Sender& post);
    std::shared_ptr<Sent> noteSending(bool alikeForEveryone) const;
    // The requests sent for an intent whose answers have not come yet.
    static std::vector<std::weak_ptr<Sent>>& onTheirWay();

    std::shared_ptr<RequestIntent> intent_;
    std::optional<base::NewestAsk::Ticket> ask_;
    bool alike_{false};

protected:
    // The photo wrappers' upload: the envelope read with the form rules; refusals, a missing network
    // and a failed transfer all reach `onFailure` with a message.
    void uploadPhoto(const std::string& path, const std::vector<std::string>& filePaths,
                     const std::string& partName, Payload payload, SuccessBlock onSuccess,
                     std::function<void(const std::string&)> onFailure);
};
