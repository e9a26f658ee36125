#pragma once
// The pictures of the headless project check: read by the windowed
// browser's own decoder, so that the check measures every placement with
// the sizes the window shows, and every picture that gives none is named in
// the report.
//
// Usage: one for the check, made before CheckProject with the check's
// platform and options, alive until the check has ended.

#include "engine/project_check.h"
#include "graphics/picture_file_decoder.h"

namespace kib::platform {
class HeadlessPlatform;
}

namespace kib {

class CheckPictures {
 public:
  CheckPictures(platform::HeadlessPlatform& platform, CheckOptions& options);
  CheckPictures(const CheckPictures&) = delete;
  CheckPictures& operator=(const CheckPictures&) = delete;

 private:
  PictureFileDecoder decoder_;
};

}  // namespace kib
