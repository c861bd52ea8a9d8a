#pragma once
// A road that sends nothing, for the tests of the intent's own rules: the test answers in the
// request layer's place, through the intent (answerAccepted, answerRefused, outcomeUnknown,
// answerDropped). An acceptance says the envelope's "message".
#include <deque>
#include <utility>

#include "Roads.h"

namespace roadsweep {

// A road that waits as `waiting` says; it lives as long as the process (an intent keeps its road).
inline const roads::Road<NoFields>& answeredByTest(roads::Waiting waiting) {
    static std::deque<roads::Road<NoFields>> made;
    roads::Road<NoFields>& road = made.emplace_back();
    road.name = "AnsweredByTest";
    road.waiting = std::move(waiting);
    road.send = [](const std::shared_ptr<RequestIntent>&, const NoFields&) {};
    return road;
}

} // namespace roadsweep
