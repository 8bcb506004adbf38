/*
 * Runs a per-frame check that goes straight to the start step or, on Android, starts one copy
 * routine. onUpdate starts CheckSetUp, which starts PullStreamingAssetFromObb for one entry at a
 * time, waits for it to end, then pauses and calls StartApp. The flags obbisok and loading keep
 * these steps from starting again on later frames; both are scene fields, so a scene that stores
 * them as true skips the step.
 */
#include "app/loadScene.h"

#include <filesystem>
#include <memory>

#include "platform/core/Application.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Runtime.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/net/WebRequest.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"

namespace sanctuary {

namespace {

// A relative path without ".." parts: joined to a folder it stays inside it.
bool staysInside(const std::string& entry) {
    if (entry.empty() || entry.front() == '/' || entry.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // The <= also visits an empty part after a final slash. "a/../b" has the parts "a", ".." and
    // "b" and is refused at the second; "a..b" is a single part and passes.
    while (start <= entry.size()) {
        size_t end = entry.find('/', start);
        if (end == std::string::npos) end = entry.size();
        if (entry.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// "data/a/b.txt" gives "data/a"; a path without a slash gives an empty string, which the caller
// takes as no folder to make.
std::string folderPart(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

void loadScene::describe(Fields& f) {
    f.field("title", title);
    f.field("obbisok", obbisok);
    f.field("loading", loading);
    f.field("replacefiles", replacefiles);
    f.field("paths", paths);
}

void loadScene::operations(Operations& o) {
    o.add("StartApp", this, &loadScene::StartApp);
    o.add("loadGameMode", this, &loadScene::loadGameMode);
}

void loadScene::setTitle(const std::string& text) {
    if (Text* t = title.get()) t->text = text;
}

void loadScene::onUpdate() {
    Application& app = runtime().application();
    if (!app.isAndroid()) {
        if (!loading) StartApp();
        return;
    }
    if (obbisok) return;
    const std::string& data = app.persistentDataPath();
    setTitle("In Android platform per" + data);
    std::string error;
    // A failure here is only logged: the routine still starts, and each copy makes its own
    // destination folder.
    if (!FileSystem::createDirectory(data + "/persistentDataPath", &error)) runtime().log().error("{0}", error);
    startRoutine(CheckSetUp());
    obbisok = true;
}

void loadScene::StartApp() {
    loading = true;
    setTitle("Loading scene");
}

Routine loadScene::CheckSetUp() {
    setTitle("CheckSetUp() ing");
    // The routine is suspended across frames, so it walks a copy: a change to the member meanwhile
    // cannot invalidate the loop.
    const std::vector<std::string> entries = paths;
    for (const std::string& entry : entries) {
        RoutineHandle copy = startRoutine(PullStreamingAssetFromObb(entry));
        co_await until([this, copy] { return !runtime().routines().running(copy); });
    }
    co_await seconds(20);
    setTitle("CheckSetUp() startApp()");
    StartApp();
}

// The parameter is taken by value because the coroutine needs it after suspensions, when a
// referenced string could be gone.
Routine loadScene::PullStreamingAssetFromObb(std::string sapath) {
    setTitle("In here");
    Application& app = runtime().application();
    const std::string data = app.persistentDataPath();
    const std::string streaming = app.streamingAssetsPath();
    if (!staysInside(sapath)) {
        runtime().log().error("Streaming asset \"{0}\" skipped: the path must be relative and stay inside the folder",
                             sapath);
        co_await nextFrame();
        co_return;
    }
    const std::string destination = data + "/" + sapath;
    // An existing file counts as copied, whatever it holds, unless replacefiles is set.
    if (FileSystem::fileExists(destination) && !replacefiles) {
        co_await nextFrame();
        co_return;
    }

    setTitle("Reading streaming assets from " + streaming);
    std::string source = streaming + "/" + sapath;
    // A relative folder would be read as a host name by the web request: name it absolutely.
    if (source.find("://") == std::string::npos && !std::filesystem::path(source).is_absolute()) {
        // With an error code a failed conversion does not throw a filesystem error, and the source
        // stays as it was.
        std::error_code ec;
        if (auto absolute = std::filesystem::absolute(source, ec); !ec) source = absolute.string();
    }
    if (FileSystem::directoryExists(source)) {
        runtime().log().error("Streaming asset \"{0}\" skipped: {1} is a folder, not a file", sapath, source);
        co_await nextFrame();
        co_return;
    }
    auto request = WebRequest::get(source);
    while (!request->isDone()) co_await nextFrame();

    if (!request->error().empty()) {
        setTitle("Error unpacking:" + request->error() + " path: " + source);
        // The error text is replaced at once; the log keeps it.
        runtime().log().warning("Error unpacking:{0} path: {1}", request->error(), source);
        setTitle(streaming);
        co_return;
    }

    setTitle("Extracting " + sapath + " to Persistant Data");
    std::string error;
    const std::string folder = folderPart(destination);
    const auto& bytes = request->bytes();
    // The short-circuit keeps the write from running when the folder could not be made, so the
    // error text is the folder's.
    bool written = (folder.empty() || FileSystem::createDirectory(folder, &error)) &&
                   FileSystem::writeTextAtomic(destination, std::string(bytes.begin(), bytes.end()), &error);
    if (!written) runtime().log().error("Could not copy streaming asset \"{0}\": {1}", sapath, error);
    // The bytes reference points into the request, so this must stay after the write.
    request.reset();
    co_await nextFrame();
}

void loadScene::loadGameMode(int scene) { runtime().service<SceneManager>().loadScene(scene, LoadSceneMode::Single); }

}  // namespace sanctuary
