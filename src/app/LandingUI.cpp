/*
 * Turns sign-in events into what the landing screen shows, in two steps. The handlers store the
 * latest busy flag and error text, and onUpdate copies a value to the scene only when it differs
 * from the one applied last. The subscriptions last from onEnable until the component is disabled,
 * destroyed or destructed.
 */
#include "app/LandingUI.h"

#include "app/Manager.h"
#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/services/ServiceError.h"
#include "platform/ui/Text.h"

namespace sanctuary {

// The subscribed lambdas capture `this`, so neither may outlive the object.
LandingUI::~LandingUI() { unsubscribe(); }

std::string LandingUI::composeErrorText(const ServiceError& error, Log& log) {
    std::string text;
    for (const ServiceError& inner : error.innerErrors()) {
        // For inner errors A and an aggregate of B and C, this break and the one in the nested
        // loop both run before B, giving "A\n\nB\nC". An aggregate that comes first gets neither,
        // as the text is still empty.
        if (!text.empty()) text += "\n";
        if (inner.isAggregate()) {
            for (const ServiceError& bottom : inner.innerErrors()) {
                log.info("bottom: {0}", bottom.message());
                if (!text.empty()) text += "\n";
                text += bottom.message();
            }
        } else {
            log.info("mid: {0}", inner.message());
            text += inner.message();
        }
    }
    // A failure must never read as nothing: an error without inner messages
    // (a plain error, an empty aggregate) shows its own message.
    if (text.empty()) text = error.message();
    return text;
}

void LandingUI::describe(Fields& f) {
    f.field("waitingModal", waitingModal);
    f.field("errorText", errorText);
}

void LandingUI::operations(Operations& o) {
    o.add("GoHome", this, &LandingUI::GoHome);
    o.add("Logout", this, &LandingUI::Logout);
    o.add("OnWaitingChange", this, &LandingUI::OnWaitingChange);
    o.add("ClearError", this, &LandingUI::ClearError);
}

void LandingUI::GoHome() { Manager::goHome(runtime()); }

void LandingUI::Logout() { Manager::logOut(runtime()); }

void LandingUI::OnWaitingChange(bool show) {
    runtime().log().info("Busy changed: {0}", show);
    busy_ = show;
}

void LandingUI::OnError(const ServiceError* error) {
    // Null is the request to clear, not a failure, so nothing is logged.
    if (!error) {
        error_.clear();
        return;
    }
    Log& log = runtime().log();
    log.info("Error: {0}", error->fullDescription());
    // The error lives only for the call, so the finished text is kept instead of the pointer.
    error_ = composeErrorText(*error, log);
}

void LandingUI::ClearError() { OnError(nullptr); }

void LandingUI::onEnable() {
    // Dropping any held tokens first keeps one subscription per event; overwriting a live token
    // would leave its handler bound for good.
    unsubscribe();
    // The events are raised on the main thread only, and the handlers go when
    // the component is disabled or destroyed.
    busyToken_ = Manager::onBusyChange.subscribe([this](bool show) { OnWaitingChange(show); });
    errorToken_ = Manager::onError.subscribe([this](const ServiceError* error) { OnError(error); });
}

void LandingUI::onDisable() { unsubscribe(); }

void LandingUI::onDestroy() { unsubscribe(); }

void LandingUI::unsubscribe() {
    if (busyToken_) Manager::onBusyChange.unsubscribe(busyToken_);
    if (errorToken_) Manager::onError.unsubscribe(errorToken_);
    // Emptied tokens make a repeated call harmless, as when disable, destroy and the destructor
    // follow one another.
    busyToken_ = {};
    errorToken_ = {};
}

void LandingUI::onUpdate() {
    // Both flags start false, so the modal keeps its scene state until the first change. Busy
    // going true and back to false between two updates leaves it untouched.
    if (busy_ != prevBusy_) {
        if (Entity* modal = waitingModal.get()) modal->setActive(busy_);
        prevBusy_ = busy_;
    }
    if (error_ != prevError_) {
        if (Text* shown = errorText.get()) shown->text = error_;
        prevError_ = error_;
    }
}

}  // namespace sanctuary
