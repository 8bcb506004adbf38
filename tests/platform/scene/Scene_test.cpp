/*
 * Exercises scene loading end to end: JSON texts and files go through SceneManager, Template or
 * AssetStore, and the tests inspect the entities, references, errors and log lines that come out.
 * Tests that load a Probe register it first, since a type the registry does not know is only
 * warned about and skipped. Probe carries the fields to be read and records what its hooks and
 * bound calls did. sceneText is the shared input of the field, clone and dump tests. Failed loads
 * must name the place of the error and leave the current scene as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/scene/AssetStore.h"
#include "platform/scene/CallList.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Scene.h"
#include "platform/runner/SceneDump.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Template.h"
#include "platform/core/ComponentRegistry.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {

// Scene files store the number and not the name, so these values are part of the format: the
// "mode": 2 in sceneText has to read back as Auto.
enum class Mode { Off = 0, On = 1, Auto = 2 };

// A component with one field of each kind the scene files carry.
struct Probe : Behaviour {
    SANCTUARY_COMPONENT(Probe)
public:
    bool flag = false;
    int count = 0;
    float speed = 1.5f;
    std::string label = "none";
    Vector3 offset;
    Quaternion turn;
    Color tint;
    Mode mode = Mode::Off;
    std::vector<std::string> names;
    // In a scene file a reference is a text: a path such as "UI/Cover", or "#" and the id of an
    // entity, such as "#other". A Ref<Probe> is written the same way, naming the entity, and is
    // bound to the Probe on it.
    Ref<Entity> target;
    Ref<Probe> peer;
    std::vector<Ref<Entity>> group;
    CallList onFire;

    // Sums the arguments instead of keeping the last one, so a bound call that ran once, twice or
    // not at all can be told apart. This field and the next two are left out of describe(): they
    // hold what happened to this instance and not what a file says.
    float received = 0;
    int created = 0;
    Entity* peerAtCreate = nullptr;

    // The names given here are the keys in the scene texts, and they come back in error messages:
    // a bad count is reported as key "count". Renaming one means changing the JSON and the
    // expected errors along with it.
    void describe(Fields& f) override {
        f.field("flag", flag);
        f.field("count", count);
        f.field("speed", speed);
        f.field("label", label);
        f.field("offset", offset);
        f.field("turn", turn);
        f.field("tint", tint);
        f.field("mode", mode);
        f.field("names", names);
        f.field("target", target);
        f.field("peer", peer);
        f.field("group", group);
        f.field("onFire", onFire);
    }
    void operations(Operations& o) override {
        // The onFire entry in sceneText picks its method by this text, so it must stay equal to
        // the "method" value there.
        o.add("receive", this, &Probe::receive);
        o.add("fire", [this] { onFire.invoke(runtime().log()); });
    }
    void receive(float v) { received += v; }
    void onCreate() override {
        ++created;
        // References are resolved before any created hook runs.
        peerAtCreate = peer ? &peer->entity() : nullptr;
    }
};

// Two roots: UI, with an inactive child Cover, and Other, whose Probe is disabled. UI comes first
// yet refers to "#other" in both peer and onFire, so the references can be bound only after the
// entities of the whole file exist. The rotation and turn of three numbers are Euler angles in
// degrees.
const char* sceneText = R"({
  "entities": [
    {"name": "UI", "id": "ui", "tag": "Player", "layer": 5, "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Probe", "fields": {
        "flag": true, "count": 7, "speed": 0.25, "label": "hello", "offset": [1, 0, -1], "turn": [30, 0, 0],
        "tint": [1, 0, 0, 0.5], "mode": 2, "names": ["a", "b"], "target": "UI/Cover", "peer": "#other",
        "group": ["UI", "UI/Cover"],
        "onFire": [{"target": "#other", "component": "Probe", "method": "receive", "argument": 2.5}]}}],
     "children": [{"name": "Cover", "active": false}]},
    {"name": "Other", "id": "other", "components": [{"type": "Probe", "enabled": false}]}
  ]
})";


}  // namespace

TEST(SceneLoad, FieldsReferencesAndBoundCalls) {
    World w;
    w.engine().components().add<Probe>();
    Scene* scene = w.engine().scenes().loadSceneText(sceneText, "probe", -1);
    ASSERT_NE(scene, nullptr);
    Entity* ui = w.engine().find("UI");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->tag(), "Player");
    EXPECT_EQ(ui->layer(), 5);
    EXPECT_NEAR(ui->transform().position().y, 2, 1e-5);
    // The angles pass through a quaternion and back, hence the wider tolerance than for the
    // position.
    EXPECT_NEAR(ui->transform().eulerAngles().y, 90, 1e-2);
    auto* p = ui->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 0.25f);
    EXPECT_EQ(p->label, "hello");
    EXPECT_EQ(p->mode, Mode::Auto);
    EXPECT_EQ(p->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p->tint, (Color{1, 0, 0, 0.5f}));
    EXPECT_NEAR(p->turn.eulerAngles().x, 30, 1e-2);
    ASSERT_TRUE(p->target);
    EXPECT_EQ(p->target->name(), "Cover");
    // Cover is inactive and was still found by its path, so binding a reference must not skip
    // inactive objects.
    EXPECT_FALSE(p->target->activeInHierarchy());
    ASSERT_EQ(p->group.size(), 2u);
    EXPECT_EQ(p->group[1].get(), p->target.get());
    Entity* other = scene->findPath("Other");
    EXPECT_EQ(p->peer.get(), other->getComponent<Probe>());
    EXPECT_EQ(p->peerAtCreate, other);
    EXPECT_EQ(p->created, 1);
    // A disabled component is created but not enabled.
    EXPECT_FALSE(other->getComponent<Probe>()->isActiveAndEnabled());

    // Two calls with the bound argument 2.5 must add up to 5.0. The receiving Probe is disabled,
    // which does not keep a bound call from reaching it.
    p->onFire.invoke(w.engine().log());
    p->onFire.invoke(w.engine().log());
    EXPECT_FLOAT_EQ(other->getComponent<Probe>()->received, 5.0f);
}

TEST(SceneLoad, BadFilesAreReportedWithFileAndPlaceAndLoadNothing) {
    // The fragment pins where the error is: the entity path ("A/B" for a child), then the
    // component type, then the key. The large numbers are picked so that a careless cast would
    // hide them: 4294967298 is 2^32 + 2 and would wrap to a count of 2, 4294967299 would wrap to
    // the valid layer 3, and 18446744073709551615 is 2^64 - 1 and would turn into -1.
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"{\"entities\": [", "probe.json"},
        {R"({"entities":[{"name":"A","components":[{"type":"Probe","fields":{"count":"many"}}]}]})",
         "A: Probe: key \"count\": expected an integer, found a string"},
        {R"({"entities":[{"name":"A","children":[{"name":"B","layer":40}]}]})", "A/B: \"layer\" must be an integer 0..31"},
        // Whole numbers beyond the field's range are refused, never wrapped or cast out of range.
        {R"({"entities":[{"name":"A","components":[{"type":"Probe","fields":{"count":4294967298}}]}]})",
         "A: Probe: key \"count\": expected an integer from -2147483648 to 2147483647"},
        {R"({"entities":[{"name":"A","components":[{"type":"Probe","fields":{"count":6e59}}]}]})",
         "A: Probe: key \"count\": expected an integer from"},
        {R"({"entities":[{"name":"A","components":[{"type":"Probe","fields":{"count":18446744073709551615}}]}]})",
         "A: Probe: key \"count\": expected an integer from"},
        {R"({"entities":[{"name":"A","layer":4294967299}]})", "A: \"layer\" must be an integer 0..31"},
        {R"({"entities":[{"name":"A","position":[1,2]}]})",
         "A: key \"position\": expected an array of 3 numbers, found an array of 2"},
        // A pose is read by the same parser as a field: a text inside fails the load.
        {R"({"entities":[{"name":"A","rotation":[0,"x",0,1]}]})", "A: key \"rotation\": expected numbers only, found a string"},
        {R"({"entities":[{"name":"A","scale":"big"}]})", "A: key \"scale\": expected an array of 3 numbers, found a string"},
        // A number the parser cannot hold is a bad file, not an escaped exception.
        {R"({"entities":[{"name":"A","position":[1e400,0,0]}]})", "number overflow"},
        {R"({"entities":[{"name":["A"]}]})", "probe.json: type must be string, but is array"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        World w;
        w.engine().components().add<Probe>();
        // Empties the log so that the fragment can come only from the load below.
        w.log().clear();
        // Single mode replaces the current scenes when a load succeeds, so it is the strict choice
        // here: the old scene may be given up only once the new text has proved good. The last
        // argument is the file name that the errors show.
        EXPECT_EQ(w.engine().scenes().loadSceneText(c.text, "probe", -1, LoadSceneMode::Single, "probe.json"), nullptr);
        EXPECT_TRUE(w.log().containsFragment(c.fragment)) << testing::PrintToString(w.log().texts());
        // In several cases A itself is well formed and the fault lies deeper, in a field or a
        // child, so a half-built A must not be left behind.
        EXPECT_EQ(w.engine().find("A"), nullptr);
        EXPECT_EQ(w.engine().scenes().activeScene()->name(), "Test");
    }
}

TEST(SceneLoad, TheResultFormNamesFileAndKeyPathAndTheOtherFormsLogThatErrorOnce) {
    World w;
    w.engine().components().add<Probe>();
    const auto dir = w.dataDir() / "assets";
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/bad.json")
        << R"({"entities":[{"name":"A","children":[{"name":"B","components":[{"type":"Probe","fields":{"count":"many"}}]}]}]})";
    std::ofstream(dir / "scenes/list.json") << "[1, 2]";
    w.engine().assets().setRoot(dir.string());
    SceneManager& scenes = w.engine().scenes();
    // The position in the list is the build index. Entry 0 exists but holds a bad field, and entry
    // 1 names a file that is not written, so loading index 1 passes the lookup and fails on
    // reading, while index 5 fails on the lookup.
    scenes.setBuildList({{"bad", "scenes/bad.json"}, {"missing", "scenes/none.json"}});
    const std::string bad = (dir / "scenes/bad.json").string();
    const std::string none = (dir / "scenes/none.json").string();
    const char* wrongCount = "expected an integer, found a string";

    struct Case {
        const char* what;
        // Kept as a function so that the load runs inside the loop, under the trace of its own
        // case.
        std::function<Result<Scene*>()> load;
        std::string file;
        std::string keyPath;
        std::string messageStart;
    } cases[] = {
        {"a file with a bad field", [&] { return scenes.tryLoadSceneFile(bad); }, bad, "A/B: Probe: key \"count\"",
         wrongCount},
        {"the same by name", [&] { return scenes.tryLoadScene("bad"); }, bad, "A/B: Probe: key \"count\"", wrongCount},
        {"not an object", [&] { return scenes.tryLoadSceneFile((dir / "scenes/list.json").string()); },
         (dir / "scenes/list.json").string(), "", "a scene file holds one JSON object"},
        {"a file that is not there", [&] { return scenes.tryLoadScene(1); }, none, "", "scene file not read: cannot open"},
        {"a name not in the list", [&] { return scenes.tryLoadScene("nowhere"); }, "", "",
         "Scene \"nowhere\" is not in the build list"},
        {"an index past the list", [&] { return scenes.tryLoadScene(5); }, "", "",
         "Scene with build index 5 is not in the build list (2 scenes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result<Scene*> loaded = c.load();
        ASSERT_FALSE(loaded);
        // Empty for the two failed lookups, where no file was ever chosen. The other cases give
        // the full path, also when the scene was asked for by name or index.
        EXPECT_EQ(loaded.error().file, c.file);
        EXPECT_EQ(loaded.error().keyPath, c.keyPath);
        // With a start position of 0, rfind can match only at the very beginning, so a result of 0
        // means that the message starts with the expected text.
        EXPECT_EQ(loaded.error().message.rfind(c.messageStart, 0), 0u) << loaded.error().message;
    }
    // The result form leaves the reporting to its caller, and a failed load changes nothing.
    EXPECT_EQ(w.log().count(LogLevel::Error), 0);
    EXPECT_EQ(scenes.activeScene()->name(), "Test");

    // The logging form logs the very same error once.
    const std::string text = scenes.tryLoadScene("bad").error().text();
    // text() joins the file, the key path and the message with ": " between them.
    EXPECT_EQ(text, bad + ": A/B: Probe: key \"count\": " + wrongCount);
    EXPECT_EQ(scenes.loadScene("bad"), nullptr);
    EXPECT_EQ(w.log().count(LogLevel::Error), 1);
    EXPECT_TRUE(w.log().contains(text));
    // So does an asynchronous load, when it is carried out, and its operation keeps the error.
    auto op = scenes.loadSceneAsync("bad");
    // Null means only that the load has not run yet, not that it succeeded. The error can be
    // judged once isDone() is true, which takes the step below.
    EXPECT_EQ(op->error(), nullptr);
    w.step();
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(op->scene(), nullptr);
    ASSERT_NE(op->error(), nullptr);
    EXPECT_EQ(op->error()->text(), text);
    // One line from loadScene() and one from the asynchronous load; the tryLoadScene() calls added
    // none. The count by level then shows that no other error was logged beside these two.
    EXPECT_EQ(w.log().count(text), 2);
    EXPECT_EQ(w.log().count(LogLevel::Error), 2);
}

TEST(SceneLoad, UnknownComponentsAndMissingReferencesWarnButLoad) {
    World w;
    w.engine().components().add<Probe>();
    // The unknown type stands before Probe, so the test also shows that skipping one component
    // does not drop those after it.
    const char* text = R"({"entities":[{"name":"A","components":[{"type":"Nope"},
        {"type":"Probe","fields":{"target":"Missing/Path","unknownKey":1}}]}]})";
    ASSERT_NE(w.engine().scenes().loadSceneText(text, "s", -1), nullptr);
    EXPECT_TRUE(w.log().containsFragment("unknown component type \"Nope\""));
    EXPECT_TRUE(w.log().containsFragment("reference \"Missing/Path\" not found"));
    // A reference that is not found leaves an empty Ref, so code that uses one must test it first.
    EXPECT_FALSE(w.engine().find("A")->getComponent<Probe>()->target);
}

TEST(SceneManager, BuildListLoadsByIndexAndNameSingleAndAdditive) {
    World w;
    w.engine().components().add<Probe>();
    auto dir = w.dataDir() / "assets";
    std::filesystem::create_directories(dir / "scenes");
    // loadBuildList() is given no path and finds this file under the asset root, so setRoot() has
    // to come before it. The scene files in the list are relative to the same root, and their
    // order gives the build index: first is 0, second is 1.
    std::ofstream(dir / "build.json") << R"({"scenes":[{"name":"first","file":"scenes/a.json"},
                                          {"name":"second","file":"scenes/b.json"}]})";
    std::ofstream(dir / "scenes/a.json") << R"({"entities":[{"name":"A"}]})";
    std::ofstream(dir / "scenes/b.json") << R"({"entities":[{"name":"B"}]})";
    w.engine().assets().setRoot(dir.string());
    SceneManager& scenes = w.engine().scenes();
    ASSERT_TRUE(scenes.loadBuildList());
    ASSERT_NE(scenes.loadScene(0), nullptr);
    EXPECT_EQ(scenes.activeScene()->buildIndex(), 0);
    ASSERT_NE(scenes.loadScene("second", LoadSceneMode::Additive), nullptr);
    // An additive load leaves the active scene alone; second becomes active only through
    // setActiveScene() below.
    EXPECT_EQ(scenes.activeScene()->name(), "first");
    EXPECT_NE(scenes.getSceneByName("second"), nullptr);
    EXPECT_NE(w.engine().find("A"), nullptr);
    EXPECT_NE(w.engine().find("B"), nullptr);
    EXPECT_TRUE(scenes.setActiveScene(scenes.getSceneByName("second")));
    EXPECT_EQ(scenes.activeScene()->buildIndex(), 1);

    // Asynchronous single load: done in the next frame, the others gone.
    auto op = scenes.loadSceneAsync(0);
    // The call only queues the load, and the next step carries it out.
    EXPECT_FALSE(op->isDone());
    w.step();
    EXPECT_TRUE(op->isDone());
    // The single load replaced both first and second, the active one included, so the new scene
    // must also have become the active one.
    EXPECT_EQ(scenes.sceneCount(), 1);
    EXPECT_EQ(w.engine().find("B"), nullptr);
    EXPECT_EQ(scenes.activeScene(), op->scene());

    EXPECT_EQ(scenes.loadScene(7), nullptr);
    EXPECT_TRUE(w.log().containsFragment("build index 7 is not in the build list"));
}

TEST(Templates, InstantiateClonesAndRemapsInnerReferences) {
    World w;
    w.engine().components().add<Probe>();
    ASSERT_NE(w.engine().scenes().loadSceneText(sceneText, "probe", -1), nullptr);
    Entity* ui = w.engine().find("UI");
    Entity& holder = w.entity("holder");
    Entity* copy = w.engine().scenes().instantiate(*ui, &holder);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), &holder);
    auto* p = copy->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 7);
    // Inside the subtree: the clone's own child. Outside: the same live object.
    EXPECT_EQ(p->target.get(), copy->find("Cover"));
    EXPECT_EQ(p->peer.get(), w.engine().find("Other")->getComponent<Probe>());
    // The original already stands at 1. A clone that took over the counter and then ran its own
    // hook would show 2, so 1 means it started afresh and was created once.
    EXPECT_EQ(p->created, 1);

    auto dir = w.dataDir();
    // A path that begins with "./" starts at the entity holding the component, here Box.
    std::ofstream(dir / "box.json") << R"({"name":"Box","components":[{"type":"Probe","fields":{"target":"./Lid"}}],
                                          "children":[{"name":"Lid"}]})";
    auto t = Template::loadAsset(w.engine().assets(), (dir / "box.json").string());
    Entity* a = w.engine().scenes().instantiate(*t);
    Entity* b = w.engine().scenes().instantiate(*t);
    // Both copies are named Box and have a Lid, so a search by name through the scene would give
    // both the same object. Each copy must be bound to its own child.
    EXPECT_EQ(a->getComponent<Probe>()->target.get(), a->find("Lid"));
    EXPECT_EQ(b->getComponent<Probe>()->target.get(), b->find("Lid"));
}

// A template used by a scene file names objects that the file (or another
// template of it) adds; a same-named object of an already loaded scene is not taken.
TEST(Templates, TemplatesOfASceneFileReachTheFilesOtherObjects) {
    World w;
    w.engine().components().add<Probe>();
    w.entity("Target");  // in the scene loaded before: must not be picked
    auto dir = w.dataDir();
    // Covers three kinds of reference from inside a template: an object that another template of
    // the scene file adds, a child of its own, and a name that exists nowhere.
    std::ofstream(dir / "panel.json") << R"({"name":"Panel","components":[{"type":"Probe","fields":
        {"target":"Dots/Target","peer":"./Inner","group":["Dots","Missing"]}}],"children":[{"name":"Inner",
        "components":[{"type":"Probe"}]}]})";
    std::ofstream(dir / "dots.json") << R"({"name":"Dots","children":[{"name":"Target"}]})";
    // The panel is listed before the dots it refers to, so its references have to wait until both
    // templates have been built.
    std::string scene = R"({"entities":[{"template":")" + (dir / "panel.json").string() + R"("},
                                        {"template":")" + (dir / "dots.json").string() + R"("}]})";
    // Loaded additively so that the older Target stays alive as a decoy; a single load would
    // remove it and the test would prove nothing.
    Scene* loaded = w.engine().scenes().loadSceneText(scene, "templated", -1, LoadSceneMode::Additive);
    ASSERT_NE(loaded, nullptr);
    Entity* panel = loaded->findPath("Panel");
    ASSERT_NE(panel, nullptr);
    auto* p = panel->getComponent<Probe>();
    EXPECT_EQ(p->target.get(), loaded->findPath("Dots/Target"));
    EXPECT_EQ(p->peer.get(), panel->find("Inner")->getComponent<Probe>());
    // The missing entry keeps its place as an empty Ref instead of being dropped, so the positions
    // in the list still match those in the file.
    ASSERT_EQ(p->group.size(), 2u);
    EXPECT_EQ(p->group[0].get(), loaded->findPath("Dots"));
    EXPECT_FALSE(p->group[1]);
    EXPECT_TRUE(w.log().containsFragment("reference \"Missing\" not found"));
}

namespace {

// Moves its root into the persistent scene when created, as the one-per-run managers do.
struct KeepAcrossScenes : Behaviour {
    SANCTUARY_COMPONENT(KeepAcrossScenes)
public:
    void onCreate() override { runtime().dontDestroyOnLoad(entity()); }
};

}  // namespace

TEST(SceneLoad, ARootThatLeavesTheSceneInItsCreatedHookSkipsNoOtherRoot) {
    World w;
    w.engine().components().add<Probe>();
    w.engine().components().add<KeepAcrossScenes>();
    // Manager stands in the middle on purpose. When it leaves the scene at index 1, Next moves up
    // into that place, and a plain loop by index would go on to index 2, which is now Last, and
    // never create Next.
    const char* text = R"({"entities":[{"name":"First","components":[{"type":"Probe"}]},
        {"name":"Manager","components":[{"type":"KeepAcrossScenes"}]},
        {"name":"Next","components":[{"type":"Probe"}]},{"name":"Last","components":[{"type":"Probe"}]}]})";
    ASSERT_NE(w.engine().scenes().loadSceneText(text, "keeps", -1), nullptr);
    for (const char* name : {"First", "Next", "Last"}) {
        SCOPED_TRACE(name);
        Entity* e = w.engine().find(name);
        ASSERT_NE(e, nullptr);
        // Exactly 1 rules out both a root that was skipped and one that was visited twice.
        EXPECT_EQ(e->getComponent<Probe>()->created, 1);
    }
    EXPECT_EQ(w.engine().find("Manager")->scene()->name(), "DontDestroyOnLoad");
}

namespace {

// Counts its destroy hook in a counter that outlives the engine.
struct CountsDestroy : Behaviour {
    SANCTUARY_COMPONENT(CountsDestroy)
public:
    // Null until a test sets it, and then the hook counts nothing. The int must outlive the World,
    // because the hook also runs while the engine is torn down.
    int* destroyed = nullptr;
    void onDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

}  // namespace

TEST(SceneLoad, ObjectsKeptAcrossScenesEndWithTheEngine) {
    int destroyed = 0;
    {
        // The inner block ends the World, and the engine with it, while the counter is still alive
        // to be read.
        World w;
        Entity& kept = w.entity("Kept");
        // Added by its C++ type, so the component needs no registration; that is for types named
        // in scene files.
        kept.addComponent<CountsDestroy>().destroyed = &destroyed;
        w.engine().dontDestroyOnLoad(kept);
        w.entity("Plain").addComponent<CountsDestroy>().destroyed = &destroyed;
        w.step();
    }
    // One for the kept object and one for the plain one. A 1 would mean that one of the two scenes
    // was torn down without its destroy hooks.
    EXPECT_EQ(destroyed, 2);
}

TEST(SceneDump, ListsScenesEntitiesPosesAndFields) {
    World w;
    w.engine().components().add<Probe>();
    ASSERT_NE(w.engine().scenes().loadSceneText(sceneText, "probe", -1), nullptr);
    w.step();
    std::string dump = SceneDump::write(w.engine());
    for (const char* fragment : {"\"name\": \"probe\"", "\"activeScene\": \"probe\"", "\"name\": \"Cover\"",
                                 "\"activeInHierarchy\": false", "\"type\": \"Probe\"", "\"label\": \"hello\"",
                                 "\"target\": \"UI/Cover\"", "\"name\": \"DontDestroyOnLoad\""})
        EXPECT_NE(dump.find(fragment), std::string::npos) << fragment;

    // Poses are spelled as fields are: the shortest form that reads back the same float.
    Entity& placed = w.entity("Placed");
    // 0.1f has no exact binary form: widened to a double it reads 0.10000000149, and printed with
    // six fixed decimals it reads 0.100000. Both contain the text that the last check forbids.
    placed.transform().setLocalPosition({0.1f, 2.5f, -0.3f});
    dump = SceneDump::write(w.engine());
    // Narrows the dump to the position of Placed: first its name, then the next "position" key,
    // then up to the closing bracket. Without this, numbers of other entities could satisfy the
    // checks.
    const size_t at = dump.find("\"name\": \"Placed\"");
    ASSERT_NE(at, std::string::npos);
    const size_t position = dump.find("\"position\"", at);
    ASSERT_NE(position, std::string::npos);
    const std::string spelled = dump.substr(position, dump.find(']', position) - position);
    // The comma matters: it shows that no further digits follow the 0.1.
    EXPECT_NE(spelled.find("0.1,"), std::string::npos) << spelled;
    EXPECT_NE(spelled.find("-0.3"), std::string::npos) << spelled;
    EXPECT_EQ(spelled.find("0.100000"), std::string::npos) << spelled;
}

namespace {
// A plain struct and not a component: a describe() is enough for the asset store to read it.
struct Tally {
    int count = 0;
    void describe(Fields& f) { f.field("count", count); }
};
}  // namespace

TEST(AssetStore, AMissingOrMalformedAssetNamesItsFileAndPlace) {
    World w;
    auto dir = w.dataDir() / "data";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "good.json") << R"({"count": 4})";
    std::ofstream(dir / "wrong.json") << R"({"count": "many"})";
    std::ofstream(dir / "list.json") << R"([1, 2])";
    w.engine().assets().setRoot(dir.string());
    AssetStore& assets = w.engine().assets();

    auto good = assets.tryLoad<Tally>("good.json");
    ASSERT_TRUE(good);
    // The first dereference opens the result and the second goes through the handle to the asset
    // that it holds.
    EXPECT_EQ((*good)->count, 4);

    struct Case {
        const char* path;
        const char* keyPath;
        const char* message;
    } cases[] = {
        {"none.json", "", "asset file not found"},
        {"wrong.json", "key \"count\"", "expected an integer, found a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto bad = assets.tryLoad<Tally>(c.path);
        ASSERT_FALSE(bad);
        // The asset is asked for by a path relative to the root, but the error gives the full
        // path.
        EXPECT_EQ(bad.error().file, (dir / c.path).string());
        EXPECT_EQ(bad.error().keyPath, c.keyPath);
        EXPECT_EQ(bad.error().message, c.message);
    }
    // Templates report the same way.
    auto notAnEntity = assets.tryLoad<Template>("list.json");
    ASSERT_FALSE(notAnEntity);
    // With no key to name, the text is the file and the message alone, with no empty part between
    // them.
    EXPECT_EQ(notAnEntity.error().text(), (dir / "list.json").string() + ": a template holds one entity object");
}
