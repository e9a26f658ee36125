// The entry of the audio player module (see qt/qt_audio_module.h).

#include <memory>
#include <type_traits>
#include <utility>

#include "qt/qt_audio_module.h"

// C linkage and default visibility keep this function findable under the unmangled name
// KIB_SOUND_MODULE_ENTRY when the module is loaded.
extern "C" __attribute__((visibility("default"))) kib::qt::AudioPlayer* kib_audio_player(
    std::shared_ptr<kib::qt::SoundShared> shared) {
  // The shared state is moved into the new player, so this entry keeps no reference of its own.
  return kib::qt::NewQtAudioPlayer(std::move(shared));
}

// The build fails if this signature drifts from AudioPlayerEntry, the type the window side calls
// it through.
static_assert(std::is_same_v<decltype(&kib_audio_player), kib::qt::AudioPlayerEntry>,
              "the window module calls the entry through AudioPlayerEntry");
