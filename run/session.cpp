// The dialog session: the presses of the two buttons and the close request, kept to one run.
#include "run/session.h"

namespace orv {

std::optional<RunOutcome> DialogSession::press_execute() {
    if (running_ || outcome_) return std::nullopt;
    running_ = true;
    const RunOutcome outcome = run_.Execute();
    running_ = false;
    if (outcome != RunOutcome::Refused) outcome_ = outcome;
    return outcome;
}

std::optional<RunOutcome> DialogSession::press_abort() {
    if (running_ || outcome_) return std::nullopt;
    outcome_ = run_.Abort();
    return outcome_;
}

bool DialogSession::request_close() {
    if (running_) return false;
    press_abort();
    return true;
}

int DialogSession::exit_status() const {
    return Exit_status(outcome_.value_or(RunOutcome::Aborted));
}

}  // namespace orv
