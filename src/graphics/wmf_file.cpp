/*
 * Draws a Windows metafile into a BGRA picture through libwmf, which is opened with dlopen on
 * first use instead of being linked. Load looks up the needed entry points once and keeps them for
 * the whole process. ReadWmf creates a libwmf API over the bytes, scans them for their bounds,
 * gets a pixel size at 96 dpi, plays them onto a gd image and flattens that image onto white.
 * Builds without KIB_HAVE_WMF get versions that report no support and throw.
 */
#include "graphics/wmf_file.h"

#include "graphics/picture_error.h"

#ifdef KIB_HAVE_WMF

#include <dlfcn.h>

#include <cmath>
#include <vector>

#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace kib {

namespace {

struct Library {
  void* handle = nullptr;
  decltype(&wmf_api_create) api_create = nullptr;
  decltype(&wmf_api_destroy) api_destroy = nullptr;
  decltype(&wmf_mem_open) mem_open = nullptr;
  decltype(&wmf_scan) scan = nullptr;
  decltype(&wmf_display_size) display_size = nullptr;
  decltype(&wmf_play) play = nullptr;
  decltype(&wmf_gd_function) gd_function = nullptr;
  decltype(&wmf_gd_image_pixels) gd_image_pixels = nullptr;
};

// Casts the dlsym result to the function pointer type of out; returns false when the symbol is
// absent.
template <typename F>
bool Find(void* handle, const char* name, F& out) {
  out = reinterpret_cast<F>(::dlsym(handle, name));
  return out != nullptr;
}

const Library* Load() {
  // The function-local static is set up once, on the first call, so the library is opened at most
  // once per process. RTLD_NOW resolves every symbol at open. If any listed entry point is
  // missing, the library is closed and treated as absent.
  static const Library library = [] {
    Library l;
    l.handle = ::dlopen("libwmf-0.2.so.7", RTLD_NOW | RTLD_LOCAL);
    if (l.handle == nullptr) return l;
    const bool all = Find(l.handle, "wmf_api_create", l.api_create) && Find(l.handle, "wmf_api_destroy", l.api_destroy) &&
                     Find(l.handle, "wmf_mem_open", l.mem_open) && Find(l.handle, "wmf_scan", l.scan) &&
                     Find(l.handle, "wmf_display_size", l.display_size) && Find(l.handle, "wmf_play", l.play) &&
                     Find(l.handle, "wmf_gd_function", l.gd_function) &&
                     Find(l.handle, "wmf_gd_image_pixels", l.gd_image_pixels);
    if (!all) {
      ::dlclose(l.handle);
      l.handle = nullptr;
    }
    return l;
  }();
  return library.handle != nullptr ? &library : nullptr;
}

}  // namespace

bool CanReadWmf() { return Load() != nullptr; }

platform::DecodedPicture ReadWmf(std::span<const std::uint8_t> bytes) {
  const Library* wmf = Load();
  if (wmf == nullptr) throw PictureError("Windows metafiles need libwmf (package libwmf-0.2-7), which is not installed");
  if (bytes.size() < 18) throw PictureError("the file is no Windows metafile");
  wmfAPI_Options options{};
  options.function = wmf->gd_function;
  wmfAPI* api = nullptr;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  // The guard below does not exist yet, so an API that was created but failed is destroyed here.
  if (wmf->api_create(&api, flags, &options) != wmf_E_None || api == nullptr) {
    if (api != nullptr) wmf->api_destroy(api);
    throw PictureError("libwmf cannot start");
  }
  // Destroys the API on every way out from here on, each throw included.
  struct Destroy {
    const Library* wmf;
    wmfAPI* api;
    ~Destroy() { wmf->api_destroy(api); }
  } destroy{wmf, api};
  // libwmf reads through a non-const pointer but does not write.
  std::vector<unsigned char> data(bytes.begin(), bytes.end());
  wmfD_Rect bounds{};
  unsigned int width = 0, height = 0;
  // The calls run in this order: open the memory, scan for the picture's bounds, then turn those
  // bounds into a pixel size at 96 dots per inch each way.
  if (wmf->mem_open(api, data.data(), static_cast<long>(data.size())) != wmf_E_None ||
      wmf->scan(api, 0, &bounds) != wmf_E_None || wmf->display_size(api, &width, &height, 96, 96) != wmf_E_None)
    throw PictureError("the file is no Windows metafile, or a damaged one");
  platform::DecodedPicture picture = NewPicture(width, height);
  wmf_gd_t* device = WMF_GD_GetData(api);
  device->type = wmf_gd_image;
  device->bbox = bounds;
  device->width = width;
  device->height = height;
  if (wmf->play(api, 0, &bounds) != wmf_E_None || device->gd_image == nullptr)
    throw PictureError("the metafile is damaged: libwmf cannot draw it");
  const int* pixels = wmf->gd_image_pixels(device->gd_image);
  if (pixels == nullptr) throw PictureError("the metafile is damaged: libwmf cannot draw it");
  // libwmf draws true colour with 7 bits of transparency (0 opaque), on
  // white; what stays transparent is white too, as on the author's screen.
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    const auto v = static_cast<std::uint32_t>(pixels[i]);
    const std::uint32_t transparency = (v >> 24) & 0x7F;
    // Maps the 7-bit transparency to an 8-bit opacity, rounded: 0 gives 255, 127 gives 0, and 64
    // gives 255 - 16383/127 = 126.
    const std::uint32_t opacity = 255 - (transparency * 255 + 63) / 127;
    std::uint8_t* q = picture.bgra.data() + i * 4;
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t channel = (v >> (8 * c)) & 0xFF;
      // Blends the channel over white. With opacity 126, a channel of 0 becomes (255*129 +
      // 127)/255 = 129. The low byte goes to q[0], as the BGRA layout wants.
      q[c] = static_cast<std::uint8_t>((channel * opacity + 255 * (255 - opacity) + 127) / 255);
    }
    q[3] = 255;
  }
  return picture;
}

}  // namespace kib

#else

namespace kib {

bool CanReadWmf() { return false; }

platform::DecodedPicture ReadWmf(std::span<const std::uint8_t> /*bytes*/) {
  throw PictureError("this browser was built without libwmf and cannot show Windows metafiles");
}

}  // namespace kib

#endif
