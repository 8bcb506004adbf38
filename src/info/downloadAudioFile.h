#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace sanctuary {

class AudioSource;

// Fetches a clip by URL (type from the URL's extension) into its narrator,
// without playing it. A failed fetch leaves the narrator as it was and logs a warning.
class downloadAudioFile : public Behaviour {
    SANCTUARY_COMPONENT(downloadAudioFile)
public:
    Ref<AudioSource> narrator;

    void download(const std::string& audioUrl);

    void describe(Fields& f) override;
    void operations(Operations& o) override;

private:
    Routine fetch(std::string url);
};

}  // namespace sanctuary
