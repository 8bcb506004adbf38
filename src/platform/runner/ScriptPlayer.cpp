/*
 * Turns JSON lines into timed input and UI actions and replays them against an engine. The
 * constructor reads the whole text up front: readLines() makes one Action per line, whose step
 * closure holds the parsed values, and sorts them by time. After attach() the engine's input calls
 * run() with the current time, and run() calls the step of each due action until that step sets
 * finished. Bad script text throws ScriptError, while trouble during play is counted in failures_
 * and play goes on.
 */
#include "platform/runner/ScriptPlayer.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/core/Entity.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/CallList.h"
#include "platform/scene/JsonFields.h"
#include "platform/core/Scene.h"
#include "platform/runner/SceneDump.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/EventSystem.h"

namespace sanctuary {

namespace {

// Returns the first match in the scene manager's search order, so a path present in two scenes
// gives the entity of the scene searched first, and nullptr means that no scene has it.
Entity* findByPath(Engine& engine, const std::string& path) {
    for (Scene* s : engine.scenes().searchOrder())
        if (Entity* e = s->findPath(path)) return e;
    return nullptr;
}

// Reads [3, 4] and {"x": 3, "y": 4} as the same point. Other keys of an object are ignored, which
// lets "touch", "tap" and "mouse" keep their options beside x and y. A null, as passed for a
// missing "from" or "center", ends in the error that names `what`.
Vector2 point(const Json& v, const std::string& where, const char* what) {
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        return {v[0].get<float>(), v[1].get<float>()};
    if (v.is_object() && v.contains("x") && v.contains("y") && v["x"].is_number() && v["y"].is_number())
        return {v["x"].get<float>(), v["y"].get<float>()};
    throw ScriptError(where + ": \"" + what + "\" must be [x, y] or {\"x\": .., \"y\": ..}");
}

// Largest magnitude a number of a script may have: far beyond any screen
// point, finger or time, and safe to turn into an int or a float.
constexpr double maxScriptNumber = 1e9;

// True when every number in `root` is finite and within maxScriptNumber
// (walked with a stack of its own, however deep the nesting).
bool numbersInRange(const Json& root) {
    std::vector<const Json*> pending{&root};
    while (!pending.empty()) {
        const Json* v = pending.back();
        pending.pop_back();
        // The comparison is negated so that a NaN, which compares false with everything, is
        // rejected too.
        if (v->is_number() && !(std::fabs(v->get<double>()) <= maxScriptNumber)) return false;
        if (v->is_structured())
            for (const Json& child : *v) pending.push_back(&child);
    }
    return true;
}

}  // namespace

// One timed step of the script: applied at its time, or over a span for gestures.
struct ScriptPlayer::Action {
    double at = 0;
    double until = 0;  // gestures that span time end here
    std::string where;
    // Called once per run() from the action's time on, until it sets finished. It gets its own
    // Action to record progress and to read `at`.
    std::function<void(Engine&, double now, Action&)> step;
    // Set by the gestures once their fingers are down, so that later calls move them instead.
    bool started = false;
    bool finished = false;
};

// Defined here, where Action is a complete type, because destroying the unique_ptrs in actions_
// needs its definition.
ScriptPlayer::~ScriptPlayer() = default;

ScriptPlayer::ScriptPlayer(Engine& engine, const std::string& text, const std::string& origin) : engine_(engine) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    try {
        // `number` is passed by reference and still holds the line being read when an exception
        // leaves readLines(), which is how the handler below can name that line.
        readLines(lines, line, number, origin);
    } catch (const Json::exception& e) {
        // A value of the wrong type where an action reads it (a finger that is not a number, ...).
        std::string what = e.what();
        // Drops the JSON library's prefix: "[json.exception.type_error.302] type must be string,
        // but is number" keeps only the part after "] ".
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        throw ScriptError(origin + ":" + std::to_string(number) + ": " + what);
    }
}

