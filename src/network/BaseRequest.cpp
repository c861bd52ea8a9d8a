#include "BaseRequest.h"

#include <utility>

#include "AccountRecord.h"
#include "QXStatus/QXNetWorkStatus.h"
#include "QXTools/QXUtils/QXUtils.h"
#include "SessionKeys.h"
#include "SharedConstants.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/TextCoding.h"
#include "base/UserDefaults.h"
#include "gfx/Image.h"

namespace {

constexpr int64_t kNoNetworkCode = -200;
constexpr const char* kNoNetworkMessage = "网络连接已断开";
constexpr const char* kLoginNeededMessage = "请去登录";
constexpr const char* kPhotoUnreadableMessage = "照片文件无法读取";
constexpr double kJpegQuality = 0.5;

bool isOffline() {
    return QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus == net::Reachability::NotReachable;
}

// A dictionary of texts as ordered fields (the dictionary's own, stable key order).
net::Fields fieldsOf(const base::Value& dict) {
    net::Fields fields;
    if (!base::isDictionary(dict)) return fields;
    for (auto it = dict.begin(); it != dict.end(); ++it)
        fields.emplace_back(it.key(), base::text(it.value()));
    return fields;
}

// Characters that may stand in a URL besides letters and digits (RFC 3986 unreserved, reserved
// and "%"): escapedUrl leaves them as they are.
constexpr std::string_view kMayStandInUrl = "-._~:/?#[]@!$&'()*+,;=%";

BaseRequest::TransferError noNetworkError() {
    return {kNoNetworkCode, kNoNetworkMessage, kNoNetworkMessage};
}

BaseRequest::TransferError transferError(int64_t status, const net::Error& error) {
    return {status, "net", error.description};
}

// The session's field: the stored token, whenever a value is stored (the empty text included).
void addSessionField(net::Fields& headers) {
    const base::Value& token = base::UserDefaults::standard().objectForKey(kDefaultsUserToken);
    if (!token.is_null()) headers.emplace_back("token", base::text(token));
}

} // namespace

std::string BaseRequest::serviceHost() {
    return base::Settings::shared().string("serviceHost");
}

std::string BaseRequest::escapedUrl(const std::string& url) {
    return base::percentEncode(url, kMayStandInUrl);
}

std::pair<BaseRequest::SuccessBlock, BaseRequest::FailureBlock>
BaseRequest::answersTo(const std::shared_ptr<RequestIntent>& intent) {
    return {[intent](base::Value& payload) { intent->answerAccepted(payload); },
            [intent](int64_t code, const std::string& message) { intent->answerRefused(code, message); }};
}

// What a request noted as it was sent: the session's epoch, whether it carried a session, the
// intent it was sent for and the ask it loads for.
struct BaseRequest::Sent {
    uint64_t epoch{0};
    bool withSession{false};
    std::shared_ptr<RequestIntent> intent;
    std::optional<base::NewestAsk::Ticket> ask;
    // Its answer (or failure) has come and is being handed on.
    bool arrived{false};
    // Its intent was told that the session ended (when it ended, before the answer came).
    bool toldDropped{false};

    // Whether the session it was sent with has ended since.
    bool sessionEnded() const { return withSession && BaseRequest::sessionEpoch() != epoch; }

    // Called as the answer arrives; true when it goes no further. A newer ask of the same load was
    // made: nothing runs. The session it was sent with has ended: the intent is told, and
    // `quietFailure` (when given) gets kAnswerDropped with no message.
    bool dropped(const std::function<void()>& quietFailure) {
        arrived = true;
        if (ask && !ask->isNewest()) return true;
        if (!sessionEnded()) return false;
        if (intent && !toldDropped) intent->answerDropped();
        if (quietFailure) quietFailure();
        return true;
    }
    // Called as a failure arrives (an answer with another status, or none); true when it goes no
    // further: dropped as above, or an unknown outcome that the intent shows itself. Otherwise a 401
    // to a request sent with the session (still the current one) ends the session's epoch, and the
    // failure goes on to its handler.
    bool failureArrives(int64_t status, const net::Error& error, const std::function<void()>& quietFailure) {
        if (dropped(quietFailure)) return true;
        if (intent && intent->takesUnknownOutcome() && net::outcomeUnknown(status, error)) {
            intent->outcomeUnknown();
            return true;
        }
        if (status == 401 && withSession) BaseRequest::sessionEnded();
        return false;
    }
};

