/*
 * Drives the whole command-line app in-process through runApp and judges it by its exit code, its
 * stderr and the files it leaves. A test builds an AppRun, which owns a scratch folder for
 * scripts, dumps, logs and the app's data, and passes only the options it cares about. The codes
 * expected are 0 for a finished run, 1 for one that started and failed, and 2 for arguments or
 * scripts that are refused. gtest allows one stderr capture at a time, so each is fetched before
 * the next begins.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "main/registerComponentTypes.h"
#include "platform/runner/AppMain.h"
#include "platform/core/FileSystem.h"
#include "support/World.h"

using namespace sanctuary;
namespace fs = std::filesystem;

namespace {

// Runs the app in-process with the runner fixture's assets and a fresh data folder.
struct AppRun {
    // The process id keeps test programs running side by side apart. Within one process every
    // AppRun gets the same path, so two must not be alive at once: the second would wipe the
    // folder of the first.
    fs::path dir = fs::temp_directory_path() / ("sanctuary-run-" + std::to_string(::getpid()));
    AppRun() {
        // A folder left by an earlier process with the same id would bring its data and dumps into
        // this run. Removing a folder that does not exist is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~AppRun() { fs::remove_all(dir); }
    // Writes text under the scratch folder, replacing a file of that name, and returns its full
    // path. The stream is a temporary, so it is flushed and closed before the path is handed to a
    // run.
    fs::path file(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p;
    }
    // A test may point this at another folder before calling run(), which reads it anew each time.
    std::string assets = test::World::fixturesDir() + "/runner";
    int run(std::vector<std::string> args) {
        std::vector<std::string> all = {"sanctuary", "--headless", "--quiet", "--assets", assets, "--data",
                                        (dir / "data").string()};
        all.insert(all.end(), args.begin(), args.end());
        // These pointers lead into the strings of the full list, so they are taken only after the
        // last insertion; growing the list later could move the strings and leave the pointers
        // dangling.
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        return runApp(static_cast<int>(argv.size()), argv.data(), registerComponentTypes);
    }
    // A file that cannot be read comes back as empty text, so a search in it fails as an ordinary
    // expectation.
    std::string read(const std::string& name) { return FileSystem::readText((dir / name).string()).value_or(""); }
};

}  // namespace

TEST(AppMain, RunsAScriptAndWritesDumpsAndTheLog) {
    AppRun app;
    std::string midDump = (app.dir / "mid.json").string();
    auto script = app.file("s.jsonl",
                           "# a comment line\n"
                           "{\"at\": 0.1, \"tap\": [960, 540]}\n"
                           "{\"at\": 0.2, \"click\": \"Canvas/Go\"}\n"
                           "{\"at\": 0.3, \"dump\": \"" + midDump + "\"}\n");
    int rc = app.run({"--script", script.string(), "--dt", "0.05", "--dump", (app.dir / "end.json").string(), "--log",
                      (app.dir / "log.txt").string()});
    // The bound call names a missing operation: logged, but the click itself happened.
    EXPECT_EQ(rc, 0);
    // The dump is due at 0.3 s, which at 0.05 s a frame is frame 6. Dumps are searched as plain
    // text, so the spacing after the colon counts too.
    EXPECT_NE(app.read("mid.json").find("\"frame\": 6"), std::string::npos) << app.read("mid.json").substr(0, 200);
    std::string end = app.read("end.json");
    EXPECT_NE(end.find("\"name\": \"start\""), std::string::npos);
    EXPECT_NE(end.find("\"text\": \"ready\""), std::string::npos);
    // Script end at 0.3 s plus one second, at 0.05 s a frame.
    EXPECT_NE(end.find("\"frame\": 26"), std::string::npos);
    EXPECT_NE(app.read("log.txt").find("Bound call Text.none: no such operation"), std::string::npos);
    // The log names accounts and addresses: it is the user's alone.
    struct stat info {};
    ASSERT_EQ(::stat((app.dir / "log.txt").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds; 0600 is reading and writing for
    // the owner and nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AppMain, BadArgumentsAndScriptsNameTheProblemAndFail) {
    AppRun app;
    struct Case {
        std::string script;
        std::string fragment;
    } cases[] = {
        {"{\"at\": 0.1, \"tap\": [1, 2]}\n{\"at\": 0.2, \"jump\": true}\n", "s.jsonl:2: no action"},
        {"{\"tap\": [1, 2]}\n", "s.jsonl:1: \"at\" (seconds, >= 0) is required"},
        {"{\"at\": 1, \"tap\": [1]}\n", "s.jsonl:1: \"tap\" must be [x, y]"},
        {"{\"at\": 1, \"tap\": [1, 2], \"key\": \"D\"}\n", "s.jsonl:1: one action per line"},
        {"{\"at\": 1, \"drag\": {\"from\": [0, 0], \"to\": [1, 1], \"seconds\": 0}}\n", "\"seconds\" must be > 0"},
        {"not json\n", "s.jsonl:1: not valid JSON"},
        // Values of the wrong type inside an action, and numbers out of range.
        {"{\"at\": 1, \"pinch\": {\"center\": [1, 2], \"seconds\": \"long\"}}\n",
         "s.jsonl:1: type must be number, but is string"},
        {"# first\n{\"at\": 1e400, \"tap\": [1, 2]}\n", "s.jsonl:2: not valid JSON"},
        {"{\"at\": 1, \"drag\": {\"from\": [0, 0], \"to\": [1, 1], \"finger\": 1e13}}\n",
         "s.jsonl:1: numbers must lie within -1e9..1e9"},
        {"{\"at\": 1, \"tap\": {\"x\": 1, \"y\": 2, \"count\": 100000}}\n", "\"count\" must be from 1 to 1000"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Each round overwrites the same s.jsonl, which is why the expected messages can all name
        // that file.
        auto script = app.file("s.jsonl", c.script);
        testing::internal::CaptureStderr();
        int rc = app.run({"--script", script.string()});
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, 2);
        EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.run({"--dt", "7"}), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--dt"), std::string::npos);
    // Window sizes are WxH, 64..16384 pixels each; anything else is refused before a window opens.
    for (const char* size : {"800", "10x10", "800x-5", "99999x600", "800x600x", "wide", "800x600junk"}) {
        SCOPED_TRACE(size);
        testing::internal::CaptureStderr();
        // "800x600x" and "800x600junk" begin with a valid size, so the whole value has to be
        // checked and not just its front. "10x10" falls below the smallest size and "99999x600"
        // above the largest.
        EXPECT_EQ(app.run({"--window", size}), 2);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("--window"), std::string::npos);
    }
    // A picture that cannot be written fails the run and names the file.
    testing::internal::CaptureStderr();
    // The code is 1 and not 2 because the arguments themselves are valid: the run takes place, and
    // only writing the picture into a missing folder fails.
    EXPECT_EQ(app.run({"--seconds", "0.1", "--window", "64x64", "--screenshot", "/nonexistent-folder/shot.png"}), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("shot.png"), std::string::npos);
}

// Both clicks are due at the same time and both are reported, so the first failure neither stops
// the script nor hides the second. The run still ends with code 1 and a closing count.
TEST(AppMain, FailedActionsMakeTheRunFail) {
    AppRun app;
    auto script = app.file("s.jsonl", "{\"at\": 0.1, \"click\": \"Canvas/Off\"}\n{\"at\": 0.1, \"click\": \"Nope\"}\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.run({"--script", script.string(), "--seconds", "0.5"}), 1);
    std::string err = testing::internal::GetCapturedStderr();
    // A button that is found but disabled gets a different message from a path that leads to no
    // object.
    EXPECT_NE(err.find("click on \"Canvas/Off\" failed: the Button of \"Canvas/Off\" is disabled"), std::string::npos) << err;
    EXPECT_NE(err.find("click on \"Nope\" failed: no object at \"Nope\""), std::string::npos);
    EXPECT_NE(err.find("2 script action(s) failed"), std::string::npos);
}

TEST(AppMain, RunsTheShippedDemoSceneFromAScript) {
    AppRun app;
    app.assets = test::World::assetsDir();
    // The map appears a second after its click at 1.5 s, so at about 2.5 s; the dump at 3.0 s
    // comes after that and still before the run ends at 3.1 s.
    auto script = app.file("demo.jsonl",
                           "{\"at\": 1.5, \"click\": \"UI/Menu/Buttons/MapButton\"}\n"
                           "{\"at\": 1.6, \"click\": \"UI/Menu/Buttons/DebugButton\"}\n"
                           "{\"at\": 3.0, \"dump\": \"" + (app.dir / "demo-dump.json").string() + "\"}\n");
    EXPECT_EQ(app.run({"--scene", "demo", "--script", script.string(), "--dt", "0.02", "--seconds", "3.1", "--log",
                       (app.dir / "log.txt").string()}),
              0);
    std::string dump = app.read("demo-dump.json");
    std::string log = app.read("log.txt");
    EXPECT_NE(log.find("this function is working number is1"), std::string::npos) << log;
    // The map is switched on one second after its button, while the screen is covered.
    auto map = dump.find("\"name\": \"Map\"");
    ASSERT_NE(map, std::string::npos);
    // Looks at the first "active" key after the map's name, which relies on the dump writing an
    // object's name before its state. The 14 is the length of "active": true with its quotes,
    // colon and space.
    EXPECT_EQ(dump.compare(dump.find("\"active\":", map), 14, "\"active\": true"), 0);
    // Frames of 0.02 s make 1 / 0.02 = 50 a second.
    EXPECT_NE(dump.find("\"text\": \"FPS: 50\""), std::string::npos);
    EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;
}

// NaN needs a case of its own because every ordered comparison with it is false, so a test for
// "too small or too large" alone would let it pass.
TEST(AppMain, FrameTimesAndRunLengthsMustBeFiniteAndWithinTheirRange) {
    AppRun app;
    struct Case {
        const char* option;
        const char* value;
    } cases[] = {
        {"--seconds", "nan"}, {"--seconds", "inf"}, {"--seconds", "-1"},  {"--dt", "nan"},
        {"--dt", "-inf"},     {"--dt", "inf"},      {"--dt", "0.0001"}, {"--dt", "0.34"},  // above the 1/3 s frame cap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        testing::internal::CaptureStderr();
        EXPECT_EQ(app.run({c.option, c.value}), 2);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.option), std::string::npos) << err;
    }
    // The cap itself is a valid frame time.
    EXPECT_EQ(app.run({"--dt", "0.3333", "--seconds", "1"}), 0);
}

// Each case spoils the data folder in another way, and the run must still end with 0 after a
// single notice that names the folder.
TEST(AppMain, UnusableDataFolderIsReportedOnceAndTheRunGoesOn) {
    struct Case {
        const char* what;
        bool needsPermissions;
        std::function<std::string(const fs::path&)> prepare;  // returns the --data folder
    } cases[] = {
        {"a file in its place", false,
         [](const fs::path& dir) {
             std::ofstream(dir / "taken") << "not a folder";
             return (dir / "taken").string();
         }},
        {"below a file", false,
         [](const fs::path& dir) {
             std::ofstream(dir / "file") << "not a folder";
             return (dir / "file" / "data").string();
         }},
        {"a read-only folder", true,
         [](const fs::path& dir) {
             fs::create_directories(dir / "ro");
             // The folder can be listed and entered, but nothing can be created in it.
             fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
             return (dir / "ro").string();
         }},
        {"an unreadable parent", true,
         [](const fs::path& dir) {
             fs::create_directories(dir / "closed");
             // Without the right to enter this folder, the app cannot even look up the data folder
             // below it.
             fs::permissions(dir / "closed", fs::perms::none);
             return (dir / "closed" / "data").string();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The superuser writes anywhere; only the cases without permissions apply to it.
        if (c.needsPermissions && ::geteuid() == 0) continue;
        AppRun app;
        std::string data = c.prepare(app.dir);
        // The arguments are spelled out here because run() puts in its own --data folder.
        std::vector<std::string> all = {"sanctuary", "--headless", "--quiet", "--assets", app.assets, "--data", data,
                                        "--seconds", "0.2"};
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        testing::internal::CaptureStderr();
        int rc = runApp(static_cast<int>(argv.size()), argv.data(), registerComponentTypes);
        std::string err = testing::internal::GetCapturedStderr();
        std::error_code ec;
        // Rights are given back before the assertions, since ASSERT_NE may leave the test early.
        // AppRun's destructor could not empty a closed folder, and an exception from a destructor
        // ends the program. The error code absorbs the folders this case did not create.
        for (const char* sub : {"ro", "closed"}) fs::permissions(app.dir / sub, fs::perms::owner_all, ec);
        EXPECT_EQ(rc, 0) << err;
        const std::string notice = "progress and settings will not be kept";
        auto at = err.find(notice);
        ASSERT_NE(at, std::string::npos) << err;
        EXPECT_EQ(err.find(notice, at + 1), std::string::npos) << "reported more than once: " << err;
        EXPECT_NE(err.find(data), std::string::npos) << err;
    }
}

TEST(AppMain, OversizedAndEndlessInputsAndDeepHierarchiesAreRefused) {
    AppRun app;
    // A script past the size limit, and one that never ends.
    std::string line = "{\"at\": 0.1, \"tap\": [1, 2]}\n";
    std::string big;
    while (big.size() <= FileSystem::maximumTextBytes) big += line;
    // The text grows by whole valid lines until it is just past the limit, so its size is the only
    // reason to refuse it.
    auto bigScript = app.file("big.jsonl", big);
    // /dev/zero has no end to wait for, so reading has to stop at the limit by itself.
    for (const std::string& script : {bigScript.string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(script);
        testing::internal::CaptureStderr();
        EXPECT_EQ(app.run({"--script", script}), 2);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(script + ": too large"), std::string::npos) << err.substr(0, 300);
    }
    // A settings file past the limit is reported and its defaults are used.
    fs::create_directories(app.dir / "data");
    // The padding alone is as long as the limit; the 11 characters of JSON around it take the file
    // over.
    std::ofstream(app.dir / "data" / "settings.json") << "{\"pad\": \"" << std::string(FileSystem::maximumTextBytes, 'x')
                                                      << "\"}";
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.run({"--seconds", "0.1"}), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("settings.json: too large"), std::string::npos) << err.substr(0, 300);
    // Later runs use the same data folder and would report this file again.
    fs::remove(app.dir / "data" / "settings.json");

    // Scenes nested past the depth limit, written directly and through a template that uses itself.
    auto nested = [](int levels) {
        // Builds matching opening and closing halves: nested(2) is one L holding another L whose
        // list of children is empty.
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += "{\"name\": \"L\", \"children\": [";
            close += "]}";
        }
        return "{\"entities\": [" + open + close + "]}";
    };
    // An empty templateFile means that no scenes/self.json is written. The pair 256 and 257 pins
    // the limit exactly. The template that contains itself would expand without end, so it too
    // must stop at the depth limit.
    struct Case {
        const char* what;
        std::string scene;
        std::string templateFile;
        int rc;
    } cases[] = {
        {"at the limit", nested(256), "", 0},
        {"one past the limit", nested(257), "", 1},
        {"ten thousand levels", nested(10000), "", 1},
        {"a template inside itself", R"({"entities": [{"template": "scenes/self.json"}]})",
         R"({"name": "Self", "children": [{"template": "scenes/self.json"}]})", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path assets = app.dir / "assets";
        // Rebuilt for each case, so that one case's template file is not there for the next.
        fs::remove_all(assets);
        fs::create_directories(assets / "scenes");
        std::ofstream(assets / "build.json") << R"({"scenes": [{"name": "start", "file": "scenes/start.json"}]})";
        std::ofstream(assets / "scenes/start.json") << c.scene;
        if (!c.templateFile.empty()) std::ofstream(assets / "scenes/self.json") << c.templateFile;
        app.assets = assets.string();
        testing::internal::CaptureStderr();
        EXPECT_EQ(app.run({"--seconds", "0.1"}), c.rc);
        std::string err = testing::internal::GetCapturedStderr();
        if (c.rc != 0) {
            EXPECT_NE(err.find("deeper than 256 levels"), std::string::npos) << err.substr(0, 500);
            // Reported once, by the runner, naming what it was starting.
            EXPECT_NE(err.find("The start scene (build index 0) did not load: "), std::string::npos) << err.substr(0, 500);
            // The first and last places found are the same only when the message occurs once; the
            // check above has already ruled out that it is missing.
            EXPECT_EQ(err.find("deeper than 256 levels"), err.rfind("deeper than 256 levels")) << err.substr(0, 500);
        }
    }
}
