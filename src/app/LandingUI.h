#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/core/AtomicSharedPtr.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Entity;
class Log;
class ServiceError;
class Text;

// The landing screen's view of the sign-in: the waiting modal while a sign-in
// step is busy and the text of a failed sign-in. While active it listens to
// Manager::onBusyChange and Manager::onError, which may be raised on the sign-in
// client's thread: the handlers only write `busy` and `error` (atomics); the
// frame loop applies them to the scene, at most one frame later.
class LandingUI : public Behaviour {
    SANCTUARY_COMPONENT(LandingUI)
public:
    // Shown exactly while busy.
    Ref<Entity> waitingModal;
    // Shows the error text.
    Ref<Text> errorText;

    // The values the handlers write and the frame loop polls; safe from any thread.
    bool busy() const;
    std::shared_ptr<const std::string> error() const;

    // Calls Manager::goHome.
    void GoHome();
    // Calls Manager::logOut.
    void Logout();
    // Logs "Busy changed: True|False" and sets `busy`; touches no scene object.
    void OnWaitingChange(bool show);
    // Sets `error` to the composed messages of the aggregate, or to empty text for
    // nullptr; touches no scene object.
    void OnError(const ServiceError* error);
    // OnError(nullptr).
    void ClearError();

    // The text shown for `error`: the messages of its inner errors in order, one
    // per line; a nested aggregate adds its own inner messages, after a line break.
    // Every composed message is logged ("mid: ", "bottom: ") to `log`.
    static std::string composeErrorText(const ServiceError& error, Log& log);

    LandingUI();
    ~LandingUI() override;
    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onUpdate() override;

    // Shared with the event handlers, so that a handler still running on another
    // thread after the component is gone writes into live memory.
    struct Polled;

private:
    void unsubscribe();

    std::shared_ptr<Polled> polled_;
    EventToken busyToken_;
    EventToken errorToken_;
    bool prevBusy_ = false;
    std::string prevError_;
};

}  // namespace sanctuary
