/*
 * Stores local poses and derives world poses from them on demand. Local setters mark the transform
 * and its descendants stale; world getters go through refresh(), which brings stale ancestors up
 * to date first and caches the result. World-space setters convert into the parent's space and end
 * in the local setters, so marking and move reports happen in one place. A watched transform
 * reports itself to the Runtime, but not again while its reported flag stays set.
 */
#include "platform/core/Transform.h"

#include <cassert>
#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Runtime.h"

namespace sanctuary {

namespace {
// An axis scaled to 0 can't be inverted, so it yields 0 instead of infinity or NaN.
Vector3 safeDivide(Vector3 v, Vector3 s) {
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}
}  // namespace

Transform* Transform::parent() const {
    Entity* p = entity_->parent();
    return p ? &p->transform() : nullptr;
}

int Transform::childCount() const { return entity_->childCount(); }

Transform& Transform::child(int index) const { return entity_->child(index).transform(); }

void Transform::setLocalPosition(Vector3 p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    markDirty();
}

void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    markDirty();
}

Vector3 Transform::position() const {
    refresh();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    refresh();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    refresh();
    return worldScale_;
}

void Transform::setPosition(Vector3 p) {
    Transform* up = parent();
    setLocalPosition(up ? up->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quaternion q) {
    Transform* up = parent();
    setLocalRotation(up ? up->rotation().inverse() * q : q);
}

void Transform::setPositionAndRotation(Vector3 p, Quaternion q) {
    setPosition(p);
    setRotation(q);
}

Vector3 Transform::transformPoint(Vector3 local) const {
    refresh();
    return worldPosition_ + worldRotation_ * Vector3::scale(worldScale_, local);
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    refresh();
    return safeDivide(worldRotation_.inverse() * (world - worldPosition_), worldScale_);
}

void Transform::translate(Vector3 delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(Vector3 degrees, Space space) {
    Quaternion turn = Quaternion::euler(degrees);
    // Multiplying the turn on the right rotates about the transform's own axes, on the left about
    // the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * turn);
    else
        setRotation(turn * rotation());
}

void Transform::rotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion turn = Quaternion::angleAxis(degrees, axis);
    // Turns the offset from the pivot, then adds the pivot back: at (3,0,0), 180 degrees about the
    // y axis through (1,0,0) turns offset (2,0,0) into (-2,0,0), giving (-1,0,0).
    setPosition(point + turn * (position() - point));
    setRotation(turn * rotation());
}

void Transform::lookAt(Vector3 target, Vector3 worldUp) {
    Vector3 direction = target - position();
    // Within about 1e-6 units of the target there is no usable direction, so the rotation stays as
    // it is.
    if (direction.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::lookRotation(direction, worldUp));
}

void Transform::setWatched(bool watched) {
    watched_ = watched;
    // Reported at once: a stale pose is skipped by the next move's walk below.
    if (watched) report();
}

void Transform::report() {
    if (reported_) return;
    reported_ = true;
    entity_->runtime().transformMoved(*this);
}

void Transform::markDirty() {
    ++changeCount_;
    dirty_ = true;
    if (watched_) report();
    // A stale descendant has stale descendants only (re-deriving a pose re-derives
    // its ancestors first), and its change count rose since anyone read it: its
    // subtree needs no second walk.
    for (int i = 0; i < entity_->childCount(); ++i) {
        Transform& below = entity_->child(i).transform();
        if (!below.dirty_) below.markDirty();
    }
}

void Transform::refresh() const {
    if (!dirty_) return;
    if (Transform* up = parent()) {
        // The parent's cached fields are read directly below, so they must be current first; the
        // recursion ends at the first ancestor that isn't stale.
        up->refresh();
        worldRotation_ = (up->worldRotation_ * localRotation_).normalized();
        worldScale_ = Vector3::scale(up->worldScale_, localScale_);
        // The parent's scale applies before its rotation: an unrotated parent at (10,0,0) with
        // scale 2 puts a child at local (1,0,0) at (12,0,0).
        worldPosition_ = up->worldPosition_ + up->worldRotation_ * Vector3::scale(up->worldScale_, localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
}

Bounds Transform::transformBounds(Vector3 localCenter, Vector3 localSize) const {
    Quaternion r = rotation();
    Vector3 half = Vector3::scale(localSize, lossyScale()) * 0.5f;
    // The world box around a turned box: the absolute turned axes, scaled by the half sizes.
    Vector3 ax = r * Vector3::right(), ay = r * Vector3::up(), az = r * Vector3::forward();
    // Absolute values keep turned or mirrored axes from cancelling out: half sizes (2,1,0) turned
    // 90 degrees about z give extents (1,2,0), returned doubled as the full size (2,4,0).
    Vector3 extents{std::fabs(ax.x * half.x) + std::fabs(ay.x * half.y) + std::fabs(az.x * half.z),
                    std::fabs(ax.y * half.x) + std::fabs(ay.y * half.y) + std::fabs(az.y * half.z),
                    std::fabs(ax.z * half.x) + std::fabs(ay.z * half.y) + std::fabs(az.z * half.z)};
    return {transformPoint(localCenter), extents * 2.0f};
}

}  // namespace sanctuary
