#include "platform/runner/AppMain.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <filesystem>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Application.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/runner/ScriptPlayer.h"
#include "platform/scene/AssetStore.h"
#include "platform/runner/SceneDump.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AuthClient.h"
#include "platform/services/DeepLinkReceiver.h"

namespace sanctuary {

namespace {

struct Options {
    bool headless = false;
    std::string data;
    std::string assets = "assets";
    std::string script;
    double seconds = 0;
    float dt = 1.0f / 60.0f;
    std::string logFile;
    std::string dumpFile;
    std::string link;
    std::string platform = "linux";
    std::vector<std::string> settings;
    std::string scene;
    bool quiet = false;
    bool realtime = false;
};

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "sanctuary: %s\n", message.c_str());
    return code;
}

}  // namespace

int runApp(int argc, char** argv, const std::function<void(ComponentRegistry&)>& registerTypes) {
    Options o;
    CLI::App cli{"The sanctuary explorer. Runs the shipped scenes from build index 0."};
    cli.add_flag("--headless", o.headless, "Run without a window, on a fixed frame time");
    cli.add_option("--data", o.data, "Persistent data folder (default: the user's data directory)");
    cli.add_option("--assets", o.assets, "Folder of the shipped assets")->check(CLI::ExistingDirectory);
    cli.add_option("--script", o.script, "Scripted input, JSON lines (docs/runner.md)")->check(CLI::ExistingFile);
    cli.add_option("--seconds", o.seconds, "Game seconds to run (default: the script's end + 1, or 10)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--dt", o.dt, "Fixed frame time in seconds")->check(CLI::Range(0.001, 0.5));
    cli.add_option("--log", o.logFile, "Also write the log to this file");
    cli.add_option("--dump", o.dumpFile, "Write the scene state as JSON at the end");
    cli.add_option("--link", o.link, "A deep link received at start");
    cli.add_option("--platform", o.platform, "Platform to report: linux or android")
        ->check(CLI::IsMember({"linux", "android"}));
    cli.add_option("--set", o.settings, "A setting KEY=VALUE (repeatable)");
    cli.add_option("--scene", o.scene, "Start at this scene of the build list (name) instead of index 0");
    cli.add_flag("--quiet", o.quiet, "Only warnings and errors on standard error");
    cli.add_flag("--realtime", o.realtime, "Pace the frames to the wall clock (for network services)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            std::printf("%s", cli.help().c_str());
            return 0;
        }
        return fail(2, e.what());
    }

    // Run from another folder, the default finds the assets beside the build folder.
    if (cli.count("--assets") == 0 && !FileSystem::directoryExists(o.assets)) {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec && FileSystem::directoryExists((exe.parent_path().parent_path() / "assets").string()))
            o.assets = (exe.parent_path().parent_path() / "assets").string();
    }
    EngineOptions options;
    options.assetsDirectory = o.assets;
    options.dataDirectory = o.data;
    options.registerTypes = registerTypes;
    Engine engine(options);
    // The sign-in client's callbacks log to this engine: on every way out, let
    // them finish before the engine goes.
    struct ClientShutdown {
        ~ClientShutdown() { AuthClient::resetDefaultInstance(); }
    } clientShutdown;
    engine.log().addSink(std::make_shared<StderrLogSink>(o.quiet ? LogLevel::Warning : LogLevel::Info));
    if (!o.logFile.empty()) {
        auto sink = std::make_shared<FileLogSink>(o.logFile);
        if (!sink->isOpen()) return fail(2, o.logFile + ": cannot open the log file");
        engine.log().addSink(sink);
    }
    Application& app = engine.application();
    if (o.platform == "android") app.setPlatform(RuntimePlatform::Android);
    std::string error;
    if (!FileSystem::createDirectory(app.persistentDataPath(), &error)) return fail(1, error);

    Settings& settings = engine.settings();
    settings.loadFile(engine.assets().resolve("settings.json"), engine.log());
    settings.loadFile(app.persistentDataPath() + "/settings.json", engine.log());
    for (const std::string& s : o.settings) {
        auto eq = s.find('=');
        if (eq == std::string::npos || eq == 0) return fail(2, "--set expects KEY=VALUE, got \"" + s + "\"");
        settings.set(s.substr(0, eq), s.substr(eq + 1));
    }

    std::unique_ptr<ScriptPlayer> script;
    if (!o.script.empty()) {
        auto text = FileSystem::readText(o.script, &error);
        if (!text) return fail(2, error);
        try {
            script = std::make_unique<ScriptPlayer>(engine, *text, o.script);
        } catch (const ScriptError& e) {
            return fail(2, e.what());
        }
        script->attach();
    }
    double seconds = o.seconds > 0 ? o.seconds : (script ? script->endTime() + 1.0 : 10.0);

    if (!o.headless) {
        engine.log().info("No window yet: running headless");
        // Sound goes to the system's output when there is one; otherwise it plays silently.
        engine.audio().openSystemDevice();
    }
    // Kept by the receiver until the landing scene subscribes to it.
    if (!o.link.empty()) DeepLinkReceiver::instance().receive(o.link);
    if (!engine.scenes().loadBuildList()) return fail(1, "cannot read the build list in " + o.assets);
    if (o.scene.empty()) {
        if (!engine.scenes().loadScene(0)) return fail(1, "cannot load the scene of build index 0");
    } else {
        if (engine.scenes().buildIndexOf(o.scene) < 0) return fail(2, "--scene: no scene \"" + o.scene + "\" in the build list");
        if (!engine.scenes().loadScene(o.scene)) return fail(1, "cannot load the scene \"" + o.scene + "\"");
    }

    const auto started = std::chrono::steady_clock::now();
    while (engine.time().time() + 1e-9 < seconds && !engine.quitRequested()) {
        engine.runFrame(o.dt);
        // Without pacing a headless run goes as fast as it can, which keeps scripts
        // deterministic; with it, services on other threads see real time pass.
        if (o.realtime)
            std::this_thread::sleep_until(started + std::chrono::duration<double>(engine.time().time()));
    }

    if (!o.dumpFile.empty() && !SceneDump::writeFile(engine, o.dumpFile)) return 1;
    if (script && script->failures() > 0)
        return fail(1, std::to_string(script->failures()) + " script action(s) failed; see the log");
    return 0;
}

}  // namespace sanctuary
