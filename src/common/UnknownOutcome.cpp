
namespace UnknownOutcome {

namespace {
// Main thread only.
uint64_t outcomesNotKnown = 0;
} // namespace

uint64_t count() {
    return outcomesNotKnown;
}

void happened() {
    ++outcomesNotKnown;
}

} // namespace UnknownOutcome
