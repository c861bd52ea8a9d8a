#pragma once
// The user's action that a request was sent for (the screens' Intent, a layer above): the request
// layer tells it what the wrapper's blocks cannot be told apart by — that the outcome of its request
// is not known, and that its answer was dropped because its session has ended.
class RequestIntent {
public:
    virtual ~RequestIntent() = default;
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
