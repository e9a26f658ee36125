// A program that links the web side in (kib_qt) finds it here: the platform
// then needs no module to load.

#include "qt/qt_web_engine_module.h"

namespace {

const bool registered = [] {
  kib::qt::SetWebEngineLoader([] { return &kib::qt::QtWebEngine(); });
  return true;
}();

}  // namespace
