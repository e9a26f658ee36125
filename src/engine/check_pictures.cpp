#include "engine/check_pictures.h"

#include "platform/fake/fake_platform.h"

namespace kib {

CheckPictures::CheckPictures(platform::FakePlatform& platform, CheckOptions& options) {
  platform::FakePictureDecoder& pictures = platform.fake_pictures();
  pictures.extensions.clear();
  for (const char* extension : {"bmp", "ico", "jpg", "jpeg", "gif", "wmf"})
    if (decoder_.Handles(extension)) pictures.extensions.insert(extension);
  pictures.read_file = [this](const std::string& path) { return decoder_.Decode(path); };
  options.picture_problem = [this](const std::string& path) { return decoder_.Problem(path); };
}

}  // namespace kib
