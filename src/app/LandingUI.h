#pragma once

#include <string>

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
// Manager::onBusyChange and Manager::onError (raised on the main thread; the
// sign-in client's reports reach them through the main-thread queue): the
// handlers only note `busy` and `error`; the frame loop applies them to the
// scene, in the same frame or the next.
class LandingUI : public Behaviour {
    SANCTUARY_COMPONENT(LandingUI)
public:
    // Shown exactly while busy.
    Ref<Entity> waitingModal;
    // Shows the error text.
    Ref<Text> errorText;

    // The values the handlers write and the frame loop applies.
    bool busy() const { return busy_; }
    const std::string& error() const { return error_; }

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

    ~LandingUI() override;
    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onUpdate() override;

private:
    void unsubscribe();

    bool busy_ = false;
    std::string error_;
    EventToken busyToken_;
    EventToken errorToken_;
    bool prevBusy_ = false;
    std::string prevError_;
};

}  // namespace sanctuary
