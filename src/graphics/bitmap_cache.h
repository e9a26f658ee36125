#pragma once
// KMediaList: the process-wide bitmap cache. Each picture file is decoded
// once while it is in use and handed to every user; a file that cannot be
// loaded (missing, an extension no decoder claims, damaged) yields a copy of
// the substitute picture, cached under its name like any other.
//
// Usage: one instance for the process, made at start with the platform's
// picture decoder, a platform timer for the sweep and a file finder (see
// ProjectFileFinder in project_file_finder.h). `FetchBitmap(name)` returns
// the cache's bitmap: read its size or pixels at once, or copy it; do not
// keep the reference, the next sweep may free it.
//
// A picture is decoded once and shared, not copied, by every bitmap that is
// assigned from it (TBitmap32 copies share their pixels until one writes);
// the substitute picture is shared the same way. A window that keys out a
// colour gets the keyed picture from FetchKeyedBitmap: made once per file and
// key colour, and shared as well. Names are found through an index folded
// for case, in constant time on average.
//
// Every minute the sweep drops each entry requested fewer than three times
// since the previous sweep (the request that made it does not count) and
// sets the counters of the others back to 0.
//
// On a screen of more than one device pixel per logical pixel, windows ask
// for FetchDeviceBitmap: the keyed or opaque picture at device pixels, taken
// from the author's `@2x` picture where the scale wants one and it exists
// (device_scale.h), else scaled from the picture itself; made once per key
// and scale and kept with the entry. At scale 1 none of this is made.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/shared_text.h"
#include "base/folded_index.h"
#include "graphics/bitmap32.h"
#include "platform/picture_decoder.h"
#include "platform/timer.h"

namespace kib {

class KMediaList {
 public:
  static constexpr int kSweepIntervalMs = 60000;

  // The file a picture name means, or nothing when there is none.
  using FileFinder = std::function<std::optional<std::string>(const std::string& name)>;

  // Starts the sweep timer (which may be null: then nothing is swept).
  KMediaList(platform::PictureDecoder& decoder, std::unique_ptr<platform::Timer> sweep_timer,
             FileFinder find_file);
  ~KMediaList();
  KMediaList(const KMediaList&) = delete;
  KMediaList& operator=(const KMediaList&) = delete;

  // Counts one use of an entry found by name (ignoring case); a new name is
  // loaded and entered with a counter of 0.
  TBitmap32& FetchBitmap(const std::string& name);
  // The same count and entry, as the picture with the key colour's pixels
  // (red, green and blue equal to `key`'s) turned to alpha 0 and every other
  // pixel to alpha 255 (ApplyColorKey), or, for a PNG, to the alpha the file
  // gives it (ApplyColorKeyKeepingAlpha); made on the first request for this
  // key and kept with the entry.
  // `key_given` false: the key is only the default one, which a picture
  // with transparency of its own does without (it comes as it is).
  const TBitmap32& FetchKeyedBitmap(const std::string& name, Pixel32 key, bool key_given = true);
  // The same count and entry, as the picture with every alpha set to 255;
  // made once and kept with the entry (the picture itself when it is opaque).
  const TBitmap32& FetchOpaqueBitmap(const std::string& name);
  // The picture as FetchKeyedBitmap (with a key) or FetchOpaqueBitmap
  // (without) makes it, at `scale` device pixels per picture pixel: its size
  // is DeviceSize(picture size, scale) whichever file it came from. Counts no
  // use: the window that asks has fetched the picture itself just before.
  const TBitmap32& FetchDeviceBitmap(const std::string& name, std::optional<Pixel32> key, double scale,
                                     bool key_given = true);

  // The sweep, run by the timer.
  void TimerTimer();

  std::size_t size() const { return entries_.size(); }
  // The counter of the entry for name (ignoring case), nothing when absent.
  std::optional<int> UseCount(const std::string& name) const;
  // The name of the entry, in the form first requested.
  std::optional<std::string> EntryName(const std::string& name) const;

 private:
  struct Entry {
    SharedText name;  // the same text as the named-bitmap list's
    TBitmap32 bitmap;
    int counter = 0;
    // The picture carries transparency of its own (a PNG's alpha), which
    // keying keeps instead of making every other pixel opaque.
    bool own_alpha = false;
    // What few entries need, made at the first request for any of it: a
    // picture of a "Bitmaps" block (and every missing picture) needs none.
    struct Variants {
      // Keyed forms by key colour (a file is rarely keyed with more than one).
      std::vector<std::pair<Pixel32, TBitmap32>> keyed;
      std::unique_ptr<TBitmap32> opaque;
      // The `@2x` picture as decoded, looked for once (at the first request
      // that wants it); empty when there is none. Only on screens of more
      // than one device pixel a logical pixel.
      bool high_density_looked_for = false;
      bool high_density_own_alpha = false;
      TBitmap32 high_density;
      struct Device {
        std::optional<Pixel32> key;
        double scale;
        bool key_given;
        TBitmap32 bitmap;
      };
      std::vector<Device> device;
    };
    std::unique_ptr<Variants> variants;
    Variants& MutableVariants() {
      if (!variants) variants = std::make_unique<Variants>();
      return *variants;
    }
  };

  Entry* Find(const std::string& name) const;
  Entry& Fetch(const std::string& name);
  Entry& FindOrLoad(const std::string& name);
  // Loads a name that has no entry yet and enters it.
  Entry& LoadEntry(const std::string& name);
  const TBitmap32& Keyed(Entry& entry, Pixel32 rgb, bool key_given);
  const TBitmap32& Opaque(Entry& entry);
  // Both return whether the picture carries its own alpha.
  bool Load(const std::string& name, TBitmap32& out);
  bool LoadHighDensity(const std::string& name, TBitmap32& out);

  platform::PictureDecoder& decoder_;
  std::unique_ptr<platform::Timer> timer_;
  FileFinder find_file_;
  std::vector<std::unique_ptr<Entry>> entries_;
  struct NameOfEntry {
    std::string_view operator()(const Entry* entry) const { return entry->name; }
  };
  FoldedIndexBy<Entry*, NameOfEntry> index_;
  std::vector<std::pair<Pixel32, TBitmap32>> keyed_substitutes_;
};

// The lower-case extension of a file name without its dot ("" when none).
std::string PictureExtension(const std::string& path);

}  // namespace kib
