// The entry of the web engine module (see qt/qt_web_module.h).

#include <type_traits>

#include "qt/qt_web_engine_module.h"

extern "C" __attribute__((visibility("default"))) kib::qt::WebEngineModule* kib_web_engine_module() {
  return &kib::qt::QtWebEngine();
}

static_assert(std::is_same_v<decltype(&kib_web_engine_module), kib::qt::WebEngineModuleEntry>,
              "the window module calls the entry through WebEngineModuleEntry");
