#include "platform/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <vector>

namespace sanctuary {

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(AudioFormat format, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio output: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    SDL_AudioSpec want{};
    want.freq = format.frequency;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = 1024;
    want.callback = nullptr;  // queued output: SDL_QueueAudio from the main thread
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our format to the hardware's itself.
    device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->device_ == 0) {
        if (error) *error = std::string("cannot open the audio device: ") + SDL_GetError();
        return nullptr;  // the destructor balances the subsystem
    }
    device->format_ = format;
    const char* driver = SDL_GetCurrentAudioDriver();
    device->name_ = std::string("SDL: ") + (driver ? driver : "?");
    // A lead of 60 ms of silence, so a late frame does not starve the device.
    std::vector<float> lead(static_cast<size_t>(format.frequency * 60 / 1000 * format.channels), 0.0f);
    SDL_QueueAudio(device->device_, lead.data(), static_cast<Uint32>(lead.size() * sizeof(float)));
    SDL_PauseAudioDevice(device->device_, 0);
    return device;
}

void SdlAudioDevice::submit(const float* samples, int64_t frames) {
    const Uint32 bytesPerFrame = static_cast<Uint32>(format_.channels * sizeof(float));
    const Uint32 limit = static_cast<Uint32>(format_.frequency / 2) * bytesPerFrame;
    if (SDL_GetQueuedAudioSize(device_) > limit) return;
    SDL_QueueAudio(device_, samples, static_cast<Uint32>(frames) * bytesPerFrame);
}

}  // namespace sanctuary
