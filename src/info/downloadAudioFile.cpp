/*
 * Loads a narration clip in a routine, so the caller need not wait for the transfer. The name is
 * resolved first, and the resolved form serves for the type, the request and the warning.
 */
#include "info/downloadAudioFile.h"

#include "info/NarrationUrl.h"
#include "platform/audio/AudioClipDownload.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/net/WebCache.h"

namespace sanctuary {

void downloadAudioFile::describe(Fields& f) { f.field("narrator", narrator); }

void downloadAudioFile::operations(Operations& o) { o.add("download", this, &downloadAudioFile::download); }

void downloadAudioFile::download(const std::string& audioUrl) { startRoutine(fetch(audioUrl)); }

// The URL is taken by value because the routine can outlive the caller's string once it suspends.
Routine downloadAudioFile::fetch(std::string url) {
    const std::string resolved = NarrationUrl::resolve(runtime(), url);
    auto download = AudioClipDownload::get(resolved, audioTypeFromUrl(resolved), {}, runtime().findService<WebCache>());
    if (!download->isDone()) co_await download;
    auto clip = download->clip();
    // A finished download may still have failed, so the clip's load state decides whether it is
    // used.
    if (clip->loadState() != AudioDataLoadState::Loaded) {
        runtime().log().warning("Audio {0} could not be loaded: {1}", resolved, download->error());
        co_return;
    }
    if (narrator) narrator->setClip(clip);
}

}  // namespace sanctuary