namespace {
// The session was refused (a 401 of the current session's request): `tell` tells the request's own
// failure, then the visible screen is asked to bring up the login screen.
void loginNeeded(const std::function<void()>& tell) {
    tell();
    base::NotificationCenter::defaultCenter().post(kNotificationNeedLogin);
}
} // namespace

std::vector<std::weak_ptr<BaseRequest::Sent>>& BaseRequest::onTheirWay() {
    static auto* requests = new std::vector<std::weak_ptr<Sent>>();
    return *requests;
}

namespace {
// The session's epoch (see sessionEpoch()); main thread only.
uint64_t currentEpoch = 0;
} // namespace

uint64_t BaseRequest::sessionEpoch() {
    return currentEpoch;
}

void BaseRequest::sessionEnded() {
    ++currentEpoch;
    AccountRecord::sessionEnded();
    // Taken first: an intent told here may send nothing, but must not change the list under us.
    std::vector<std::shared_ptr<Sent>> ended;
    auto& requests = onTheirWay();
    std::erase_if(requests, [&](const std::weak_ptr<Sent>& weak) {
        auto sent = weak.lock();
        if (!sent || sent->arrived) return true;
        if (sent->sessionEnded()) {
            ended.push_back(sent);
            return true;
        }
        return false;
    });
    for (const auto& sent : ended) {
        sent->toldDropped = true;
        if (sent->intent) sent->intent->answerDropped();
    }
    base::NotificationCenter::defaultCenter().post(kNotificationSessionEnded);
}

std::shared_ptr<BaseRequest::Sent> BaseRequest::noteSending(bool alikeForEveryone) const {
    auto sent = std::make_shared<Sent>();
    sent->epoch = BaseRequest::sessionEpoch();
    sent->withSession = !alikeForEveryone && sessionStored();
    sent->intent = intent_;
    sent->ask = ask_;
    if (intent_) {
        auto& requests = onTheirWay();
        std::erase_if(requests, [](const std::weak_ptr<Sent>& weak) { return weak.expired(); });
        requests.push_back(sent);
    }
    return sent;
}

namespace {

// A road (a request sent for a user's action) goes where the transport never sends it twice.
net::Connection connectionFor(const std::shared_ptr<RequestIntent>& intent) {
    return intent ? net::Connection::Own : net::Connection::Reused;
}

} // namespace

void BaseRequest::doHttpWithUrl(const std::string& url, const std::string& andMetohd,
                                const base::Value& andParameters, const base::Value& andHeaders,
                                SuccessHandler withSuccessHandler, FailHandler andFailHandler) {
    auto send = [withSuccessHandler, andFailHandler](net::Method method) {
        return [method, withSuccessHandler, andFailHandler](
                   const std::string& address, const net::Fields& parameters, const net::Fields& headers,
                   const std::shared_ptr<Sent>& sent, net::FailureHandler onFailure) {
            auto onSuccess = [withSuccessHandler, andFailHandler, sent](int64_t status, base::Value& answer) {
                if (sent->dropped([&] {
                        if (andFailHandler) andFailHandler(std::nullopt, kAnswerDropped, "");
                    }))
                    return;
                if (withSuccessHandler) withSuccessHandler(answer, status);
            };
            net::HttpClient::shared().send(method, address, parameters, headers, onSuccess, onFailure,
                                           connectionFor(sent->intent));
        };
    };
    sendRequest(url, andMetohd, andParameters, andHeaders, andFailHandler, send(net::Method::Get),
                send(net::Method::Post));
}

void BaseRequest::sendRequest(const std::string& url, const std::string& andMetohd,
                              const base::Value& andParameters, const base::Value& andHeaders,
                              FailHandler andFailHandler, const Sender& get, const Sender& post) {
    const std::string address = escapedUrl(url);
    const bool alike = std::exchange(alike_, false);
    if (isOffline()) {
        if (andFailHandler) andFailHandler(std::nullopt, kNoNetworkCode, kNoNetworkMessage);
        return;
    }

    // Built now, on the main thread: a token stored later does not reach this request.
    net::Fields headers = fieldsOf(andHeaders);
    addSessionField(headers);
    headers.emplace_back("deviceId", QXUtils::getUUIDString());
    headers.emplace_back("randomCode", QXUtils::generateRandomStringWithLength(10));
    headers.emplace_back("Request-From", "iOSApp");
    auto sent = noteSending(alike);

    const std::string method = base::asciiLowercase(andMetohd);
    auto onFailure = [andFailHandler, sent](int64_t status, const net::Error& error) {
        base::Log::line("dohttp:" + error.description);
        auto fail = [&](int64_t code, const std::string& message) {
            if (andFailHandler) andFailHandler(error, code, message);
        };
        if (sent->failureArrives(status, error, [&] { fail(kAnswerDropped, ""); })) return;
        if (status == 401) return loginNeeded([&] { fail(401, kLoginNeededMessage); });
        fail(status, error.description);
    };
    if (method == "get") {
        get(address, fieldsOf(andParameters), headers, sent, onFailure);
    } else if (method == "post") {
        post(address, fieldsOf(andParameters), headers, sent, onFailure);
    } else {
        // No other method is understood; it fails as an unusable request would, on a later turn.
        base::RunLoop::main().post([onFailure] { onFailure(0, net::Error::of(net::ErrorKind::BadAddress)); });
    }
}

