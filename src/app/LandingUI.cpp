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
    // The engine's log; the engine outlives the client's callbacks.
    Log* log = nullptr;
    std::atomic<bool> busy{false};
    // Replaced as a whole; never empty.
    AtomicSharedPtr<const std::string> error{std::make_shared<const std::string>()};
};

namespace {

void applyWaiting(LandingUI::Polled& polled, bool show) {
    polled.log->info("Busy changed: {0}", show);
    polled.busy.store(show);
}

void applyError(LandingUI::Polled& polled, const ServiceError* error) {
    if (!error) {
        polled.error.store(std::make_shared<const std::string>());
        return;
    }
    polled.log->info("Error: {0}", error->fullDescription());
    polled.error.store(std::make_shared<const std::string>(LandingUI::composeErrorText(*error, *polled.log)));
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

void LandingUI::OnWaitingChange(bool show) {
    polled_->log = &runtime().log();
    applyWaiting(*polled_, show);
}

void LandingUI::OnError(const ServiceError* error) {
    polled_->log = &runtime().log();
    applyError(*polled_, error);
}

void LandingUI::ClearError() { OnError(nullptr); }

void LandingUI::onEnable() {
    polled_->log = &runtime().log();
    unsubscribe();
    std::shared_ptr<Polled> polled = polled_;
    busyToken_ = Manager::onBusyChange.subscribe([polled](bool show) { applyWaiting(*polled, show); });
    errorToken_ = Manager::onError.subscribe([polled](const ServiceError* error) { applyError(*polled, error); });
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
