#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/AsyncOperation.h"
#include "platform/net/AudioClipRequest.h"
#include "platform/net/WebRequest.h"

namespace sanctuary {

class CachedWebRequest;
class WebCache;

// The audio-clip form of a web request: a GET of a URL whose body, once the
// transfer is done, is decoded as a clip of the given type on the main thread.
// With a WebCache the GET goes through it (a cached body completes at once).
// A failed transfer, an unknown type or a body that is not a WAV gives a clip
// in the Failed state, never an exception.
class AudioClipDownload : public AsyncOperation {
public:
    AudioClipDownload(std::string url, AudioType type, WebRequestOptions options, WebCache* cache);

    // Starts the GET at once; the result can be co_awaited.
    static std::shared_ptr<AudioClipDownload> get(std::string url, AudioType type, WebRequestOptions options = {},
                                                  WebCache* cache = nullptr);

    bool isDone() const override;
    float progress() const override;
    const std::string& url() const { return url_; }
    AudioType audioType() const { return type_; }
    // True when the body came from the cache.
    bool fromCache() const;
    // Empty on success; otherwise the transfer's or the decoder's reason. Valid once done.
    const std::string& error();
    // The clip, named after the URL; decoded on the first call once done (nullptr before).
    std::shared_ptr<AudioClip> clip();

private:
    std::string url_;
    AudioType type_;
    std::shared_ptr<CachedWebRequest> request_;
    std::shared_ptr<AudioClip> clip_;
    std::string error_;
};

}  // namespace sanctuary
