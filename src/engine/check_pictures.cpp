/*
 * Points the headless platform's picture reading and the check's picture-problem report at one
 * owned decoder; both lambdas capture this object, so it must outlive every call they get.
 */
#include "engine/check_pictures.h"

#include "headless/headless_platform.h"

namespace kib {

CheckPictures::CheckPictures(platform::HeadlessPlatform& platform, CheckOptions& options) {
  platform::HeadlessPictureDecoder& pictures = platform.headless_pictures();
  pictures.extensions.clear();
  // The set starts empty, so an extension the decoder turns down is never offered.
  for (const char* extension : {"png", "bmp", "ico", "jpg", "jpeg", "gif", "wmf"})
    if (decoder_.Handles(extension)) pictures.extensions.insert(extension);
  pictures.read_file = [this](const std::string& path) { return decoder_.Decode(path); };
  options.picture_problem = [this](const std::string& path) { return decoder_.Problem(path); };
}

}  // namespace kib
