#pragma once

#include <memory>
#include <string>

#include "platform/net/WebRequest.h"

namespace sanctuary {

// The encoding a downloaded audio body is decoded from.
enum class AudioType { Unknown, Wav };

// The audio type named by the file extension of a URL's path (".wav", any case);
// Unknown for anything else. Query and fragment are ignored.
AudioType audioTypeFromUrl(const std::string& url);

// A GET whose body is meant as an audio clip of a given type. The transfer is a
// plain WebRequest; the body is decoded into a clip on the main thread once the
// request is done (the decoder lives with the audio platform).
class AudioClipRequest : public WebRequest {
public:
    // Starts the GET of `url` at once.
    AudioClipRequest(std::string url, AudioType type, WebRequestOptions options = {});

    static std::shared_ptr<AudioClipRequest> get(std::string url, AudioType type, WebRequestOptions options = {});

    AudioType audioType() const { return type_; }

private:
    AudioType type_;
};

}  // namespace sanctuary
