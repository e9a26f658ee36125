/*
 * Holds the main window's settings read from the MainDialog block and runs the "Main Dialog"
 * commands on the owner's native window. Most keys only store values, but "Position" acts on the
 * window as soon as it is read, and "InvisibleColor" goes straight to the form's graphic.
 * ApplyMainDialogSkin later puts the stored bitmap and inner edges on the form and fixes the
 * minimum size. ApplyPlacementPolicy finishes "Screencenter" at the first show, and WindowGrowth
 * compares the window with its skin for placing labels. The command operations that can fail run
 * inside Guarded, which reports errors only under --verbose and always lets the caller go on.
 */
#include "elements/main_dialog.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <optional>

#include "base/local_address.h"
#include "base/project_path.h"
#include "elements/builder.h"
#include "elements/control_keys.h"
#include "elements/program_command.h"
#include "graphics/bitmap_cache.h"
#include "graphics/kib_form.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/window.h"

namespace kib {

TBMainDialog::TBMainDialog(TSKBuilder& owner) : TBControl(owner) {}

platform::NativeWindow& TBMainDialog::window() const { return owner().window(); }

const KeyTable<TBMainDialog>& TBMainDialog::Keys() {
  // Built once and shared; the numeric keys only store their values, and nothing reaches the
  // window until ApplyPosition or ApplyMainDialogSkin runs.
  static const KeyTable<TBMainDialog> table{{
      {{"Top", ValueKind::Integer}, [](TBMainDialog& e, const std::string& value) { e.top_ = IntValue(value); }},
      {{"Left", ValueKind::Integer}, [](TBMainDialog& e, const std::string& value) { e.left_ = IntValue(value); }},
      {{"OTop", ValueKind::Integer}, [](TBMainDialog& e, const std::string& value) { e.otop_ = IntValue(value); }},
      {{"OLeft", ValueKind::Integer}, [](TBMainDialog& e, const std::string& value) { e.oleft_ = IntValue(value); }},
      {{"Width", ValueKind::Integer}, [](TBMainDialog& e, const std::string& value) { e.width_ = IntValue(value); }},
      {{"Height", ValueKind::Integer}, [](TBMainDialog& e, const std::string& value) { e.height_ = IntValue(value); }},
      {{"ILeft", ValueKind::Integer}, [](TBMainDialog& e, const std::string& value) { e.ileft_ = IntValue(value); }},
      {{"ITop", ValueKind::Integer}, [](TBMainDialog& e, const std::string& value) { e.itop_ = IntValue(value); }},
      {{"IRight", ValueKind::Integer}, [](TBMainDialog& e, const std::string& value) { e.iright_ = IntValue(value); }},
      {{"IBottom", ValueKind::Integer}, [](TBMainDialog& e, const std::string& value) { e.ibottom_ = IntValue(value); }},
      {{"BGColor", ValueKind::Color},
       [](TBMainDialog& e, const std::string& value) {
         // Only a screen saver has a backdrop; elsewhere the value is not even read.
         if (e.owner().IsScreenSaver()) e.bg_color_ = ColorValue(value);
       }},
      {{"AlwaysOnTop", ValueKind::Flag},
       [](TBMainDialog& e, const std::string& value) { e.always_on_top_ = FlagValue(value); }},
      {{"Bitmap", ValueKind::Picture},
       [](TBMainDialog& e, const std::string& value) { e.bitmap_ = value; }},
      {{"Position", ValueKind::Words},
       [](TBMainDialog& e, const std::string& value) {
         e.position_ = value;
         // Position is applied the moment it is read, with whatever Left and Top have been read so
         // far. For "Like Designed" to use them, those lines must come before Position in the
         // block.
         e.ApplyPosition();
       }},
      {{"InvisibleColor", ValueKind::Color},
       [](TBMainDialog& e, const std::string& value) {
         // The key colour is not kept in this object; it is set on the form's graphic at once.
         e.owner().form().graphic().SetKeyColor(ColorValue(value));
       }},
      {{"StartSound", ValueKind::Sound},
       [](TBMainDialog& e, const std::string& value) { e.start_sound_ = value; }},
      {{"ExitSound", ValueKind::Sound},
       [](TBMainDialog& e, const std::string& value) { e.exit_sound_ = value; }},
      {{"NormalState", ValueKind::State},
       [](TBMainDialog& e, const std::string& value) { e.normal_state_ = value; }},
      {{"PoppedState", ValueKind::State},
       [](TBMainDialog& e, const std::string& value) { e.popped_state_ = value; }},
  }};
  return table;
}

void TBMainDialog::ApplyProperty(std::string_view line, LoadMode mode) { Keys().Apply(*this, line, mode); }

void TBMainDialog::ApplyPosition() {
  // Any position name not listed below changes nothing. "Default" and "Screencenter" only record a
  // policy, while the other names move the window now and keep its current size.
  Rect bounds = window().bounds();
  if (position_ == "Default") {
    placement_policy_ = PlacementPolicy::SystemDefault;
  } else if (position_ == "Like Designed") {
    owner().SetWindowBounds(Rect{left_, top_, bounds.width, bounds.height});
  } else if (position_ == "Screencenter") {
    placement_policy_ = PlacementPolicy::ScreenCenter;
  } else if (position_ == "Upper Left") {
    owner().SetWindowBounds(Rect{0, 0, bounds.width, bounds.height});
  } else if (position_ == "Maximized") {
    owner().SetWindowBounds(Rect{0, 0, bounds.width, bounds.height});
    // The window is first moved to the top-left corner, then maximized, and the form is
    // invalidated so it repaints.
    window().SetWindowState(platform::WindowState::Maximized);
    owner().form().Invalidate();
  }
}

void TBMainDialog::ApplyPlacementPolicy() {
  // Only ScreenCenter is left to do here; the other policies acted when Position was read or leave
  // placement to the system.
  if (placement_policy_ != PlacementPolicy::ScreenCenter) return;
  Rect screen = owner().platform().ScreenRect();
  Rect bounds = window().bounds();
  // Integer centring: a screen of {0, 0, 1920, 1040} and an 800 by 600 window give left 560 and
  // top 220.
  owner().SetWindowBounds(Rect{screen.left + (screen.width - bounds.width) / 2,
                               screen.top + (screen.height - bounds.height) / 2, bounds.width,
                               bounds.height});
}

Growth TBMainDialog::WindowGrowth() const {
  Rect bounds = window().bounds();
  const TBitmap32& skin = owner().form().graphic().GetBitmap();
  // A 1000 by 700 window on an 800 by 600 skin gives a growth of {200, 100}.
  return Growth{bounds.width - skin.width(), bounds.height - skin.height()};
}

void TBMainDialog::ApplyMainDialogSkin() {
  TKibForm& form = owner().form();
  form.graphic().SetTransparencyMode(TransparencyMode::tmColorKey);
  // The form uses colour-key transparency, shapes itself by alpha, and has an alpha threshold of
  // 100.
  form.SetAlphaThreshold(100);
  form.SetShapeMode(ShapeMode::shAlpha);
  form.graphic().set_slice_rect(SliceEdges{ileft_, itop_, iright_, ibottom_});
  form.graphic().SetFileName(bitmap_);
  const TBitmap32& picture = owner().bitmap_cache().FetchBitmap(bitmap_);
  Size minimum = MinimumSkinSize(Size{picture.width(), picture.height()}, ileft_, itop_, iright_,
                                 ibottom_);
  // Each side of MinimumSkinSize's result is clamped so it never goes below 0.
  minimum_size_ = Size{std::max(0, minimum.width), std::max(0, minimum.height)};
  window().SetMinimumSize(minimum_size_);
}

namespace {

// The errors of the commands end the command, never the caller; --verbose
// tells them.
template <typename F>
void Guarded(TSKBuilder& owner, const char* what, F&& run) {
  // A std::exception is reported with its message, and anything else as "unknown error". Nothing
  // is rethrown in either case.
  try {
    run();
  } catch (const std::exception& error) {
    if (owner.options().verbose) std::cerr << "kibrowser: " << what << ": " << error.what() << '\n';
  } catch (...) {
    if (owner.options().verbose) std::cerr << "kibrowser: " << what << ": unknown error\n";
  }
}

}  // namespace

void TBMainDialog::ExecProgram(const std::string& command,
                               const std::function<std::string(const std::string&)>& expand) {
  Guarded(owner(), "Exec Program", [&] {
    platform::Shell& shell = owner().platform().shell();
    // Project names are written the Windows way ("<_currentdir_>\Tools\Run.EXE"):
    // match them on this file system; a relative one is taken from the
    // current directory, else from the data directory ignoring case.
    const std::string& data_dir = owner().data_dir();
    // A name is tried three ways, in order: as given, with its backslashes normalized, and
    // resolved against the data directory. The resolved form is tested only when it differs from
    // the name.
    auto local_name = [&shell, &data_dir](const std::string& name) -> std::optional<std::string> {
      if (shell.FileExists(name)) return name;
      if (name.find('\\') != std::string::npos) {
        const std::string normalized = NormalizeSeparators(name);
        if (shell.FileExists(normalized)) return normalized;
      }
      const std::string resolved = ResolveLocalAddress(data_dir, name);
      if (resolved != name && shell.FileExists(resolved)) return resolved;
      return std::nullopt;
    };
    // SplitProgramCommand gets the same existence test that is used for the launch below.
    ProgramCall launch = SplitProgramCommand(
        command, expand, [&](const std::string& name) { return local_name(name).has_value(); });
    // A command with no program launches nothing.
    if (launch.file.empty()) return;
    std::string file = launch.file;
    std::string working_dir = launch.working_dir;
    // A program found on disk starts in its own directory. Otherwise the file and working
    // directory from the split are used unchanged.
    if (auto found = local_name(file)) {
      file = *found;
      working_dir = DirectoryPart(file);
    }
    // The program starts in the directory it was found in; this process's
    // own current directory stays as it is.
    shell.Open(file, launch.arguments, NormalizeSeparators(working_dir));
  });
}

void TBMainDialog::CloseMainWindow() {
  // Closed as the user closes it, so that the window's close handling runs
  // (edit boxes saved, the end sound); the handling decides when it goes.
  const platform::NativeWindow::WindowEvents* events = window().window_events_if_set();
  // The window's events may be unset, or may lack a close handler; in that case the window is
  // closed directly.
  if (events != nullptr && events->on_close_requested) {
    events->on_close_requested();
  } else {
    window().Close();
  }
}

void TBMainDialog::ToggleMaximized() {
  // Only a maximized window goes back to normal; a normal or minimized window is maximized.
  if (window().window_state() == platform::WindowState::Maximized) {
    window().SetWindowState(platform::WindowState::Normal);
  } else {
    window().SetWindowState(platform::WindowState::Maximized);
  }
}

void TBMainDialog::Maximize() { window().SetWindowState(platform::WindowState::Maximized); }

void TBMainDialog::Restore() { window().SetWindowState(platform::WindowState::Normal); }

void TBMainDialog::MinimizeApplication() {
  window().SetWindowState(platform::WindowState::Minimized);
}

void TBMainDialog::StartWindowMove() {
  // The window's own mouse capture is released before the window manager takes over the move.
  window().SetMouseCapture(false);
  window().StartSystemMove();
}

void TBMainDialog::StartWindowResize() {
  window().SetMouseCapture(false);
  // The resize always works from the bottom-right corner.
  window().StartSystemResize(platform::ResizeEdge::BottomRight);
}

void TBMainDialog::SetStateCommand(const std::string& text) {
  Guarded(owner(), "Set State", [&] { owner().SetState(text); });
}

void TBMainDialog::ChangeStateCommand(const std::string& text) {
  Guarded(owner(), "Change State", [&] { owner().ChangeState(text); });
}

bool TBMainDialog::StartDefaultClient(platform::DefaultClient kind) {
  // Stays false when there is no client command, when the command yields no program, or when
  // anything throws.
  bool started = false;
  Guarded(owner(), "default client", [&] {
    platform::Shell& shell = owner().platform().shell();
    std::string command = shell.DefaultClientCommand(kind);
    if (command.empty()) return;
    // There is no Program Files directory to put in here.
    const std::string program_files;
    ProgramLaunch launch = SplitClientCommand(
        command, kind == platform::DefaultClient::Contacts ? nullptr : &program_files);
    if (launch.file.empty()) return;
    // The parameters are split into separate arguments, and the working directory is empty.
    shell.Open(launch.file, SplitCommandLine(launch.parameters), "");
    started = true;
  });
  return started;
}

// These five commands ignore whether the client started.
void TBMainDialog::ShowAddressBook() { StartDefaultClient(platform::DefaultClient::Contacts); }
void TBMainDialog::ShowCalendar() { StartDefaultClient(platform::DefaultClient::Calendar); }
void TBMainDialog::ShowInternetCall() { StartDefaultClient(platform::DefaultClient::InternetCall); }
void TBMainDialog::ShowMailClient() { StartDefaultClient(platform::DefaultClient::Mail); }
void TBMainDialog::ShowNewsClient() { StartDefaultClient(platform::DefaultClient::News); }

}  // namespace kib
