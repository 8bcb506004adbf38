/*
 * Wraps a web request and turns its finished body into an audio clip. Decoding is lazy: nothing is
 * decoded when the transfer ends, only when the clip or the error is first asked for. That
 * outcome, good or failed, is then kept.
 */
#include "platform/audio/AudioClipDownload.h"

#include "platform/audio/WavDecoder.h"
#include "platform/net/WebCache.h"

namespace sanctuary {

AudioClipDownload::AudioClipDownload(std::string url, AudioType type, WebRequestOptions options, WebCache* cache)
    : url_(std::move(url)), type_(type) {
    // Both arms give the same request type, so the rest of the class need not know whether a cache
    // is used. The member URL is read here because the parameter has been moved from.
    request_ = cache ? cache->get(url_, std::move(options))
                     : std::make_shared<CachedWebRequest>(url_, WebRequest::get(url_, std::move(options)),
                                                          std::weak_ptr<WebCache*>());
}

std::shared_ptr<AudioClipDownload> AudioClipDownload::get(std::string url, AudioType type, WebRequestOptions options,
                                                          WebCache* cache) {
    return std::make_shared<AudioClipDownload>(std::move(url), type, std::move(options), cache);
}

bool AudioClipDownload::isDone() const { return request_->isDone(); }

float AudioClipDownload::progress() const { return request_->progress(); }

bool AudioClipDownload::fromCache() const { return request_->fromCache(); }

const std::string& AudioClipDownload::error() {
    // The error is filled in by the decoding step, so that has to run first; before the transfer
    // is done the text is still empty.
    clip();
    return error_;
}

std::shared_ptr<AudioClip> AudioClipDownload::clip() {
    // Failures also store a clip, so a bad body is not decoded again on later calls.
    if (clip_ || !isDone()) return clip_;
    if (!request_->error().empty()) {
        error_ = url_ + ": " + request_->error();
        clip_ = AudioClip::withoutData(url_, AudioDataLoadState::Failed, error_);
    } else if (type_ != AudioType::Wav) {
        error_ = url_ + ": not a known audio type";
        clip_ = AudioClip::withoutData(url_, AudioDataLoadState::Failed, error_);
    } else {
        const auto& body = request_->bytes();
        clip_ = WavDecoder::decode(body.data(), body.size(), url_, url_);
        error_ = clip_->error();
    }
    return clip_;
}

}  // namespace sanctuary
