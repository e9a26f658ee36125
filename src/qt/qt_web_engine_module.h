#pragma once
// The web side of the platform behind the WebEngineModule interface.

#include "qt/qt_web_module.h"

namespace kib::qt {

WebEngineModule& QtWebEngine();

}  // namespace kib::qt
