#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace sanctuary {

class Text;

// Copies the files listed in `paths` from the streaming assets into the
// persistent data folder, one after the other, reporting each step on `title`.
// Only on Android; elsewhere it shows "Loading scene" on its first frame and
// touches no file. It never loads a scene itself: `loadGameMode` does, for a button.
//
// An entry is read from <streaming>/<entry> with a web request and written to
// <persistent>/<entry> through a temporary file, so a copy cut short never looks
// like a finished one. Entries must be relative paths that stay inside both
// folders; others are logged as errors and skipped. A failed download or write
// skips that entry only.
class loadScene : public Behaviour {
    SANCTUARY_COMPONENT(loadScene)
public:
    // The UI text that shows the progress; may be empty.
    Ref<Text> title;
    // The set-up check has been started (Android).
    bool obbisok = false;
    // The start step has run.
    bool loading = false;
    // Copy even when the destination file is already there.
    bool replacefiles = false;
    // File names relative to the streaming-assets folder, copied in list order.
    std::vector<std::string> paths{"AndroidManifest1.xml"};

    // Sets `loading` and shows "Loading scene".
    void StartApp();
    // Copies every entry of `paths` in turn, waits 20 s, then calls StartApp().
    Routine CheckSetUp();
    // Copies one entry, if it is missing or `replacefiles` is set.
    Routine PullStreamingAssetFromObb(std::string sapath);
    // Loads the scene with build index `scene` at once, in single mode.
    void loadGameMode(int scene);

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onUpdate() override;

private:
    void setTitle(const std::string& text);
};

}  // namespace sanctuary
