#pragma once
// Outcomes not known so far in this process: a request left and no complete answer came back, so
// the service may have carried it out after the app gave up (each road's words for it are the
// road's own: roads::Waiting::unknown). The intent counts each one (Intent::outcomeUnknown), and the
// screens that show what a road may have changed at the service load again when they next appear
// after one (BaseViewController::reloadsAfterUnknownOutcomes).
#include <cstdint>

namespace UnknownOutcome {

uint64_t count();
void happened();

} // namespace UnknownOutcome
