/*
 * Exercises the application services and the settings store through the engine of a throwaway
 * world. Links pass a scheme filter before they reach a replaceable opener, and quitting is seen
 * as a request on the engine. Settings files are written to the world's data directory and loaded
 * one after another into the same store, with problems reported through the result, the log or
 * both.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Application.h"
#include "platform/core/Settings.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;

TEST(Application, OpensOnlyWebAndMailLinksThroughTheHandler) {
    World w;
    std::vector<std::string> opened;
    // Stands in for the system's opener, so the test can see which links got past the filter;
    // returning true reports success.
    w.engine().application().setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(w.engine().application().openURL("https://example.org/home"));
    EXPECT_TRUE(w.engine().application().openURL("mailto:info@example.org"));
    // The last entry has an allowed scheme but nothing after it, so the scheme alone is not
    // enough.
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "--help", "https://"})
        EXPECT_FALSE(w.engine().application().openURL(bad)) << bad;
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/home", "mailto:info@example.org"}));
    EXPECT_TRUE(w.log().containsFragment("only http, https and mailto links are opened"));
}

TEST(Application, QuitStopsTheRunAndPlatformCanActAsAndroid) {
    World w;
    EXPECT_FALSE(w.engine().quitRequested());
    w.engine().application().quit();
    EXPECT_TRUE(w.engine().quitRequested());
    EXPECT_FALSE(w.engine().application().isAndroid());
    w.engine().application().setPlatform(RuntimePlatform::Android);
    EXPECT_TRUE(w.engine().application().isAndroid());
    EXPECT_EQ(w.engine().application().persistentDataPath(), w.dataDir().string());
    EXPECT_EQ(w.engine().application().streamingAssetsPath(), World::assetsDir() + "/StreamingAssets");
}

TEST(Settings, LaterFilesOverrideAndBadFilesAreReported) {
    World w;
    auto dir = w.dataDir();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(dir / "a.json") << R"({"homePageLink": "https://a.example", "retries": 3, "loud": true})";
    std::ofstream(dir / "b.json") << R"({"homePageLink": "https://b.example", "nested": {"x": 1}})";
    std::ofstream(dir / "c.json") << R"({"homePageLink": )";
    Settings& s = w.engine().settings();
    EXPECT_TRUE(s.loadFile((dir / "a.json").string(), w.engine().log()));
    EXPECT_TRUE(s.loadFile((dir / "b.json").string(), w.engine().log()));
    Result<void> bad = s.loadFile((dir / "c.json").string(), w.engine().log());
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().file, (dir / "c.json").string());
    EXPECT_EQ(bad.error().message, "expected a JSON object of settings");
    // A file that does not exist counts as success, unlike one that does not parse.
    EXPECT_TRUE(s.loadFile((dir / "missing.json").string(), w.engine().log()));
    // The second file replaced this value and the broken third one left it alone; "retries" below
    // survives from the first file because the second does not mention it.
    EXPECT_EQ(s.get("homePageLink"), "https://b.example");
    EXPECT_EQ(s.get("retries"), "3");
    EXPECT_EQ(s.get("loud"), "true");
    EXPECT_EQ(s.get("absent", "fallback"), "fallback");
    // An unsupported value is logged and does not fail the load: b.json returned success above.
    EXPECT_TRUE(w.log().containsFragment("setting \"nested\" is not a text, number or flag"));
    EXPECT_TRUE(w.log().containsFragment("c.json"));
}
