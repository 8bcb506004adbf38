/*
 * Makes AudioSource known to the component registry that the caller passes in.
 */
#include "platform/audio/registerAudioTypes.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"

namespace sanctuary {

void registerAudioTypes(ComponentRegistry& registry) { registry.add<AudioSource>(); }

}  // namespace sanctuary