bool BaseRequest::acceptedEnvelope(const base::Value& answer, int64_t status, Variant variant,
                                   int64_t& failureCode, std::string& failureMessage) {
    if (status != 200) {
        failureCode = status;
        failureMessage = kUnknownErrorMessage;
        return false;
    }
    const base::Value& code = base::entry(answer, "code");
    const base::Value& message = base::entry(answer, "message");
    // Not a dictionary, or a "code"/"message" that is not text: refused with the generic failure
    // text, so the user is told something went wrong. A null "message" is no message, as when the
    // key is missing.
    const bool malformed = !base::isDictionary(answer) || !(code.is_null() || code.is_string()) ||
                           !(message.is_null() || message.is_string());
    if (!malformed && code.is_string() && code.get<std::string>() == kSuccessCode) return true;
    failureMessage = malformed ? std::string{kUnknownErrorMessage} : base::text(message);
    failureCode = 200;
    if (variant == Variant::EnvelopeCode && !malformed) failureCode = base::integerValue(code);
    return false;
}

void BaseRequest::postForm(const std::string& path, const base::Value& dict, Payload payload,
                           SuccessBlock onSuccess, FailureBlock onFailure, Variant variant) {
    doHttpWithUrl(
        serviceHost() + path, kHttpMethodPost, dict, base::Value(),
        [payload, variant, onSuccess, onFailure](base::Value& answer, int64_t status) {
            readEnvelope(answer, status, payload, variant, onSuccess, onFailure);
        },
        [onFailure](const std::optional<net::Error>&, int64_t code, const std::string& message) {
            if (onFailure) onFailure(code, message);
        });
}

void BaseRequest::postFormLists(const std::string& path, const base::Value& dict, Payload payload,
                                std::vector<base::ListPath> lists, ListSuccessBlock onSuccess,
                                FailureBlock onFailure, Variant variant) {
    // The places are given inside the payload; the answer's tree starts at the envelope.
    if (payload == Payload::Result)
        for (auto& place : lists)
            place.insert(place.begin(), "result");
    const size_t count = lists.size();
    auto onAnswer = [payload, variant, onSuccess, onFailure, count](int64_t status, base::Value& answer,
                                                                    std::vector<base::RecordList>& records) {
        records.resize(count);
        readEnvelope(
            answer, status, payload, variant,
            [&](base::Value& read) {
                if (onSuccess) onSuccess(read, records);
            },
            onFailure);
    };
    sendRequest(
        serviceHost() + path, kHttpMethodPost, dict, base::Value(),
        [onFailure](const std::optional<net::Error>&, int64_t code, const std::string& message) {
            if (onFailure) onFailure(code, message);
        },
        nullptr,
        [lists, onAnswer, onFailure](const std::string& address, const net::Fields& parameters,
                                     const net::Fields& headers, const std::shared_ptr<Sent>& sent,
                                     net::FailureHandler failed) {
            auto answered = [onAnswer, onFailure, sent](int64_t status, base::Value& answer,
                                                        std::vector<base::RecordList>& records) {
                if (sent->dropped([&] {
                        if (onFailure) onFailure(kAnswerDropped, "");
                    }))
                    return;
                onAnswer(status, answer, records);
            };
            net::HttpClient::shared().sendForLists(net::Method::Post, address, parameters, headers, lists,
                                                   answered, failed, connectionFor(sent->intent));
        });
}

void BaseRequest::readEnvelope(base::Value& answer, int64_t status, Payload payload, Variant variant,
                               const SuccessBlock& onSuccess, const FailureBlock& onFailure) {
    if (variant == Variant::LogMessage) {
        const base::Value& message = base::entry(answer, "message");
        base::Log::line(message.is_null() ? "(null)" : base::text(message));
    }
    int64_t code = 0;
    std::string message;
    if (!acceptedEnvelope(answer, status, variant, code, message)) {
        if (onFailure) onFailure(code, message);
        return;
    }
    if (!onSuccess) return;
    if (payload == Payload::WholeEnvelope) return onSuccess(answer);
    // The answer is a dictionary here (an accepted envelope); a missing "result" is null.
    base::Value none;
    auto it = answer.find("result");
    onSuccess(it == answer.end() ? none : *it);
}

