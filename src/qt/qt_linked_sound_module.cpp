// A program that links the audio player in (kib_qt) finds it here: the
// sound output then needs no module to load.

#include "qt/qt_audio_module.h"

namespace {

const bool registered = [] {
  kib::qt::SetAudioPlayerLoader([] { return &kib::qt::NewQtAudioPlayer; });
  return true;
}();

}  // namespace
