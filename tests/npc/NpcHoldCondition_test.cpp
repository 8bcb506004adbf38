/*
 * Drives a hold condition by calling its trigger callbacks directly and checks when it fires under
 * the rules All, Any and Alternate. A test lists its entities, enters them, sets the NPCs' "Hold"
 * and "Action" by hand and then calls stay, which is where a holding NPC gets released. After a
 * release the condition waits for an NPC's OnDrop and then flips the active state of the zone's
 * children. Each test owns a fresh world through its rig.
 */
#include <gtest/gtest.h>

#include "npc/NpcFixture.h"
#include "npc/NpcHoldCondition.h"
#include "npc/NpcSmbGet.h"
#include "npc/ResettableObject.h"
#include "platform/physics/BoxCollider.h"

namespace sanctuary::test {
namespace {

using Condition = NpcHoldCondition::InsideCondition;

// A hold condition over `listed`, its trigger callbacks driven by hand, and two
// children (the first active) to show the flips.
struct HoldRig {
    World world;
    Entity* zone = nullptr;
    NpcHoldCondition* hold = nullptr;
    int fired = 0;

    Entity& plain(const std::string& name) {
        Entity& e = world.entity(name);
        e.addComponent<BoxCollider>();
        return e;
    }
    // The empty controller text leaves the animator without states, so no transition interferes
    // with the parameters that the test sets.
    Npc npc(const std::string& name) {
        Npc n = makeNpc(world, name, {ActionPoint{}}, "");
        n.entity->addComponent<BoxCollider>();
        return n;
    }
    // The zone stays inactive until rule, list and listener are in place, because the condition
    // already looks at its list on activation. The order of `listed` matters for Alternate, and
    // for whose drop is awaited under All.
    void make(Condition condition, std::vector<Entity*> listed) {
        zone = &world.entity("Zone");
        zone->setActive(false);
        world.entity("Shown", zone);
        world.entity("Hidden", zone).setActive(false);
        zone->addComponent<BoxCollider>().setTrigger(true);
        hold = &zone->addComponent<NpcHoldCondition>();
        hold->condition = condition;
        for (Entity* e : listed) hold->entities.emplace_back(e);
        // The listener keeps a pointer to this rig, so the rig must not be moved or copied after
        // this call.
        hold->OnConditionMet.addListener([this] { ++fired; });
        zone->setActive(true);
    }
    Collider& collider(Entity& e) { return *e.getComponent<Collider>(); }
    void enter(Entity& e) { hold->onTriggerEnter(collider(e)); }
    void exit(Entity& e) { hold->onTriggerExit(collider(e)); }
    void stay(Entity& e) { hold->onTriggerStay(collider(e)); }
    // Sets both parameters, since an NPC counts as holding only with "Hold" on and an action due;
    // 3 serves as the due action, 0 as none.
    static void holding(Npc& n, bool on) {
        n.animator->setBool("Hold", on);
        n.animator->setInteger("Action", on ? 3 : 0);
    }
    // Child 0 is "Shown" and child 1 is "Hidden", in the order make creates them; both must have
    // changed sides.
    bool flipped() const { return !zone->child(0).activeSelf() && zone->child(1).activeSelf(); }
};

TEST(NpcHoldCondition, AllWithPlainObjectsFiresOnceEveryoneIsInsideAndNeedsThemToComeAgain) {
    HoldRig rig;
    Entity& a = rig.plain("A");
    Entity& b = rig.plain("B");
    Entity& c = rig.plain("C");
    rig.make(Condition::All, {&a, &b, &c});
    rig.enter(a);
    rig.enter(b);
    // Two of three are inside, so this stay must not fire.
    rig.stay(a);
    EXPECT_EQ(rig.fired, 0);
    rig.enter(c);
    // Now all three are inside. The stays of a, b and c together give one firing, not one each.
    rig.stay(a);
    rig.stay(b);
    EXPECT_EQ(rig.fired, 1);
    rig.stay(c);
    EXPECT_EQ(rig.fired, 1);
    rig.world.step(3);
    EXPECT_FALSE(rig.flipped());  // nobody is awaited

    for (Entity* e : {&a, &b, &c}) rig.exit(*e);
    for (Entity* e : {&a, &b, &c}) rig.enter(*e);
    rig.stay(a);
    EXPECT_EQ(rig.fired, 2);
}

TEST(NpcHoldCondition, AllWithNpcsWaitsForBothHoldsAndFlipsOnTheFirstNpcsDrop) {
    HoldRig rig;
    Npc first = rig.npc("First");
    Npc second = rig.npc("Second");
    rig.make(Condition::All, {first.entity, second.entity});
    rig.enter(*first.entity);
    rig.enter(*second.entity);
    HoldRig::holding(first, true);
    rig.stay(*first.entity);
    EXPECT_EQ(rig.fired, 0);
    // The first NPC's hold alone was not enough; with the second one holding too, the next stay
    // releases both.
    HoldRig::holding(second, true);
    rig.stay(*second.entity);
    EXPECT_EQ(rig.fired, 1);
    EXPECT_FALSE(first.animator->getBool("Hold"));
    EXPECT_FALSE(second.animator->getBool("Hold"));

    rig.world.step(2);
    // The second NPC's drop changes nothing, although its stay completed the condition: the
    // awaited one is the first in the list.
    NpcSmbGet::OnDrop.raise(second.controller);
    rig.world.step(2);
    EXPECT_FALSE(rig.flipped());
    NpcSmbGet::OnDrop.raise(first.controller);
    rig.world.step(2);
    EXPECT_TRUE(rig.flipped());
    EXPECT_TRUE(rig.hold->toggled);
}

TEST(NpcHoldCondition, AnyReleasesEachHolderAndOnlyTheLatestAwaitedDropCounts) {
    HoldRig rig;
    Npc a = rig.npc("A");
    Npc b = rig.npc("B");
    rig.make(Condition::Any, {a.entity, b.entity});
    rig.enter(*a.entity);
    rig.enter(*b.entity);
    HoldRig::holding(a, true);
    HoldRig::holding(b, true);
    rig.stay(*a.entity);
    rig.stay(*b.entity);
    EXPECT_EQ(rig.fired, 2);
    // B was released last and has replaced A as the awaited NPC, which is why A's drop below has
    // no effect.
    EXPECT_EQ(rig.hold->waitingForDrop.get(), b.controller);
    rig.world.step(1);
    NpcSmbGet::OnDrop.raise(a.controller);
    rig.world.step(2);
    EXPECT_FALSE(rig.flipped());
    // B's drop ends both waits: two flips, back as they were.
    NpcSmbGet::OnDrop.raise(b.controller);
    rig.world.step(2);
    EXPECT_FALSE(rig.flipped());
    EXPECT_FALSE(rig.hold->toggled);

    // Released ones are out of the inside list until they leave and enter anew.
    HoldRig::holding(a, true);
    // A holds again but has not left since its release, so this stay is ignored and the count
    // remains 2.
    rig.stay(*a.entity);
    EXPECT_EQ(rig.fired, 2);
    rig.exit(*a.entity);
    rig.enter(*a.entity);
    rig.stay(*a.entity);
    EXPECT_EQ(rig.fired, 3);
}

TEST(NpcHoldCondition, AlternateTakesTurnsRoundTheList) {
    HoldRig rig;
    Npc a = rig.npc("A");
    Npc b = rig.npc("B");
    rig.make(Condition::Alternate, {a.entity, b.entity});
    // One visit without an exit: whoever is not served stays inside and goes on holding.
    auto cycle = [&](Npc& who) {
        rig.enter(*who.entity);
        HoldRig::holding(who, true);
        rig.stay(*who.entity);
    };
    cycle(b);  // not B's turn
    EXPECT_EQ(rig.fired, 0);
    EXPECT_TRUE(b.animator->getBool("Hold"));
    cycle(a);
    EXPECT_EQ(rig.fired, 1);
    // A's release moves the turn from entry 0 to entry 1, which is B.
    EXPECT_EQ(rig.hold->index, 1);
    cycle(a);  // A again: B's turn now
    EXPECT_EQ(rig.fired, 1);
    // B is still inside and holding from its first visit, so a stay is enough. The turn then wraps
    // from 1 to 0, as the list has two entries.
    rig.stay(*b.entity);
    EXPECT_EQ(rig.fired, 2);
    EXPECT_FALSE(b.animator->getBool("Hold"));
    EXPECT_EQ(rig.hold->index, 0);
}

TEST(NpcHoldCondition, FlippedChildrenGoBackOnDeactivationAndReset) {
    struct Case {
        const char* how;
        bool toggleChildren;
        std::function<void(HoldRig&)> restore;
        bool flippedAfter;
    } cases[] = {
        {"deactivation", true, [](HoldRig& r) { r.zone->setActive(false); r.zone->setActive(true); }, false},
        {"global reset", true, [](HoldRig&) { ResettableObject::ReturnAllToStart.raise(); }, false},
        {"no toggling", false, [](HoldRig&) {}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        HoldRig rig;
        Npc a = rig.npc("A");
        rig.make(Condition::Any, {a.entity});
        // Set after activation but before the drop, which is when the flip happens.
        rig.hold->toggleChildren = c.toggleChildren;
        rig.enter(*a.entity);
        HoldRig::holding(a, true);
        rig.stay(*a.entity);
        EXPECT_EQ(rig.fired, 1);
        EXPECT_FALSE(a.animator->getBool("Hold"));
        rig.world.step(1);
        NpcSmbGet::OnDrop.raise(a.controller);
        rig.world.step(2);
        EXPECT_EQ(rig.flipped(), c.toggleChildren);
        // Restoring needs no frame: children and `toggled` are checked right after the call. In
        // the last case nothing was flipped, so there is nothing to undo.
        c.restore(rig);
        EXPECT_EQ(rig.flipped(), c.flippedAfter);
        EXPECT_FALSE(rig.hold->toggled);
    }
}

TEST(NpcHoldCondition, AnyWithoutNpcsSaysWhichRuleWorks) {
    HoldRig rig;
    Entity& a = rig.plain("A");
    rig.make(Condition::Any, {&a});
    // The message is there before any frame is stepped, so it comes from the activation in make.
    EXPECT_TRUE(rig.world.log().contains("Hold condition All is required for non NPC entities."));
    rig.enter(a);
    rig.stay(a);
    EXPECT_EQ(rig.fired, 0);
}

}  // namespace
}  // namespace sanctuary::test
