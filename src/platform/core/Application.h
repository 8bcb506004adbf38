#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sanctuary {

class Runtime;

// The platform the app runs on. Desktop builds report LinuxPlayer; tests and the
// runner can choose Android to exercise the phone's paths.
enum class RuntimePlatform { LinuxPlayer, Android, LinuxEditor };

// The running application: its platform, the development-editor flag, quitting,
// opening links and the app's folders.
class Application {
public:
    explicit Application(Runtime& runtime);

    RuntimePlatform platform() const { return platform_; }
    void setPlatform(RuntimePlatform platform) { platform_ = platform; }
    bool isAndroid() const { return platform_ == RuntimePlatform::Android; }
    // True while running in the development editor (mouse stands in for touches).
    bool isEditor() const { return editor_; }
    void setEditor(bool editor) { editor_ = editor; }

    // Asks the app to stop after the current frame.
    void quit();
    bool quitRequested() const;

    // Opens `url` with the system's link handler (xdg-open, started directly,
    // never through a shell). Only http, https and mailto links are opened; false
    // (and a warning) for anything else or when the handler cannot start.
    bool openURL(const std::string& url);
    // Replaces the link handler (tests record instead of opening).
    void setUrlOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }
    const std::vector<std::string>& openedUrls() const { return opened_; }

    // The folder for files that outlive the app (the save file, settings).
    const std::string& persistentDataPath() const { return persistentDataPath_; }
    void setPersistentDataPath(std::string path) { persistentDataPath_ = std::move(path); }
    // The shipped read-only files copied on first start: <assets>/StreamingAssets
    // unless set otherwise.
    std::string streamingAssetsPath() const;
    void setStreamingAssetsPath(std::string path) { streamingAssetsPath_ = std::move(path); }

    // $XDG_DATA_HOME/sanctuary, or ~/.local/share/sanctuary.
    static std::string defaultDataDirectory();

private:
    Runtime& runtime_;
    RuntimePlatform platform_ = RuntimePlatform::LinuxPlayer;
    bool editor_ = false;
    std::string persistentDataPath_;
    std::string streamingAssetsPath_;
    std::function<bool(const std::string&)> opener_;
    std::vector<std::string> opened_;
};

}  // namespace sanctuary
