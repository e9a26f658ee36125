#include "graphics/bitmap_cache.h"

#include <new>
#include <utility>

#include "base/text.h"
#include "graphics/color_key.h"
#include "graphics/device_scale.h"
#include "graphics/resample.h"
#include "graphics/stretch.h"
#include "graphics/substitute_picture.h"

namespace kib {

KMediaList::KMediaList(platform::PictureDecoder& decoder, std::unique_ptr<platform::Timer> sweep_timer,
                       FileFinder find_file)
    : decoder_(decoder), timer_(std::move(sweep_timer)), find_file_(std::move(find_file)) {
  if (timer_) {
    timer_->on_timeout = [this] { TimerTimer(); };
    timer_->Start(kSweepIntervalMs);
  }
}

KMediaList::~KMediaList() {
  if (timer_) {
    timer_->Stop();
    timer_->on_timeout = nullptr;
  }
}

KMediaList::Entry* KMediaList::Find(const std::string& name) const { return index_.Find(name); }

KMediaList::Entry& KMediaList::Fetch(const std::string& name) {
  if (Entry* entry = Find(name)) {
    ++entry->counter;
    return *entry;
  }
  return LoadEntry(name);
}

KMediaList::Entry& KMediaList::FindOrLoad(const std::string& name) {
  if (Entry* entry = Find(name)) return *entry;
  return LoadEntry(name);
}

KMediaList::Entry& KMediaList::LoadEntry(const std::string& name) {
  auto entry = std::make_unique<Entry>();
  entry->name = name;
  entry->own_alpha = Load(name, entry->bitmap);
  index_.Insert(name, entry.get());
  entries_.push_back(std::move(entry));
  return *entries_.back();
}

TBitmap32& KMediaList::FetchBitmap(const std::string& name) { return Fetch(name).bitmap; }

const TBitmap32& KMediaList::FetchKeyedBitmap(const std::string& name, Pixel32 key, bool key_given) {
  return Keyed(Fetch(name), key & 0x00FFFFFFu, key_given);
}

const TBitmap32& KMediaList::Keyed(Entry& entry, Pixel32 rgb, bool key_given) {
  // A picture whose own alpha cuts it is keyed only with a colour the
  // author gave: the default key (black) would punch holes in it.
  if (entry.own_alpha && !key_given) return entry.bitmap;
  // Every name that could not be loaded shows the one substitute picture:
  // its keyed forms are made once for all of them.
  auto& variants =
      entry.bitmap.SharesPixelsWith(SubstitutePicture()) ? keyed_substitutes_ : entry.MutableVariants().keyed;
  for (const auto& [variant_key, bitmap] : variants) {
    if (variant_key == rgb) return bitmap;
  }
  TBitmap32 keyed(entry.bitmap);
  if (entry.own_alpha) {
    ApplyColorKeyKeepingAlpha(keyed, rgb);
  } else {
    ApplyColorKey(keyed, rgb);
  }
  variants.emplace_back(rgb, std::move(keyed));
  return variants.back().second;
}

const TBitmap32& KMediaList::FetchOpaqueBitmap(const std::string& name) { return Opaque(Fetch(name)); }

const TBitmap32& KMediaList::Opaque(Entry& entry) {
  std::unique_ptr<TBitmap32>& opaque = entry.MutableVariants().opaque;
  if (!opaque) {
    opaque = std::make_unique<TBitmap32>(entry.bitmap);
    // The substitute is drawn opaque; anything else is looked at once.
    if (!entry.bitmap.SharesPixelsWith(SubstitutePicture())) opaque->ResetAlpha();
  }
  return *opaque;
}

const TBitmap32& KMediaList::FetchDeviceBitmap(const std::string& name, std::optional<Pixel32> key,
                                               double scale, bool key_given) {
  Entry& entry = FindOrLoad(name);
  if (key) *key &= 0x00FFFFFFu;
  Entry::Variants& device_pictures = entry.MutableVariants();
  for (const auto& variant : device_pictures.device) {
    if (variant.key == key && variant.scale == scale && variant.key_given == key_given) return variant.bitmap;
  }
  const TBitmap32& picture = key ? Keyed(entry, *key, key_given) : Opaque(entry);
  const Size target = DeviceSize(Size{picture.width(), picture.height()}, scale);
  // A picture that could not be loaded shows the substitute, whatever lies
  // beside its name.
  const bool substitute = entry.bitmap.SharesPixelsWith(SubstitutePicture());
  if (WantsHighDensity(scale) && !substitute && !device_pictures.high_density_looked_for) {
    device_pictures.high_density_looked_for = true;
    device_pictures.high_density_own_alpha = LoadHighDensity(name, device_pictures.high_density);
  }
  TBitmap32 source = picture;
  if (WantsHighDensity(scale) && !device_pictures.high_density.empty()) {
    source = device_pictures.high_density;
    if (key && device_pictures.high_density_own_alpha) {
      if (key_given) ApplyColorKeyKeepingAlpha(source, *key);
    } else if (key) {
      ApplyColorKey(source, *key);
    } else {
      source.ResetAlpha();
    }
  }
  TBitmap32 device;
  switch (ResizeKindFor(Size{source.width(), source.height()}, target)) {
    case ResizeKind::Same:
      device = std::move(source);
      break;
    case ResizeKind::Repeat:
      device.SetSize(target.width, target.height);
      StretchDraw(device, device.BoundsRect(), source, source.BoundsRect());
      break;
    case ResizeKind::Average:
      device = ResampleArea(source, target);
      break;
  }
  device.set_draw_mode(DrawMode::Opaque);
  device_pictures.device.push_back(Entry::Variants::Device{key, scale, key_given, std::move(device)});
  return device_pictures.device.back().bitmap;
}

namespace {

// Pictures whose alpha is the author's: a PNG's transparency is meant to be
// seen, where the fourth byte of other formats is often left over.
bool CarriesOwnAlpha(const std::string& path) { return PictureExtension(path) == "png"; }

}  // namespace

bool KMediaList::LoadHighDensity(const std::string& name, TBitmap32& out) {
  // Optional art: when it is missing or does not decode, the picture itself
  // is scaled instead, without a word.
  try {
    std::optional<std::string> path = find_file_ ? find_file_(HighDensityName(name)) : std::nullopt;
    if (!path || !decoder_.Handles(PictureExtension(*path))) return false;
    std::optional<platform::DecodedPicture> picture = decoder_.Decode(*path);
    if (picture && picture->width > 0 && picture->height > 0 &&
        out.AssignPixels(picture->width, picture->height, std::move(picture->bgra)))
      return CarriesOwnAlpha(*path);
  } catch (const std::bad_alloc&) {
    out = TBitmap32();
  }
  return false;
}

bool KMediaList::Load(const std::string& name, TBitmap32& out) {
  // Any failure (no such file, no decoder for the extension, a damaged file)
  // gives the substitute picture; the name stays cached with it.
  // A picture that fits the decoder's bounds may still not fit the memory
  // left (a process under a memory limit): that too is a picture that
  // cannot be loaded, not the end of the program.
  try {
    std::optional<std::string> path = find_file_ ? find_file_(name) : std::nullopt;
    if (path && decoder_.Handles(PictureExtension(*path))) {
      std::optional<platform::DecodedPicture> picture = decoder_.Decode(*path);
      if (picture && picture->width > 0 && picture->height > 0 &&
          out.AssignPixels(picture->width, picture->height, std::move(picture->bgra)))
        return CarriesOwnAlpha(*path);
    }
  } catch (const std::bad_alloc&) {
    while (out.updating()) out.EndUpdate();  // left open by a copy that failed
  }
  out.Assign(SubstitutePicture());
  return false;
}

void KMediaList::TimerTimer() {
  for (std::size_t i = entries_.size(); i-- > 0;) {
    Entry& entry = *entries_[i];
    if (entry.counter > 2) {
      entry.counter = 0;
    } else {
      index_.Erase(entry.name);
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

std::optional<int> KMediaList::UseCount(const std::string& name) const {
  if (const Entry* entry = Find(name)) return entry->counter;
  return std::nullopt;
}

std::optional<std::string> KMediaList::EntryName(const std::string& name) const {
  if (const Entry* entry = Find(name)) return entry->name;
  return std::nullopt;
}

std::string PictureExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

}  // namespace kib
