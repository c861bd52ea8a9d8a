#pragma once
// The user's action that a request was sent for (the screens' Intent, a layer above). The request
// layer resolves the answer and tells the intent: accepted (with the envelope's payload), refused
// (code and message: a refusal of the service or a failed transfer), its outcome not known, or
// dropped because its session has ended.
#include <cstdint>
#include <string>

#include "base/Value.h"

class RequestIntent {
public:
    virtual ~RequestIntent() = default;
    // An accepted envelope: the payload its road reads (the "result", or the whole envelope). The
    // intent may take from it.
    virtual void answerAccepted(base::Value& payload) = 0;
    // A refusal, or a failure that is no unknown outcome. After answerDropped() a quiet failure
    // (BaseRequest::kAnswerDropped, "") follows, which the intent takes as nothing.
    virtual void answerRefused(int64_t code, const std::string& message) = 0;
    // Whether the intent shows an unknown outcome itself: its request changes something at the
    // service that a second send would change again (a purchase, a recharge, a binding, ...).
    // Otherwise an unknown outcome reaches the wrapper's failure block as any failed transfer does.
    virtual bool takesUnknownOutcome() const = 0;
    // The request left and no complete answer came back: the service may have acted on it. The
    // wrapper's blocks are not called.
    virtual void outcomeUnknown() = 0;
    // The answer belongs to a session that has ended since the request was sent: nothing of it is
    // stored or shown; the intent ends quietly. The wrapper's failure block follows with
    // BaseRequest::kAnswerDropped.
    virtual void answerDropped() = 0;
};
