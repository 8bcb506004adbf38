#include "platform/runner/AppMain.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Application.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/runner/FramePresenter.h"
#include "platform/runner/ScriptPlayer.h"
#include "platform/scene/AssetStore.h"
#include "platform/runner/SceneDump.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AuthClient.h"
#include "platform/services/DeepLinkReceiver.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/Window.h"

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
    std::string window = "1280x720";
    bool fullscreen = false;
    bool noVsync = false;
    bool offscreen = false;
    std::string screenshot;
};

// "WxH" in pixels, each 64..16384.
bool parseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

// A finite number of seconds within [low, high]; CLI's own range checks let nan through.
CLI::Validator seconds(double low, double high, const std::string& description) {
    return CLI::Validator(
        [low, high, description](std::string& text) -> std::string {
            double value = 0;
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < low || value > high)
                return "expects " + description + ", got \"" + text + "\"";
            return {};
        },
        description);
}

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
        ->check(seconds(0, 1e9, "a finite number of seconds, 0..1e9"));
    // Longer frames would be cut to the frame-time cap, so they are refused instead.
    cli.add_option("--dt", o.dt, "Fixed frame time in seconds (0.001..1/3)")
        ->check(seconds(0.001, Time().maximumDeltaTime(), "a frame time of 0.001..0.3333 seconds"));
    cli.add_option("--log", o.logFile, "Also write the log to this file");
    cli.add_option("--dump", o.dumpFile, "Write the scene state as JSON at the end");
    cli.add_option("--link", o.link, "A deep link received at start");
    cli.add_option("--platform", o.platform, "Platform to report: linux or android")
        ->check(CLI::IsMember({"linux", "android"}));
    cli.add_option("--set", o.settings, "A setting KEY=VALUE (repeatable)");
    cli.add_option("--scene", o.scene, "Start at this scene of the build list (name) instead of index 0");
    cli.add_flag("--quiet", o.quiet, "Only warnings and errors on standard error");
    cli.add_flag("--realtime", o.realtime, "Pace the frames to the wall clock (for network services)");
    cli.add_option("--window", o.window, "Window (or off-screen picture) size in pixels, WxH (default 1280x720)");
    cli.add_flag("--fullscreen", o.fullscreen, "Open the window full screen");
    cli.add_flag("--no-vsync", o.noVsync, "Do not wait for the display between frames");
    cli.add_flag("--offscreen", o.offscreen, "With --headless: draw every frame off-screen (no display needed)");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to this file");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            std::printf("%s", cli.help().c_str());
            return 0;
        }
        return fail(2, e.what());
    }

    int width = 0, height = 0;
    if (!parseSize(o.window, width, height)) return fail(2, "--window expects WxH (64..16384 pixels each), got \"" + o.window + "\"");

    // Run from another folder, the default finds the assets beside the build folder.
    if (cli.count("--assets") == 0 && !FileSystem::directoryExists(o.assets)) {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec && FileSystem::directoryExists((exe.parent_path().parent_path() / "assets").string()))
            o.assets = (exe.parent_path().parent_path() / "assets").string();
    }
    // Asset entries become file URLs and paths handed to workers: the folder is named
    // absolutely, so a relative one means the same wherever it is used.
    {
        std::error_code ec;
        auto absolute = std::filesystem::absolute(o.assets, ec);
        if (!ec) o.assets = absolute.lexically_normal().string();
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
    // A data folder that cannot be used does not stop the app: it runs, and says
    // once that nothing it learns is kept.
    const bool dataUsable = FileSystem::createDirectory(app.persistentDataPath(), &error) &&
                            FileSystem::writeText(app.persistentDataPath() + "/.write-check", "", &error) &&
                            FileSystem::remove(app.persistentDataPath() + "/.write-check");
    if (!dataUsable)
        engine.log().warning("Data folder unusable (" + error + "): progress and settings will not be kept this run");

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

    // The window, or a picture drawn off-screen for --screenshot and --offscreen.
    std::unique_ptr<Window> window;
    std::unique_ptr<FramePresenter> presenter;
    if (!o.headless) {
        WindowOptions windowOptions;
        windowOptions.width = width;
        windowOptions.height = height;
        windowOptions.fullscreen = o.fullscreen;
        window = Window::open(windowOptions, engine.input(), &engine.eventSystem(), &error);
        if (window) {
            presenter = FramePresenter::forWindow(engine, window->handle(), !o.noVsync, &error);
            if (!presenter) window.reset();
        }
        if (!window) {
            std::fprintf(stderr,
                         "sanctuary: no display to open a window on (%s); run without one with --headless "
                         "(add --offscreen --screenshot FILE for a picture)\n",
                         error.c_str());
            error.clear();
        }
    }
    const bool drawOffscreen = !window && (o.offscreen || !o.screenshot.empty());
    if (drawOffscreen) {
        presenter = FramePresenter::offscreen(engine, width, height, &error);
        if (!presenter) return fail(1, "cannot draw off-screen: " + error);
        engine.input().screen().width = width;
        engine.input().screen().height = height;
    }
    if (!window) engine.log().info("Running headless");
    if (window && script) {
        // A scripted mouse acts as the real one does in this window.
        WindowInput& mouse = window->input();
        script->setMouseRoute([&mouse](Vector2 at, int button, bool down) {
            const Vector2 windowPixels = mouse.toWindow(at);
            if (button < 0)
                mouse.mouseMove(windowPixels);
            else
                mouse.mouseButton(button, down, windowPixels);
        });
    }
    // Sound goes to the system's output when there is one; otherwise it plays silently.
    if (!o.headless) engine.audio().openSystemDevice();

    // Kept by the receiver until the landing scene subscribes to it.
    if (!o.link.empty()) DeepLinkReceiver::instance().receive(o.link);
    if (!engine.scenes().loadBuildList()) return fail(1, "cannot read the build list in " + o.assets);
    if (!o.scene.empty() && engine.scenes().buildIndexOf(o.scene) < 0)
        return fail(2, "--scene: no scene \"" + o.scene + "\" in the build list");
    // The start scene's error is reported here, once, with what was being started
    // (through the log, so a --log file keeps it too).
    Result<Scene*> start = o.scene.empty() ? engine.scenes().tryLoadScene(0) : engine.scenes().tryLoadScene(o.scene);
    if (!start) {
        engine.log().error("The start scene ({0}) did not load: {1}",
                           o.scene.empty() ? std::string("build index 0") : "\"" + o.scene + "\"", start.error().text());
        return 1;
    }

    const auto started = std::chrono::steady_clock::now();
    if (window) {
        // In a window the run lasts until it is closed (or --seconds, or the script's end),
        // on the wall clock unless --dt fixes the frame time.
        const bool fixedStep = cli.count("--dt") > 0;
        const bool timed = o.seconds > 0 || script;
        auto last = std::chrono::steady_clock::now();
        while (!engine.quitRequested() && (!timed || engine.time().time() + 1e-9 < seconds)) {
            if (!window->pumpEvents()) break;
            if (window->takeResized()) presenter->resize(window->width(), window->height());
            const auto now = std::chrono::steady_clock::now();
            const float wall = std::chrono::duration<float>(now - last).count();
            last = now;
            engine.runFrame(fixedStep ? o.dt : std::clamp(wall, 0.001f, 0.1f));
            presenter->draw();
            if (!o.screenshot.empty() && !(engine.time().time() + 1e-9 < seconds) && timed) break;
            presenter->present();
        }
    } else {
        while (engine.time().time() + 1e-9 < seconds && !engine.quitRequested()) {
            engine.runFrame(o.dt);
            if (o.offscreen && presenter) presenter->draw();
            // Without pacing a headless run goes as fast as it can, which keeps scripts
            // deterministic; with it, services on other threads see real time pass.
            if (o.realtime)
                std::this_thread::sleep_until(started + std::chrono::duration<double>(engine.time().time()));
        }
    }
    if (!o.screenshot.empty()) {
        if (!presenter) return fail(1, "no picture for --screenshot: nothing could be drawn");
        if (!presenter->screenshot(o.screenshot, &error)) return fail(1, error);
        engine.log().info("Screenshot written to {0}", o.screenshot);
    }

    if (!o.dumpFile.empty() && !SceneDump::writeFile(engine, o.dumpFile)) return 1;
    if (script && script->failures() > 0)
        return fail(1, std::to_string(script->failures()) + " script action(s) failed; see the log");
    return 0;
}

}  // namespace sanctuary
