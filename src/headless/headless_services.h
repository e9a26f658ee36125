#pragma once
// The process-wide services, headless: sound, settings, shell, picture
// decoding and dialogs. Each records what it was asked.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/picture_decoder.h"
#include "platform/settings_store.h"
#include "platform/shell.h"
#include "platform/sound_output.h"

namespace kib::platform {

class HeadlessSound : public SoundOutput {
 public:
  struct PlayCall {
    std::string path;
    PlayMode mode;
  };
  // Records the play; answers `play_result` (false: the file is no playable wave).
  bool Play(const std::string& path, PlayMode mode) override {
    plays_.push_back({path, mode});
    return play_result;
  }
  void Stop() override { ++stops_; }

  const std::vector<PlayCall>& plays() const { return plays_; }
  int stops() const { return stops_; }

  bool play_result = true;

 private:
  std::vector<PlayCall> plays_;
  int stops_ = 0;
};

class HeadlessSettings : public SettingsStore {
 public:
  std::optional<std::string> Read(const std::string& key) override;
  void Write(const std::string& key, const std::string& value) override;

  std::map<std::string, std::string> values;
  std::vector<std::string> writes;  // "key=value", in order
};

class HeadlessShell : public Shell {
 public:
  struct OpenCall {
    std::string file;
    std::vector<std::string> arguments;
    std::string working_dir;
  };
  bool Open(const std::string& file, const std::vector<std::string>& arguments,
            const std::string& working_dir) override;
  std::string DefaultClientCommand(DefaultClient kind) override;
  std::string CurrentDirectory() override { return current_directory; }
  bool SetCurrentDirectory(const std::string& dir) override;
  // True for the names in `files`; with `file_exists` set, that decides instead.
  bool FileExists(const std::string& path) override;

  const std::vector<OpenCall>& opens() const { return opens_; }

  std::set<std::string> files;
  std::function<bool(const std::string&)> file_exists;
  std::map<DefaultClient, std::string> default_clients;
  std::string current_directory = "/";
  bool open_result = true;

 private:
  std::vector<OpenCall> opens_;
};

class HeadlessPictureDecoder : public PictureDecoder {
 public:
  bool Handles(const std::string& extension) const override;
  // The picture registered for the path; for any other path what
  // `read_file` makes of it (the headless check reads real bitmaps), else nothing.
  std::optional<DecodedPicture> Decode(const std::string& path) override;

  // A solid picture of the given size and colour (0xAARRGGBB) for a path.
  void AddSolid(const std::string& path, int width, int height, std::uint32_t argb);

  std::set<std::string> extensions = {"bmp", "ico", "jpg", "jpeg", "gif", "png"};
  std::map<std::string, DecodedPicture> pictures;
  std::vector<std::string> decoded;  // every path asked for, in order
  std::function<std::optional<DecodedPicture>(const std::string& path)> read_file;
};

class HeadlessDialogs : public Dialogs {
 public:
  struct ShownError {
    std::string title;
    std::string message;
  };
  void ShowError(const std::string& title, const std::string& message) override {
    errors_.push_back({title, message});
  }
  // Hands out the queued answers in order; nothing (cancelled) when none is left.
  std::optional<std::string> OpenFile(const std::string& title, const std::string& filter,
                                      const std::string& default_extension) override;

  const std::vector<ShownError>& errors() const { return errors_; }
  std::vector<std::optional<std::string>> open_file_answers;
  int open_file_calls = 0;

 private:
  std::vector<ShownError> errors_;
};

}  // namespace kib::platform
