/*
 * Tells from a URL's extension whether its body is WAV audio, and builds web requests that carry
 * such a type along.
 */
#include "platform/net/AudioClipRequest.h"

#include <algorithm>
#include <cctype>

namespace sanctuary {

AudioType audioTypeFromUrl(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    // Searching for either sign keeps a dot in a folder name from counting: "/v1.0/clip" stops at
    // the last slash and gives Unknown.
    auto dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') return AudioType::Unknown;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "wav" ? AudioType::Wav : AudioType::Unknown;
}

AudioClipRequest::AudioClipRequest(std::string url, AudioType type, WebRequestOptions options)
    : WebRequest(std::move(url), options), type_(type) {}

std::shared_ptr<AudioClipRequest> AudioClipRequest::get(std::string url, AudioType type, WebRequestOptions options) {
    return std::make_shared<AudioClipRequest>(std::move(url), type, options);
}

}  // namespace sanctuary