void ScriptPlayer::readLines(std::istringstream& lines, std::string& line, int& number, const std::string& origin) {
    while (std::getline(lines, line)) {
        // Counted before blank lines and # comments are skipped, so the numbers in messages match
        // the text as an editor shows it.
        ++number;
        std::string where = origin + ":" + std::to_string(number);
        // The \r is in the set so that a blank line of a text with CRLF line ends still counts as
        // blank.
        auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        Json j;
        try {
            j = parseJson(line);
        } catch (const FieldError& e) {
            throw ScriptError(where + ": not valid JSON: " + e.what());
        }
        if (!j.is_object()) throw ScriptError(where + ": each line must be a JSON object");
        // Runs before any value is read, so the later conversions to int and float get numbers
        // that fit.
        if (!numbersInRange(j)) throw ScriptError(where + ": numbers must lie within -1e9..1e9");
        if (!j.contains("at") || !j["at"].is_number() || j["at"].get<double>() < 0)
            throw ScriptError(where + ": \"at\" (seconds, >= 0) is required");
        auto action = std::make_unique<Action>();
        action->at = j["at"].get<double>();
        // A drag, pinch or twist moves this on by its length; for the other actions the end stays
        // equal to the start.
        action->until = action->at;
        action->where = where;
        int kinds = 0;
        // Tells whether the line has this action and counts it in `kinds`. The counter is checked
        // after all the blocks below, so a line with two actions is parsed for both and then
        // refused.
        auto has = [&](const char* key) {
            if (!j.contains(key)) return false;
            ++kinds;
            return true;
        };
        // The line's default finger. A "finger" inside "touch" or "drag" takes precedence over it.
        int finger = j.value("finger", 0);

        if (has("touch")) {
            const Json& t = j["touch"];
            if (!t.is_object() || !t.contains("phase") || !t["phase"].is_string())
                throw ScriptError(where + ": \"touch\" needs a \"phase\" (began, moved, ended, cancelled)");
            std::string phase = t["phase"].get<std::string>();
            int id = t.value("finger", finger);
            if (phase != "began" && phase != "moved" && phase != "ended" && phase != "cancelled")
                throw ScriptError(where + ": unknown touch phase \"" + phase + "\"");
            // Only began and moved need a position; ended and cancelled are sent with the finger's
            // id alone.
            Vector2 at = (phase == "began" || phase == "moved") ? point(t, where, "touch") : Vector2{};
            action->step = [phase, id, at](Engine& e, double, Action& a) {
                if (phase == "began") e.input().rawFingerDown(id, at);
                if (phase == "moved") e.input().rawFingerMove(id, at);
                if (phase == "ended") e.input().rawFingerUp(id);
                if (phase == "cancelled") e.input().rawFingerCancel(id);
                a.finished = true;
            };
        }
        if (has("tap")) {
            Vector2 at = point(j["tap"], where, "tap");
            int count = j["tap"].is_object() ? j["tap"].value("count", 1) : 1;
            if (count < 1 || count > 1000) throw ScriptError(where + ": \"count\" must be from 1 to 1000");
            // Repeated taps go down every other frame so each one is seen as its own touch.
            action->step = [at, finger, remaining = count * 2](Engine& e, double, Action& a) mutable {
                if (remaining % 2 == 0)
                    e.input().rawFingerDown(finger, at);
                else
                    e.input().rawFingerUp(finger);
                if (--remaining == 0) a.finished = true;
            };
        }
        if (has("tapEntity")) {
            if (!j["tapEntity"].is_string()) throw ScriptError(where + ": \"tapEntity\" must be an entity path");
            std::string path = j["tapEntity"].get<std::string>();
            // The point is taken when the tap starts, from the main camera's view of the entity.
            action->step = [this, path, finger, where, at = Vector2{}, down = false](Engine& e, double, Action& a) mutable {
                if (down) {
                    e.input().rawFingerUp(finger);
                    a.finished = true;
                    return;
                }
                Entity* target = findByPath(e, path);
                Camera* camera = Camera::main(e);
                // Without a target or a camera this stays a zero vector, and the test below checks
                // the two pointers before it looks at the depth.
                Vector3 screen = target && camera ? camera->worldToScreenPoint(target->transform().position()) : Vector3{};
                if (!target || !camera || screen.z <= 0) {
                    // The action finishes here without a touch, so a target that appears later is
                    // not tried again.
                    ++failures_;
                    e.log().warning("{0}: cannot tap \"{1}\": {2}", where, path,
                                    !target ? "no such entity" : !camera ? "no main camera" : "behind the camera");
                    a.finished = true;
                    return;
                }
                at = {screen.x, screen.y};
                e.input().rawFingerDown(finger, at);
                down = true;
            };
        }
        if (has("drag")) {
            const Json& d = j["drag"];
            if (!d.is_object()) throw ScriptError(where + ": \"drag\" must be an object");
            Vector2 from = point(d.value("from", Json()), where, "from");
            Vector2 to = point(d.value("to", Json()), where, "to");
            double span = d.value("seconds", 0.5);
            // The span is a divisor when the step works out its progress, so zero must be refused.
            if (span <= 0) throw ScriptError(where + ": \"seconds\" must be > 0");
            int id = d.value("finger", finger);
            action->until = action->at + span;
            action->step = [from, to, id, span](Engine& e, double now, Action& a) {
                // The finger lands exactly on `from` in the first call, however late the frame is.
                // Movement starts with the next call.
                if (!a.started) {
                    e.input().rawFingerDown(id, from);
                    a.started = true;
                    return;
                }
                // Progress comes from game time and not from a count of frames: a drag from 2.0
                // lasting 0.5 is halfway at 2.25. The clamp makes the last move land on `to` when
                // a frame overshoots the end.
                float t = static_cast<float>(std::min(1.0, (now - a.at) / span));
                e.input().rawFingerMove(id, Vector2::lerp(from, to, t));
                if (t >= 1.0f) {
                    e.input().rawFingerUp(id);
                    a.finished = true;
                }
            };
        }
        if (has("pinch") || has("twist")) {
            bool pinch = j.contains("pinch");
            // Pinch and twist share one step: a pinch changes the distance between two fingers
            // along the x axis, a twist keeps the distance and changes the angle.
            const Json& g = pinch ? j["pinch"] : j["twist"];
            if (!g.is_object()) throw ScriptError(where + ": gesture must be an object");
            Vector2 center = point(g.value("center", Json()), where, "center");
            float fromValue = g.value(pinch ? "fromDistance" : "fromAngle", pinch ? 100.0f : 0.0f);
            float toValue = g.value(pinch ? "toDistance" : "toAngle", pinch ? 200.0f : 90.0f);
            // "distance" is the gap between the fingers of a twist, so each is half of it from the
            // center. A pinch takes its gap from the changing value instead.
            float radius = g.value("distance", 100.0f) / 2;
            double span = g.value("seconds", 0.5);
            if (span <= 0) throw ScriptError(where + ": \"seconds\" must be > 0");
            action->until = action->at + span;
            action->step = [=](Engine& e, double now, Action& a) {
                // The first call uses 0 even in a late frame, so the fingers go down at the
                // starting distance or angle.
                float t = a.started ? static_cast<float>(std::min(1.0, (now - a.at) / span)) : 0.0f;
                float value = fromValue + (toValue - fromValue) * t;
                float half = pinch ? value / 2 : radius;
                float angle = pinch ? 0.0f : value * 3.14159265f / 180.0f;
                // The fingers sit on opposite sides of the center. With the defaults, a pinch at t
                // = 0.5 has value 150 and puts them 75 to either side; a twist at t = 0.5 is at 45
                // degrees with radius 50, an offset of about (35.4, 35.4).
                Vector2 offset{std::cos(angle) * half, std::sin(angle) * half};
                if (!a.started) {
                    e.input().rawFingerDown(0, center + offset);
                    e.input().rawFingerDown(1, center - offset);
                    a.started = true;
                    return;
                }
                // The final position is sent before the fingers lift, so the gesture reaches its
                // full end value.
                e.input().rawFingerMove(0, center + offset);
                e.input().rawFingerMove(1, center - offset);
                if (t >= 1.0f) {
                    e.input().rawFingerUp(0);
                    e.input().rawFingerUp(1);
                    a.finished = true;
                }
            };
        }
        if (has("key") || has("keyDown") || has("keyUp")) {
            const char* key = j.contains("key") ? "key" : (j.contains("keyDown") ? "keyDown" : "keyUp");
            if (!j[key].is_string() || j[key].get<std::string>().empty())
                throw ScriptError(where + ": \"" + key + "\" must name a key");
            std::string name = j[key].get<std::string>();
            std::string kind = key;
            action->step = [name, kind](Engine& e, double, Action& a) {
                // "key" passes both tests and sends press and release in the same call, while
                // "keyDown" and "keyUp" send one of them. A key held over time therefore needs two
                // lines.
                if (kind != "keyUp") e.input().rawKey(name, true);
                if (kind != "keyDown") e.input().rawKey(name, false);
                a.finished = true;
            };
        }
        if (has("mouse")) {
            const Json& m = j["mouse"];
            Vector2 at = point(m, where, "mouse");
            int button = m.is_object() ? m.value("button", -1) : -1;
            bool down = m.is_object() ? m.value("down", false) : false;
            // Kept apart from `down`, whose default of false could not be told from a release that
            // the script asks for.
            bool hasDown = m.is_object() && m.contains("down");
            // mouseRoute_ is read when the step runs, so a route set after construction applies to
            // actions already parsed.
            action->step = [=, this](Engine& e, double, Action& a) {
                if (mouseRoute_) {
                    // A button given without "down" is passed as -1, a move alone. The branch
                    // below follows the same rule.
                    mouseRoute_(at, hasDown ? button : -1, down);
                } else {
                    e.input().rawMouseMove(at);
                    if (button >= 0 && hasDown) e.input().rawMouseButton(button, down);
                }
                a.finished = true;
            };
        }
        if (has("scroll")) {
            if (!j["scroll"].is_number()) throw ScriptError(where + ": \"scroll\" must be a number");
            float dy = j["scroll"].get<float>();
            action->step = [dy](Engine& e, double, Action& a) {
                e.input().rawScroll({0, dy});
                a.finished = true;
            };
        }
        if (has("device")) {
            static const std::vector<std::string> names = {"Unknown", "Portrait", "PortraitUpsideDown",
                                                           "LandscapeLeft", "LandscapeRight", "FaceUp", "FaceDown"};
            std::string name = j["device"].is_string() ? j["device"].get<std::string>() : "";
            auto it = std::find(names.begin(), names.end(), name);
            if (it == names.end()) throw ScriptError(where + ": unknown device orientation \"" + name + "\"");
            // The position in `names` becomes the enum value, "Portrait" giving 1, so the list
            // must keep the order of DeviceOrientation.
            auto value = static_cast<DeviceOrientation>(it - names.begin());
            action->step = [value](Engine& e, double, Action& a) {
                e.input().screen().deviceOrientation = value;
                a.finished = true;
            };
        }
        if (has("click")) {
            if (!j["click"].is_string()) throw ScriptError(where + ": \"click\" must be a UI path");
            std::string path = j["click"].get<std::string>();
            action->step = [this, path, where](Engine& e, double, Action& a) {
                a.finished = true;
                // Through the event system, so the selection moves as for a real tap.
                std::string why;
                // The path is looked up now and not at parse time, so a script may name elements
                // that earlier actions bring up.
                if (!e.eventSystem().clickPath(path, &why)) {
                    ++failures_;
                    e.log().warning("{0}: click on \"{1}\" failed: {2}", where, path, why);
                }
            };
        }
        if (has("type")) {
            const Json& t = j["type"];
            if (!t.is_object() || !t.contains("field") || !t["field"].is_string() || !t.contains("text") ||
                !t["text"].is_string())
                throw ScriptError(where + ": \"type\" needs \"field\" (a UI path) and \"text\"");
            std::string path = t["field"].get<std::string>();
            std::string typed = t["text"].get<std::string>();
            action->step = [this, path, typed, where](Engine& e, double, Action& a) {
                a.finished = true;
                std::string why;
                if (!e.eventSystem().typeIntoPath(path, typed, &why)) {
                    ++failures_;
                    e.log().warning("{0}: typing into \"{1}\" failed: {2}", where, path, why);
                }
            };
        }
        if (has("call")) {
            const Json& c = j["call"];
            if (!c.is_object() || !c.contains("target") || !c["target"].is_string() || !c.contains("component") ||
                !c.contains("method"))
                throw ScriptError(where + ": \"call\" needs \"target\", \"component\" and \"method\"");
            std::string target = c["target"].get<std::string>();
            // A component or method that is not a string throws a JSON exception here, which the
            // constructor turns into a ScriptError with the line number.
            std::string component = c["component"].get<std::string>();
            std::string method = c["method"].get<std::string>();
            // "argument": one value; "arguments": a list, for operations of several
            // arguments. A value is null, a flag, a number, a text or {"ref": path}
            // (the object at that path when the call runs).
            if (c.contains("argument") && c.contains("arguments"))
                throw ScriptError(where + ": \"call\" takes \"argument\" or \"arguments\", not both");
            // A single "argument" becomes a list of one. With neither key the list holds one null,
            // whereas "arguments": [] gives an empty list.
            Json given = c.contains("arguments") ? c["arguments"] : Json::array({c.value("argument", Json())});
            if (!given.is_array()) throw ScriptError(where + ": \"arguments\" must be a list");
            std::vector<CallArgument> arguments;
            std::vector<std::pair<size_t, std::string>> refs;  // argument index, object path
            for (const Json& argument : given) {
                if (argument.is_object()) {
                    if (argument.size() != 1 || !argument.contains("ref") || !argument["ref"].is_string())
                        throw ScriptError(where + ": an object argument must be {\"ref\": \"path\"}");
                    // The index is noted before the empty placeholder is added, so it points at
                    // that placeholder: [1, {"ref": "A/B"}, true] gives three arguments and the
                    // pair (1, "A/B").
                    refs.emplace_back(arguments.size(), argument["ref"].get<std::string>());
                    arguments.emplace_back();
                } else if (!argument.is_null() && !argument.is_boolean() && !argument.is_number() &&
                           !argument.is_string()) {
                    throw ScriptError(where + ": an argument must be null, a flag, a number, a text or {\"ref\": path}");
                } else if (argument.is_boolean()) {
                    arguments.emplace_back(argument.get<bool>());
                } else if (argument.is_number()) {
                    arguments.emplace_back(argument.get<double>());
                } else if (argument.is_string()) {
                    arguments.emplace_back(argument.get<std::string>());
                } else {
                    arguments.emplace_back();
                }
            }
            // Mutable because the objects found are written into the closure's own copy of
            // `arguments`.
            action->step = [this, target, component, method, arguments, refs, where](Engine& e, double,
                                                                                   Action& a) mutable {
                a.finished = true;
                for (auto& [index, path] : refs) {
                    Entity* object = findByPath(e, path);
                    if (!object) {
                        e.log().warning("{0}: call argument: no object at \"{1}\"", where, path);
                        ++failures_;
                        // One unresolved reference drops the whole call, so the method is not run
                        // with a placeholder in its place.
                        return;
                    }
                    arguments[index] = CallArgument(Ref<Entity>(object));
                }
                if (!invokeOperation(e.log(), findByPath(e, target), component, method, arguments)) ++failures_;
            };
        }
        if (has("dump")) {
            if (!j["dump"].is_string()) throw ScriptError(where + ": \"dump\" must be a file name");
            std::string file = j["dump"].get<std::string>();
            action->step = [this, file](Engine& e, double, Action& a) {
                a.finished = true;
                // writeFile() logs its own error, so only the count is kept here.
                if (!SceneDump::writeFile(e, file)) ++failures_;
            };
        }
        if (has("quit")) {
            action->step = [](Engine& e, double, Action& a) {
                a.finished = true;
                e.requestQuit();
            };
        }
        if (kinds == 0) throw ScriptError(where + ": no action (touch, tap, tapEntity, drag, pinch, twist, key, keyDown, keyUp, mouse, scroll, device, click, type, call, dump, quit)");
        if (kinds > 1) throw ScriptError(where + ": one action per line");
        // Takes the latest end and not the end of the last line: a drag at 1 lasting 5 gives 6
        // even if the next action is at 3.
        endTime_ = std::max(endTime_, action->until);
        actions_.push_back(std::move(action));
    }
    // run() stops at the first action that is not due yet, which needs this order. The sort is
    // stable so that actions with equal times run in the order they were written.
    std::stable_sort(actions_.begin(), actions_.end(), [](auto& a, auto& b) { return a->at < b->at; });
}

void ScriptPlayer::attach() {
    // The callback holds `this`, so the player must stay alive for as long as the engine may call
    // its input source.
    engine_.input().setSource([this](Input&, double now) { run(now); });
}

void ScriptPlayer::run(double now) {
    for (auto& action : actions_) {
        // Finished actions stay in the list and are passed over. An unfinished gesture does not
        // hold up those after it, so a drag and a key press can overlap.
        if (action->finished) continue;
        // The small margin lets an action run when summed frame times fall a rounding error short
        // of its time.
        if (action->at > now + 1e-9) break;
        try {
            action->step(engine_, now, *action);
        } catch (const std::exception& e) {
            // Without this the same step would be called, and would probably throw, again at each
            // later call.
            action->finished = true;
            ++failures_;
            engine_.log().error("{0}: {1}", action->where, e.what());
        }
    }
}

}  // namespace sanctuary
