#include "app/LandingUI.h"

#include "app/Manager.h"
#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/services/ServiceError.h"
#include "platform/ui/Text.h"

namespace sanctuary {

struct LandingUI::Polled {
    std::atomic<bool> busy{false};
    // Replaced as a whole; never empty.
    AtomicSharedPtr<const std::string> error{std::make_shared<const std::string>()};
};

namespace {

void applyWaiting(LandingUI::Polled& polled, Log& log, bool show) {
    log.info("Busy changed: {0}", show);
    polled.busy.store(show);
}

void applyError(LandingUI::Polled& polled, Log& log, const ServiceError* error) {
    if (!error) {
        polled.error.store(std::make_shared<const std::string>());
        return;
    }
    log.info("Error: {0}", error->fullDescription());
    polled.error.store(std::make_shared<const std::string>(LandingUI::composeErrorText(*error, log)));
}

}  // namespace

LandingUI::LandingUI() : polled_(std::make_shared<Polled>()) {}

LandingUI::~LandingUI() { unsubscribe(); }

std::string LandingUI::composeErrorText(const ServiceError& error, Log& log) {
    std::string text;
    for (const ServiceError& inner : error.innerErrors()) {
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

bool LandingUI::busy() const { return polled_->busy.load(); }

std::shared_ptr<const std::string> LandingUI::error() const { return polled_->error.load(); }

void LandingUI::GoHome() { Manager::goHome(runtime()); }

void LandingUI::Logout() { Manager::logOut(runtime()); }

void LandingUI::OnWaitingChange(bool show) { applyWaiting(*polled_, runtime().log(), show); }

void LandingUI::OnError(const ServiceError* error) { applyError(*polled_, runtime().log(), error); }

void LandingUI::ClearError() { OnError(nullptr); }

void LandingUI::onEnable() {
    unsubscribe();
    // The handlers keep their own copies of what they use, fixed before they are
    // subscribed: the engine's log (safe from any thread, and it outlives the
    // client's callbacks) and the polled values.
    std::shared_ptr<Polled> polled = polled_;
    Log* log = &runtime().log();
    busyToken_ = Manager::onBusyChange.subscribe([polled, log](bool show) { applyWaiting(*polled, *log, show); });
    errorToken_ = Manager::onError.subscribe(
        [polled, log](const ServiceError* error) { applyError(*polled, *log, error); });
}

void LandingUI::onDisable() { unsubscribe(); }

void LandingUI::onDestroy() { unsubscribe(); }

void LandingUI::unsubscribe() {
    if (busyToken_) Manager::onBusyChange.unsubscribe(busyToken_);
    if (errorToken_) Manager::onError.unsubscribe(errorToken_);
    busyToken_ = {};
    errorToken_ = {};
}

void LandingUI::onUpdate() {
    bool nowBusy = polled_->busy.load();
    if (nowBusy != prevBusy_) {
        if (Entity* modal = waitingModal.get()) modal->setActive(nowBusy);
        prevBusy_ = nowBusy;
    }
    std::shared_ptr<const std::string> nowError = polled_->error.load();
    if (*nowError != prevError_) {
        if (Text* shown = errorText.get()) shown->text = *nowError;
        prevError_ = *nowError;
    }
}

}  // namespace sanctuary
