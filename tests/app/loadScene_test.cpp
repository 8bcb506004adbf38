/*
 * Checks how a loader copies listed files from the streaming assets folder to the persistent data
 * folder on Android, and when it reaches its start step. Most tests build an Unpacking, place
 * source files with ship(), set the loader's list and then step the world; this order matters
 * because the first frame already starts fetching. Game time moves in fixed steps while the
 * fetches finish in real time, so tests that wait for a copy poll instead of counting frames.
 * Outcomes are read from the files on disk, the title text, the loading flag and the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/loadScene.h"
#include "platform/core/Application.h"
#include "platform/engine/Engine.h"
#include "platform/scene/AssetStore.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;
namespace fs = std::filesystem;

namespace {

// A world with its own shipped folder (holding StreamingAssets) and persistent
// folder, and a loadScene whose title is a Text on the same entity.
struct Unpacking {
    // Must stay the first member: the folders below are derived from its data folder, and members
    // are initialised in the order they are declared. With steps of 0.1 s, a wait of 20 s takes
    // about 200 frames.
    World world{0.1f};
    fs::path shipped = world.dataDir() / "shipped";
    fs::path streaming = shipped / "StreamingAssets";
    fs::path data = world.dataDir() / "persistent";
    loadScene* loader = nullptr;
    Text* title = nullptr;

    // The folders, paths and platform are in place before the loader is added, so the component
    // can't meet a half-made set-up. Android is the default because the copying takes place there.
    explicit Unpacking(RuntimePlatform platform = RuntimePlatform::Android) {
        fs::create_directories(streaming);
        fs::create_directories(data);
        world.engine().assets().setRoot(shipped.string());
        world.engine().application().setStreamingAssetsPath(streaming.string());
        world.engine().application().setPersistentDataPath(data.string());
        world.engine().application().setPlatform(platform);
        Entity& e = world.entity("Loader");
        title = &e.addComponent<Text>();
        loader = &e.addComponent<loadScene>();
        loader->title = Ref<Text>(title);
    }

    // An entry may name subfolders, so its parent folder is made first. Binary mode keeps the
    // bytes exactly as given.
    void ship(const std::string& entry, const std::string& content) {
        fs::create_directories((streaming / entry).parent_path());
        std::ofstream(streaming / entry, std::ios::binary) << content;
    }

    // Steps frames until `done` holds; the copies finish on the web worker in real time.
    bool stepUntil(const std::function<bool()>& done) {
        // The limit is in wall-clock time, since the fetches don't follow game time. A copy that
        // never comes therefore fails the test after ten seconds instead of hanging it.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            world.step();
            // Gives the web worker real time to finish. Without the pause, many frames of game
            // time could pass during a single fetch.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more to tell success from a timeout. The condition can run many times, so it
        // must not change what it looks at.
        return done();
    }
    // Runs until the start step; false when it never came.
    bool runToStart() {
        return stepUntil([this] { return loader->loading; });
    }
};

// A file that can't be opened reads as empty text, so comparing with non-empty content also fails
// when the copy is missing.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(loadScene, OffAndroidShowsLoadingSceneAtOnceAndCopiesNothing) {
    Unpacking u(RuntimePlatform::LinuxPlayer);
    // Shipped so that the empty data folder below shows that nothing was copied, not that there
    // was nothing to copy.
    u.ship("AndroidManifest1.xml", "<manifest/>");
    u.world.step();
    EXPECT_TRUE(u.loader->loading);
    EXPECT_EQ(u.title->text, "Loading scene");
    // Longer than the twenty-second wait used on Android, so a copy or folder made late would be
    // caught too.
    u.world.stepSeconds(25);
    EXPECT_FALSE(u.loader->obbisok);
    EXPECT_TRUE(fs::is_empty(u.data));
}

TEST(loadScene, OnAndroidCopiesEachEntryThenStartsTwentySecondsLater) {
    Unpacking u;
    // The second entry needs two new folders, one with a space in its name, so both folder
    // creation and the handling of spaces are covered.
    u.loader->paths = {"AndroidManifest1.xml", "levels/zone one/points.bin"};
    u.ship("AndroidManifest1.xml", "<manifest/>");
    // The explicit length of 3 keeps the zero byte; taken as a plain C string, the content would
    // end after its first byte.
    u.ship("levels/zone one/points.bin", std::string("\x01\x00\xff", 3));

    u.world.step();
    // The first frame makes the extra folder and starts fetching the first entry.
    // The fetch runs on the web worker: it may already be done when the routine
    // first looks, and then the same frame goes on to write the copy.
    EXPECT_TRUE(u.loader->obbisok);
    EXPECT_TRUE(fs::is_directory(u.data / "persistentDataPath"));
    const std::vector<std::string> firstFrameTitles = {"Reading streaming assets from " + u.streaming.string(),
                                                       "Extracting AndroidManifest1.xml to Persistant Data"};
    EXPECT_NE(std::find(firstFrameTitles.begin(), firstFrameTitles.end(), u.title->text), firstFrameTitles.end())
        << u.title->text;

    // Waits for the last entry only. Reading the first one right afterwards relies on the entries
    // being copied in list order.
    ASSERT_TRUE(u.stepUntil([&] { return fs::exists(u.data / "levels/zone one/points.bin"); }));
    double copied = u.world.now();
    EXPECT_EQ(read(u.data / "AndroidManifest1.xml"), "<manifest/>");
    EXPECT_EQ(read(u.data / "levels/zone one/points.bin"), std::string("\x01\x00\xff", 3));

    ASSERT_TRUE(u.runToStart());
    // The tolerance covers three frames of 0.1 s and some rounding, because both the copy and the
    // start are noticed at the end of a frame.
    EXPECT_NEAR(u.world.now() - copied, 20.0, 0.35);
    EXPECT_EQ(u.title->text, "Loading scene");
    // No temporary file is left beside the copies.
    int files = 0;
    // Adds 1 for a regular file and 0 for a folder, so the folders made along the way don't count
    // and the two copies give 2.
    for (auto& entry : fs::recursive_directory_iterator(u.data)) files += entry.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST(loadScene, EmptyListStartsTwentySecondsAfterTheCheck) {
    Unpacking u;
    u.loader->paths.clear();
    u.world.step();
    EXPECT_EQ(u.title->text, "CheckSetUp() ing");
    // The wait begins in the first frame, at 0.1 s, and is due at 20.1 s. This step ends at 19.9
    // s, just before it, and the next one at 20.2 s, just after it.
    u.world.stepSeconds(19.8);
    EXPECT_FALSE(u.loader->loading);
    u.world.stepSeconds(0.3);
    EXPECT_TRUE(u.loader->loading);
    EXPECT_EQ(u.title->text, "Loading scene");
}

TEST(loadScene, ExistingFileIsKeptUnlessReplaceFilesIsSet) {
    // Each pass builds a new Unpacking, so the second starts with a fresh loader and its own
    // files.
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replacefiles" : "keep");
        Unpacking u;
        u.loader->replacefiles = replace;
        u.ship("AndroidManifest1.xml", "shipped");
        // Written before the first frame, so the loader finds the file already there when it comes
        // to this entry.
        std::ofstream(u.data / "AndroidManifest1.xml") << "copied earlier";
        ASSERT_TRUE(u.runToStart());
        EXPECT_EQ(read(u.data / "AndroidManifest1.xml"), replace ? "shipped" : "copied earlier");
    }
}

TEST(loadScene, DownloadErrorSkipsOnlyThatEntry) {
    Unpacking u;
    // The missing entry comes first, so the copy of the second one proves that the routine went on
    // after the error.
    u.loader->paths = {"missing.xml", "AndroidManifest1.xml"};
    u.ship("AndroidManifest1.xml", "<manifest/>");
    // The error text is replaced by the folder path at once, which stays until the next entry.
    ASSERT_TRUE(u.stepUntil([&] { return u.title->text == u.streaming.string(); }));
    EXPECT_TRUE(u.world.log().containsFragment("Error unpacking:"));
    EXPECT_TRUE(u.world.log().containsFragment(" path: " + (u.streaming / "missing.xml").string()));
    ASSERT_TRUE(u.runToStart());
    EXPECT_FALSE(fs::exists(u.data / "missing.xml"));
    EXPECT_EQ(read(u.data / "AndroidManifest1.xml"), "<manifest/>");
}

TEST(loadScene, FailedWriteIsLoggedAndTheCopyGoesOn) {
    Unpacking u;
    // A folder where the file should go, and a file where a folder should go.
    u.loader->paths = {"taken.xml", "blocked/inner.xml", "AndroidManifest1.xml"};
    for (auto& entry : u.loader->paths) u.ship(entry, "content of " + entry);
    fs::create_directories(u.data / "taken.xml");
    std::ofstream(u.data / "blocked") << "a file";

    ASSERT_TRUE(u.runToStart());
    EXPECT_EQ(read(u.data / "AndroidManifest1.xml"), "content of AndroidManifest1.xml");
    // One error for each of the two blocked entries. The good entry stands last in the list, so
    // its copy shows that neither failure ended the routine.
    EXPECT_EQ(u.world.log().count(LogLevel::Error), 2);
    EXPECT_TRUE(u.world.log().containsFragment("Could not copy streaming asset \"taken.xml\""));
    EXPECT_TRUE(u.world.log().containsFragment("Could not copy streaming asset \"blocked/inner.xml\""));
    EXPECT_EQ(read(u.data / "blocked"), "a file");
}

TEST(loadScene, EntriesLeavingTheFoldersAreRefused) {
    Unpacking u;
    // Two ways out of the folders: climbing with ".." and giving an absolute path. The absolute
    // one names a file that does exist, so it is refused for its form.
    u.loader->paths = {"../outside.xml", u.streaming.string() + "/AndroidManifest1.xml", "AndroidManifest1.xml"};
    u.ship("AndroidManifest1.xml", "<manifest/>");
    // This is the file that "../outside.xml" leads to from the streaming folder. Because it
    // exists, the refusal can't be mistaken for a failed download.
    std::ofstream(u.shipped / "outside.xml") << "not for copying";

    ASSERT_TRUE(u.runToStart());
    // Where the copy would land if the ".." were followed on the target side.
    EXPECT_FALSE(fs::exists(u.data.parent_path() / "outside.xml"));
    EXPECT_EQ(u.world.log().count(LogLevel::Error), 2);
    EXPECT_TRUE(u.world.log().containsFragment("\"../outside.xml\" skipped"));
    EXPECT_EQ(read(u.data / "AndroidManifest1.xml"), "<manifest/>");
}

TEST(loadScene, RelativeStreamingFolderIsReadAndFolderEntriesAreReported) {
    Unpacking u;
    // The shipped folder named relative to the working folder, as a relative --assets gives it.
    u.world.engine().application().setStreamingAssetsPath(fs::relative(u.streaming).string());
    u.loader->paths = {"sub", "AndroidManifest1.xml"};
    u.ship("sub/inner.xml", "<inner/>");
    u.ship("AndroidManifest1.xml", "<manifest/>");

    ASSERT_TRUE(u.runToStart());
    EXPECT_EQ(read(u.data / "AndroidManifest1.xml"), "<manifest/>");
    // A folder entry is reported as skipped, not as a failed download, which is why this text must
    // be absent while one error is still logged.
    EXPECT_FALSE(u.world.log().containsFragment("Error unpacking"));
    EXPECT_FALSE(fs::exists(u.data / "sub"));
    EXPECT_EQ(u.world.log().count(LogLevel::Error), 1);
    EXPECT_TRUE(u.world.log().containsFragment("\"sub\" skipped:"));
}

TEST(loadScene, LoadGameModeLoadsTheBuildIndexInSingleMode) {
    // Off Android no copying gets in the way of the scene change.
    Unpacking u(RuntimePlatform::LinuxPlayer);
    fs::create_directories(u.shipped / "scenes");
    std::ofstream(u.shipped / "scenes/a.json") << R"({"entities":[{"name":"InA"}]})";
    std::ofstream(u.shipped / "scenes/b.json") << R"({"entities":[{"name":"InB"}]})";
    u.world.engine().scenes().setBuildList({{"a", "scenes/a.json"}, {"b", "scenes/b.json"}});
    u.world.step();
    // Indexes count from 0, so 1 picks "b". The scene is looked up straight after the call, with
    // no frame between, so the load has to be complete when it returns.
    u.loader->loadGameMode(1);
    EXPECT_NE(u.world.engine().find("InB"), nullptr);
    EXPECT_EQ(u.world.engine().scenes().sceneCount(), 1);
    EXPECT_EQ(u.world.engine().scenes().activeScene()->name(), "b");
}

TEST(loadScene, ShippedListCopiesTheDefaultStreamingAsset) {
    // Uses a plain World instead of Unpacking, so the default list and the default streaming
    // folder are the ones tested. The persistent folder is then the world's data folder itself.
    World world(0.1f);
    world.engine().application().setPlatform(RuntimePlatform::Android);
    Entity& e = world.entity("Loader");
    auto& loader = e.addComponent<loadScene>();
    ASSERT_EQ(loader.paths, std::vector<std::string>{"AndroidManifest1.xml"});
    auto copy = world.dataDir() / "AndroidManifest1.xml";
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The same polling as in stepUntil(), which belongs to Unpacking and can't be used here.
    while (!fs::exists(copy) && std::chrono::steady_clock::now() < end) {
        world.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(read(copy), read(world.engine().application().streamingAssetsPath() + "/AndroidManifest1.xml"));
}