void BaseRequest::upLoadFileWithUrl(const std::string& url, const std::vector<std::string>& fileArr,
                                    const std::string& name, const std::string& fileName,
                                    const std::string& mimeType,
                                    std::function<void(double)> withPorcessingHandler,
                                    std::function<void(const base::Value&)> withCompleteHandler,
                                    std::function<void(const TransferError&)> withErrorHandler) {
    if (isOffline()) {
        if (withErrorHandler) withErrorHandler(noNetworkError());
        return;
    }
    net::Multipart body;
    for (const std::string& path : fileArr) {
        auto image = gfx::Image::fromFile(path);
        std::string jpeg = image ? image->jpegData(kJpegQuality) : std::string{};
        if (jpeg.empty()) {
            // An unreadable photo is reported like a failed transfer, on a later turn.
            TransferError error{0, "file", kPhotoUnreadableMessage};
            base::RunLoop::main().post([withErrorHandler, error] {
                if (withErrorHandler) withErrorHandler(error);
            });
            return;
        }
        body.files.push_back({name, fileName, mimeType, std::move(jpeg)});
    }
    // The session goes with the photo as with a form: the service's cookie is not kept from one
    // launch to the next, the stored token is.
    net::Fields headers;
    addSessionField(headers);
    auto sent = noteSending(false);
    auto quietFailure = [withErrorHandler] {
        if (withErrorHandler) withErrorHandler({kAnswerDropped, "", ""});
    };
    net::HttpClient::transfer().upload(
        url, body,
        [withPorcessingHandler](double fraction) {
            if (withPorcessingHandler) withPorcessingHandler(fraction);
        },
        [withCompleteHandler, sent, quietFailure](int64_t, const base::Value& answer) {
            if (sent->dropped(quietFailure)) return;
            if (withCompleteHandler) withCompleteHandler(answer);
        },
        [withErrorHandler, sent, quietFailure](int64_t status, const net::Error& error) {
            if (sent->failureArrives(status, error, quietFailure)) return;
            if (withErrorHandler) withErrorHandler(transferError(status, error));
        },
        headers);
}

void BaseRequest::downloadFileWithUrl(const std::string& url, std::function<void(double)> withProcess,
                                      std::function<void(const std::string&)> withCompleteHandler,
                                      std::function<void(const TransferError&)> withErrorHandler) {
    if (isOffline()) {
        if (withErrorHandler) withErrorHandler(noNetworkError());
        return;
    }
    // The client reduces the suggested name to a base name inside this folder.
    net::HttpClient::transfer().download(
        url, base::Paths::documentsDir(),
        [withProcess](double fraction) {
            if (withProcess) withProcess(fraction);
        },
        [withCompleteHandler](const std::filesystem::path& file) {
            if (withCompleteHandler)
                withCompleteHandler("file://" + std::filesystem::absolute(file).string());
        },
        [withErrorHandler](int64_t status, const net::Error& error) {
            if (withErrorHandler) withErrorHandler(transferError(status, error));
        });
}

void BaseRequest::uploadPhoto(const std::string& path, const std::vector<std::string>& filePaths,
                              const std::string& partName, Payload payload, SuccessBlock onSuccess,
                              std::function<void(const std::string&)> onFailure) {
    upLoadFileWithUrl(
        serviceHost() + path, filePaths, partName, "file.jpeg", "image/jpeg", nullptr,
        [payload, onSuccess, onFailure](const base::Value& answer) {
            int64_t code = 0;
            std::string message;
            if (!acceptedEnvelope(answer, 200, Variant::None, code, message)) {
                if (onFailure) onFailure(message);
                return;
            }
            if (!onSuccess) return;
            base::Value taken = payload == Payload::Result ? base::entry(answer, "result") : answer;
            onSuccess(taken);
        },
        [onFailure](const TransferError& error) {
            if (error.code == kAnswerDropped) {
                if (onFailure) onFailure("");
                return;
            }
            // A refused session ends the same way as on a form request: the login screen follows.
            if (error.code == 401)
                return loginNeeded([&] {
                    if (onFailure) onFailure(kLoginNeededMessage);
                });
            if (onFailure) onFailure(error.localizedDescription);
        });
}
