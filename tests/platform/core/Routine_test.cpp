/*
 * Tests coroutines that a behaviour starts and the engine's scheduler resumes frame by frame. The
 * small routines at the top wait in different ways and write what they reach, with the frame
 * number, into their host's trace. The tests then step the world and compare the trace or a resume
 * counter. A routine ends by finishing, throwing, being stopped, or losing its active entity, and
 * the scheduler's count shows that nothing is left behind.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/RoutineScheduler.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {

struct Host : Behaviour {
    SANCTUARY_COMPONENT(Host)
public:
    std::vector<std::string> trace;
    // Adds the current frame number, so an entry such as "next@2" checks both the order and the
    // timing.
    void note(const std::string& s) { trace.push_back(s + "@" + std::to_string(runtime().time().frameCount())); }
};

// Takes the host by reference, so the host has to outlive the suspended routine.
Routine waits(Host& h) {
    h.note("begin");
    co_await nextFrame();
    h.note("next");
    co_await seconds(0.1);
    h.note("seconds");
    co_await seconds(0);
    h.note("zero");
    co_await until([&h] { return h.entity().runtime().time().frameCount() >= 12; });
    h.note("until");
}

Routine forever(Host& h, int* resumes) {
    while (true) {
        co_await nextFrame();
        ++*resumes;
    }
}

// An operation that the test completes by hand, to choose the frame in which the waiting routine
// goes on.
struct Done : AsyncOperation {
    bool done = false;
    bool isDone() const override { return done; }
};

// The pointer is taken by value, so the suspended coroutine shares ownership of the operation.
Routine awaitOp(Host& h, std::shared_ptr<Done> op) {
    co_await op;
    h.note("op");
}

Routine stopsItsEntity(Host& h) {
    co_await nextFrame();
    h.entity().setActive(false);
    h.note("after deactivate");  // still runs to the next wait
    co_await nextFrame();
    h.note("never");
}

Routine throws(Host& h) {
    co_await nextFrame();
    throw std::runtime_error("routine failed");
}

}  // namespace

TEST(Routine, WaitsResumeOnTheRightFrames) {
    // Frames of 0.05 s make the 0.1 s wait last two frames.
    World w(0.05f);
    Host& h = w.entity("h").addComponent<Host>();
    w.step();  // frame 1
    h.startRoutine(waits(h));
    // Runs at once up to its first wait.
    ASSERT_EQ(h.trace, (std::vector<std::string>{"begin@1"}));
    // Runs frames 2 to 13, one past the frame the last wait needs.
    w.step(12);
    // next frame: 2; 0.1 s from t=0.10 is t=0.20 (frame 4); a zero wait is the next frame; until holds at 12.
    EXPECT_EQ(h.trace, (std::vector<std::string>{"begin@1", "next@2", "seconds@4", "zero@5", "until@12"}));
    EXPECT_EQ(w.engine().routines().count(), 0u);
}

TEST(Routine, AwaitsAnOperationUntilDone) {
    World w;
    Host& h = w.entity("h").addComponent<Host>();
    auto op = std::make_shared<Done>();
    h.startRoutine(awaitOp(h, op));
    w.step(3);
    EXPECT_TRUE(h.trace.empty());
    op->done = true;
    w.step();
    // Three frames passed with the operation open, so the routine goes on in the fourth.
    EXPECT_EQ(h.trace, (std::vector<std::string>{"op@4"}));
}

TEST(Routine, EndsWithDeactivationDestructionOrStop) {
    World w;
    Entity& e = w.entity("e");
    Host& h = e.addComponent<Host>();
    int resumes = 0;
    h.startRoutine(forever(h, &resumes));
    w.step(2);
    EXPECT_EQ(resumes, 2);
    e.setActive(false);
    e.setActive(true);
    w.step(2);
    // Switching the entity off ended the routine; switching it on again does not bring it back.
    EXPECT_EQ(resumes, 2);

    RoutineHandle handle = h.startRoutine(forever(h, &resumes));
    w.step();
    EXPECT_EQ(resumes, 3);
    h.stopRoutine(handle);
    w.step();
    EXPECT_EQ(resumes, 3);

    h.startRoutine(forever(h, &resumes));
    w.engine().destroy(e);
    w.step(2);
    // Destroying the entity before the step is enough: the routine is not resumed even once more.
    EXPECT_EQ(resumes, 3);
    EXPECT_EQ(w.engine().routines().count(), 0u);
}

TEST(Routine, DeactivatingItsOwnEntityEndsItAtTheNextWait) {
    World w;
    Host& h = w.entity("e").addComponent<Host>();
    h.startRoutine(stopsItsEntity(h));
    w.step(3);
    // The second wait is never resumed, so the entry after it is missing.
    EXPECT_EQ(h.trace, (std::vector<std::string>{"after deactivate@1"}));
}

TEST(Routine, ExceptionIsLoggedAndEndsTheRoutine) {
    World w;
    Host& h = w.entity("e").addComponent<Host>();
    h.startRoutine(throws(h));
    w.step(2);
    EXPECT_TRUE(w.log().contains("Exception in routine: routine failed"));
    EXPECT_EQ(w.engine().routines().count(), 0u);
}

TEST(Routine, NotStartedOnAnInactiveEntity) {
    World w;
    Entity& e = w.entity("e");
    Host& h = e.addComponent<Host>();
    e.setActive(false);
    int resumes = 0;
    // A refused start returns a handle that tests false, and the body does not reach its counter.
    EXPECT_FALSE(h.startRoutine(forever(h, &resumes)));
    w.step(2);
    EXPECT_EQ(resumes, 0);
}
