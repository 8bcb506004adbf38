/*
 * Turns touch, mouse, scroll and text input into calls on UI handlers. Once per run, process()
 * feeds each pointer through press(), move() and release(); press() records the handlers it finds
 * in a Pointer, and the later steps use that record. raycastAll() supplies the graphics under a
 * point, front to back, starting from the registered canvases. Handlers can run scene code that
 * changes the UI, so they are held as Refs and looked up again before use. clickPath() and
 * typeIntoPath() reach controls by object path, without a raycast.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/input/Input.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdHolder.h"
#include "platform/services/AdScreen.h"
#include "platform/services/InterstitialAd.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace sanctuary {

namespace {

// The nearest live handler of type H on `from` or its ancestors, as its component.
template <class H>
Component* findHandler(const Entity* from) {
    // Walking upwards lets a label inside a button find the button. The nearest entity wins, then
    // component order; a null start finds nothing.
    for (const Entity* e = from; e; e = e->parent()) {
        for (auto& c : e->components()) {
            if (!c->alive()) continue;
            // Components that are not Behaviours have no enabled state to check and pass.
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
            if (dynamic_cast<H*>(c.get())) return c.get();
        }
    }
    return nullptr;
}

// Null when the reference is empty or its component does not implement H, so callers can test and
// call in one step.
template <class H>
H* as(const Ref<Component>& ref) {
    return dynamic_cast<H*>(ref.get());
}

// Position of an entity in draw order: scene, root and child indices from the top.
std::vector<int> drawKey(const Entity& entity, const std::vector<Scene*>& scenes) {
    // Child 0 of root 2 in the second scene gives {1, 2, 0}. Keys compare element by element, and
    // a parent's key is a prefix of its child's, so the parent sorts first and the child draws in
    // front.
    std::vector<int> key;
    const Entity* e = &entity;
    for (; e->parent(); e = e->parent()) key.push_back(e->siblingIndex());
    key.push_back(e->siblingIndex());
    auto scene = std::find(scenes.begin(), scenes.end(), e->scene());
    key.push_back(static_cast<int>(scene - scenes.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

// Graphics hit in one sorting layer, in draw order.
struct Layer {
    // The canvas's sortingOrder; `key` breaks ties between layers of equal order.
    int order = 0;
    std::vector<int> key;
    std::vector<Graphic*> hits;
};

// Adds an entity's own graphics before those of its children, and children in index order, which
// is draw order. `layer` is an index and not a reference, because push_back during the recursion
// can move the elements of `layers`.
void collect(const Entity& e, const RectLayout& layout, Vector2 point, size_t layer, std::vector<Layer>& layers,
             const std::vector<Scene*>& scenes) {
    if (const RectMask* mask = e.getComponent<RectMask>();
        mask && mask->isActiveAndEnabled() && !layout.screenRect().contains(point))
        return;
    // Tested for this entity's graphics alone: without a mask, children may reach outside their
    // parent's rectangle and are still visited.
    const bool inside = layout.screenRect().contains(point);
    for (auto& c : e.components()) {
        if (!c->alive()) continue;
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && inside && g->raycastTarget && g->isActiveAndEnabled()) layers[layer].hits.push_back(g);
    }
    for (int i = 0; i < e.childCount(); ++i) {
        const Entity& child = e.child(i);
        if (!child.alive() || !child.activeInHierarchy()) continue;
        size_t childLayer = layer;
        if (const Canvas* canvas = child.getComponent<Canvas>()) {
            // A disabled canvas takes its whole subtree out of the hit test.
            if (!canvas->isActiveAndEnabled()) continue;
            // With its own sorting the canvas opens a new layer for its subtree; otherwise its
            // graphics stay in the parent's layer.
            if (canvas->overrideSorting) {
                layers.push_back({canvas->sortingOrder, drawKey(child, scenes), {}});
                childLayer = layers.size() - 1;
            }
        }
        collect(child, RectTransform::layoutIn(child, layout), point, childLayer, layers, scenes);
    }
}

}  // namespace

void EventSystem::addCanvas(Canvas& canvas) {
    // Each canvas is kept once, since a second entry would report its graphics twice.
    if (std::none_of(canvases_.begin(), canvases_.end(), [&](const Ref<Canvas>& c) { return c.get() == &canvas; }))
        canvases_.push_back(Ref<Canvas>(canvas));
}

void EventSystem::removeCanvas(Canvas& canvas) {
    // Also sweeps out references whose canvas is gone.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

std::vector<Graphic*> EventSystem::raycastAll(Vector2 point) const {
    const std::vector<Scene*> scenes = runtime_.service<SceneManager>().searchOrder();
    std::vector<Layer> layers;
    for (const Ref<Canvas>& ref : canvases_) {
        const Canvas* canvas = ref.get();
        // Nested canvases are reached through collect() from their root, so they are skipped here.
        if (!canvas || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
        layers.push_back({canvas->sortingOrder, drawKey(canvas->entity(), scenes), {}});
        collect(canvas->entity(), canvas->rootLayout(), point, layers.size() - 1, layers, scenes);
    }
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) {
        // Lower orders come first: with orders 0 and 5, the layer of order 5 ends up last and its
        // graphics lead the result.
        return a.order != b.order ? a.order < b.order : a.key < b.key;
    });
    // Drawn last is in front: walk the draw order backwards.
    std::vector<Graphic*> out;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        out.insert(out.end(), layer->hits.rbegin(), layer->hits.rend());
    return out;
}

bool EventSystem::isPointOverUI(Vector2 point) const { return coveredByAd() || !raycastAll(point).empty(); }

bool EventSystem::coveredByAd() const {
    const AdScreen* screen = runtime_.findService<AdScreen>();
    // Without the ad service nothing can cover the interface.
    if (!screen) return false;
    for (const AdHolder* holder : screen->holders())
        for (const auto& ad : holder->heldAds())
            if (auto* interstitial = dynamic_cast<const InterstitialAd*>(ad.get()); interstitial && interstitial->isShowing())
                return true;
    return false;
}

bool EventSystem::isPointerOverUI() const { return isPointOverUI(runtime_.service<Input>().mousePosition()); }

bool EventSystem::isPointerOverUI(int fingerId) const {
    // An id not among the current touches gives false, even while an ad covers the screen.
    for (const Touch& t : runtime_.service<Input>().touches())
        if (t.fingerId == fingerId) return isPointOverUI(t.position);
    return false;
}

// A pointer that has become a drag no longer counts as pressing.
bool EventSystem::isPressed(const Component& control) const {
    return std::any_of(pointers_.begin(), pointers_.end(), [&](const Pointer& p) {
        return !p.dragging && (p.click.get() == &control || p.down.get() == &control);
    });
}

void EventSystem::setSelected(Component* component) {
    Component* old = selected_.get();
    if (old == component) return;
    // Stored before the callbacks run, so a nested setSelected() from a handler starts from the
    // new selection.
    selected_ = Ref<Component>(component);
    if (auto* h = dynamic_cast<SelectHandler*>(old)) h->onDeselect();
    // The old selection's handler may have chosen another one meanwhile.
    if (component && selected_.get() == component)
        if (auto* h = dynamic_cast<SelectHandler*>(component)) h->onSelect();
}

// Kept until process() hands it to the selected field, or drops it when an ad covers the screen or
// no interactable field is selected.
void EventSystem::typeText(std::string_view utf8) { pendingText_ += utf8; }

// Points into pointers_, so it holds only until that vector changes.
EventSystem::Pointer* EventSystem::pointer(int id) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == id; });
    return it == pointers_.end() ? nullptr : &*it;
}

PointerEventData EventSystem::eventFor(const Pointer& p, Vector2 position) const {
    PointerEventData event;
    event.pointerId = p.id;
    event.position = position;
    event.pressPosition = p.pressPosition;
    // Measured from the last position, so build the event before updating lastPosition.
    event.delta = position - p.lastPosition;
    return event;
}

bool EventSystem::clickOnce(Component& handler, const PointerEventData& event) {
    // The desktop app may report one press as both the mouse and a finger: one click per frame.
    if (std::find(clickedThisFrame_.begin(), clickedThisFrame_.end(), &handler) != clickedThisFrame_.end())
        return false;
    // Noted before the call, so a click on the same handler from inside it is refused as well.
    clickedThisFrame_.push_back(&handler);
    if (auto* h = dynamic_cast<PointerClickHandler*>(&handler)) h->onPointerClick(event);
    return true;
}

void EventSystem::press(int id, Vector2 position) {
    // Keeps at most one record per id, which pointer() relies on.
    std::erase_if(pointers_, [&](const Pointer& p) { return p.id == id; });
    std::vector<Graphic*> hits = raycastAll(position);
    const Entity* top = hits.empty() ? nullptr : &hits.front()->entity();

    Pointer p;
    p.id = id;
    p.pressPosition = p.lastPosition = position;
    // Each kind of handler is searched for on its own, so they may sit on different entities: a
    // button inside a draggable list gets the click while the list gets the drag.
    p.down = Ref<Component>(findHandler<PointerDownHandler>(top));
    p.up = Ref<Component>(findHandler<PointerUpHandler>(top));
    p.click = Ref<Component>(findHandler<PointerClickHandler>(top));
    p.drag = Ref<Component>(findHandler<DragHandler>(top));
    // Stored before any callback runs; the local copy serves the calls below even if a handler
    // changes pointers_.
    pointers_.push_back(p);

    // A press selects the control under it; a press on anything else clears the selection.
    Component* select = findHandler<SelectHandler>(top);
    // A control that is not interactable takes no selection, so pressing it clears the current
    // one.
    if (auto* s = dynamic_cast<Selectable*>(select); s && !s->interactable) select = nullptr;
    setSelected(select);

    if (auto* h = as<PointerDownHandler>(p.down)) h->onPointerDown(eventFor(p, position));
}

void EventSystem::move(int id, Vector2 position) {
    Pointer* p = pointer(id);
    // An unknown id or an unchanged position sends no event.
    if (!p || position == p->lastPosition) return;
    PointerEventData event = eventFor(*p, position);
    // With a threshold of 10, a press at x = 100 that moves to 106 and then 112 starts dragging at
    // 112. Its first delta is 12, where the plain step would be 6.
    if (!p->dragging && p->drag && Vector2::distance(position, p->pressPosition) >= dragThreshold) {
        p->dragging = true;
        // An empty click reference makes release() return early, so a drag does not end in a
        // click.
        p->click.reset();
        // The first drag step carries the whole way from the press, so the dragged
        // content stays under the finger.
        event.delta = position - p->pressPosition;
        if (auto* h = as<DragHandler>(p->drag)) h->onBeginDrag(event);
    }
    p->lastPosition = position;
    if (p->dragging)
        if (auto* h = as<DragHandler>(p->drag)) h->onDrag(event);
}

void EventSystem::release(int id, Vector2 position, bool clickAllowed) {
    Pointer* found = pointer(id);
    if (!found) return;
    // Copied out and erased first, so handlers already find the pointer gone and cannot pull the
    // record away. They then run in a fixed order: end of drag, pointer up, click.
    Pointer p = *found;
    std::erase_if(pointers_, [&](const Pointer& q) { return q.id == id; });
    PointerEventData event = eventFor(p, position);
    if (p.dragging)
        if (auto* h = as<DragHandler>(p.drag)) h->onEndDrag(event);
    if (auto* h = as<PointerUpHandler>(p.up)) h->onPointerUp(event);
    if (!clickAllowed || !p.click) return;
    // A click needs the release over the same control the press went down on.
    std::vector<Graphic*> hits = raycastAll(position);
    const Entity* top = hits.empty() ? nullptr : &hits.front()->entity();
    Component* under = findHandler<PointerClickHandler>(top);
    if (under && under == p.click.get()) clickOnce(*under, event);
}

void EventSystem::process() {
    clickedThisFrame_.clear();
    const Input& input = runtime_.service<Input>();

    // A full-screen ad lies over the interface: what is held lets go without a
    // click, and no pointer reaches the controls below until it is closed.
    if (coveredByAd()) {
        // The ids are copied first because release() erases from pointers_.
        std::vector<int> held;
        for (const Pointer& p : pointers_) held.push_back(p.id);
        for (int id : held) release(id, pointer(id)->lastPosition, false);
        pendingText_.clear();
        return;
    }

    for (const Touch& t : input.touches()) {
        switch (t.phase) {
            case TouchPhase::Began: press(t.fingerId, t.position); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: move(t.fingerId, t.position); break;
            case TouchPhase::Ended: release(t.fingerId, t.position, true); break;
            case TouchPhase::Canceled: release(t.fingerId, t.position, false); break;
        }
    }
    // A finger that vanished without an end gives no click.
    std::vector<int> vanished;
    for (const Pointer& p : pointers_) {
        // The mouse is not listed among the touches and would otherwise look vanished.
        if (p.id == mousePointerId) continue;
        bool present = std::any_of(input.touches().begin(), input.touches().end(),
                                   [&](const Touch& t) { return t.fingerId == p.id; });
        if (!present) vanished.push_back(p.id);
    }
    for (int id : vanished) release(id, pointer(id)->lastPosition, false);

    const Vector2 mouse = input.mousePosition();
    // Down and up are checked separately, so a press and release within one frame still gives a
    // click.
    if (input.getMouseButtonDown(0))
        press(mousePointerId, mouse);
    else if (input.getMouseButton(0))
        move(mousePointerId, mouse);
    if (input.getMouseButtonUp(0)) release(mousePointerId, mouse, true);

    const Vector2 scroll = input.mouseScrollDelta();
    if (scroll.x != 0 || scroll.y != 0) {
        std::vector<Graphic*> hits = raycastAll(mouse);
        // Scrolling needs no press: it goes to the nearest scroll handler at or above the front
        // graphic under the mouse.
        Component* target = findHandler<ScrollHandler>(hits.empty() ? nullptr : &hits.front()->entity());
        if (auto* h = dynamic_cast<ScrollHandler*>(target)) {
            PointerEventData event;
            event.position = event.pressPosition = mouse;
            event.scrollDelta = scroll;
            h->onScroll(event);
        }
    }

    if (!pendingText_.empty()) {
        std::string typed;
        // Emptied before the call, so text queued while the field handles this one waits for the
        // next process().
        typed.swap(pendingText_);
        if (auto* field = dynamic_cast<InputField*>(selected_.get()); field && field->isInteractable())
            field->processText(typed);
    }
}

Entity* EventSystem::findPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // "/Menu/Panel/Play" becomes root name "Menu" and the rest "Panel/Play"; a path without a
    // slash names a root alone.
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    Entity* inactive = nullptr;
    for (Scene* scene : runtime_.service<SceneManager>().searchOrder()) {
        for (int i = 0; i < scene->rootCount(); ++i) {
            Entity& root = scene->root(i);
            if (!root.alive() || root.name() != first) continue;
            Entity* found = rest.empty() ? &root : root.find(rest);
            // Several roots may share a name, so a miss under one goes on to the next.
            if (!found) continue;
            if (found->activeInHierarchy()) return found;
            // The first inactive match is only a fallback. Returning it lets clickPath() and
            // typeIntoPath() report "inactive" rather than "no object".
            if (!inactive) inactive = found;
        }
    }
    return inactive;
}

namespace {
bool fail(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}
}  // namespace

// Clicks the object itself: ancestors are not searched, and what lies in front of it does not
// matter. Refusals found before the selection changes leave the selection as it was.
bool EventSystem::clickPath(std::string_view path, std::string* why) {
    const std::string quoted = "\"" + std::string(path) + "\"";
    Entity* e = findPath(path);
    if (!e) return fail(why, "no object at " + quoted);
    if (!e->activeInHierarchy()) return fail(why, quoted + " is inactive");
    Component* handler = nullptr;
    std::string disabled;
    for (auto& c : e->components()) {
        if (!c->alive() || !dynamic_cast<PointerClickHandler*>(c.get())) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) {
            // Remembers the first disabled control for the message, while the search goes on for
            // an enabled one.
            if (disabled.empty()) disabled = std::string(c->typeName());
            continue;
        }
        handler = c.get();
        break;
    }
    if (!handler && !disabled.empty()) return fail(why, "the " + disabled + " of " + quoted + " is disabled");
    if (!handler) return fail(why, quoted + " has no Button or other clickable control");
    // Null for a handler that is not a Selectable; setSelected() below then clears the selection.
    auto* selectable = dynamic_cast<Selectable*>(handler);
    if (selectable && !selectable->interactable)
        return fail(why, "the " + std::string(handler->typeName()) + " of " + quoted + " is not interactable");

    setSelected(selectable);
    PointerEventData event;
    if (const RectTransform* rect = e->getComponent<RectTransform>())
        event.position = event.pressPosition = rect->screenRect().center();
    // The selection change may have run scene code; the handler must still be there.
    if (!handler->alive()) return fail(why, quoted + " went away before the click");
    // Called directly and not through clickOnce(), so the limit of one click per frame does not
    // apply.
    dynamic_cast<PointerClickHandler*>(handler)->onPointerClick(event);
    return true;
}

// The text goes straight to the field and does not pass through pendingText_, so it takes effect
// before this returns.
bool EventSystem::typeIntoPath(std::string_view path, std::string_view text, std::string* why) {
    const std::string quoted = "\"" + std::string(path) + "\"";
    Entity* e = findPath(path);
    if (!e) return fail(why, "no object at " + quoted);
    if (!e->activeInHierarchy()) return fail(why, quoted + " is inactive");
    InputField* field = e->getComponent<InputField>();
    if (!field) return fail(why, quoted + " has no InputField");
    if (!field->enabled()) return fail(why, "the InputField of " + quoted + " is disabled");
    if (!field->interactable) return fail(why, "the InputField of " + quoted + " is not interactable");
    // Selected first, as a press on the field would do. The handlers this runs may destroy the
    // field, hence the check that follows.
    setSelected(field);
    if (!field->alive()) return fail(why, quoted + " went away before the typing");
    field->processText(text);
    return true;
}

}  // namespace sanctuary
