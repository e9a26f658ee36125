// Labels, edit boxes and the address combo box on a skinned window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "qt/qt_edit.h"
#include "qt/qt_sound_output.h"
#include "qt/qt_label.h"
#include "qt/qt_window.h"
#include "qt_test_support.h"

namespace kib::qt {
namespace {

void PressEnter(QWidget* target) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(target, &press);
}

TEST(QtLabel, ShowsPlainTextWithTheGivenLook) {
  KIB_REQUIRE_DISPLAY();
  QtWindow window;
  window.SetBounds({0, 0, 300, 100});
  window.SetVisible(true);
  QtLabel label(window.widget());
  label.SetBounds({10, 20, 200, 30});
  label.SetText("<b>Title</b> & more");
  label.SetFont({"DejaVu Sans", 12, true, false, true, false, 0x0000FFu});
  label.SetAlignment(platform::TextAlign::Right);
  label.SetBackground(0x00FF0000u, false);

  QLabel* widget = label.widget();
  EXPECT_EQ(label.text(), "<b>Title</b> & more");
  EXPECT_EQ(widget->textFormat(), Qt::PlainText);  // titles of pages are never markup
  EXPECT_EQ(label.bounds(), (Rect{10, 20, 200, 30}));
  EXPECT_EQ(widget->font().pointSize(), 12);
  EXPECT_TRUE(widget->font().bold());
  EXPECT_TRUE(widget->font().underline());
  EXPECT_EQ(widget->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(widget->palette().color(QPalette::Window), QColor(0, 0, 255));
  EXPECT_TRUE(widget->autoFillBackground());
  EXPECT_TRUE(widget->alignment() & Qt::AlignRight);
  label.SetBackground(0, true);
  EXPECT_FALSE(widget->autoFillBackground());
  label.SetVisible(false);
  EXPECT_FALSE(label.visible());
  EXPECT_FALSE(widget->isVisible());
}

TEST(QtEdit, EditBoxReportsChangesEnterAndFocusLoss) {
  KIB_REQUIRE_DISPLAY();
  QtWindow window;
  window.SetBounds({0, 0, 300, 100});
  QtEdit edit(window.widget(), platform::EditKind::Simple);
  int changes = 0, enters = 0;
  edit.on_changed = [&] { ++changes; };
  edit.on_enter = [&] { ++enters; };
  edit.SetBounds({5, 5, 150, 22});
  edit.SetText("hello");
  EXPECT_EQ(edit.text(), "hello");
  EXPECT_EQ(changes, 1);
  // Set while the window is hidden (as a project loads): on the box when it shows.
  edit.SetColors(0x00FFFFFFu, 0x00000080u);
  edit.SetBorder(false);
  window.SetVisible(true);
  ASSERT_TRUE(test::WaitFor([&] { return edit.line_edit()->isVisible(); }));
  EXPECT_EQ(edit.line_edit()->palette().color(QPalette::Base), QColor(255, 255, 255));
  EXPECT_EQ(edit.line_edit()->palette().color(QPalette::Text), QColor(0x80, 0, 0));
  EXPECT_FALSE(edit.line_edit()->hasFrame());
  // On the screen: at once.
  edit.SetBorder(true);
  EXPECT_TRUE(edit.line_edit()->hasFrame());
  edit.SetColors(0x00000000u, 0x00FFFFFFu);
  EXPECT_EQ(edit.line_edit()->palette().color(QPalette::Text), QColor(255, 255, 255));
  PressEnter(edit.line_edit());
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(edit.text(), "hello");
}

TEST(QtEdit, AddressBoxRecordsAddressesNewestFirst) {
  KIB_REQUIRE_DISPLAY();
  QtWindow window;
  window.SetBounds({0, 0, 300, 100});
  window.SetVisible(true);
  QtEdit box(window.widget(), platform::EditKind::Address);
  ASSERT_TRUE(test::WaitFor([&] { return box.combo()->isVisible(); }));
  int enters = 0;
  std::string entered;
  box.on_enter = [&] {
    ++enters;
    entered = box.text();
  };
  box.SetText("http://a.example/");
  box.SetText("http://b.example/");
  box.SetText("http://a.example/");  // again: moves to the top, no double
  QComboBox* combo = box.combo();
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0).toStdString(), "http://a.example/");
  EXPECT_EQ(combo->itemText(1).toStdString(), "http://b.example/");
  EXPECT_EQ(box.text(), "http://a.example/");

  box.line_edit()->setText("typed.example");
  PressEnter(box.combo());  // the combo box has the keyboard, not its editor
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(entered, "typed.example");
  EXPECT_EQ(combo->itemText(0).toStdString(), "typed.example");

  // With the keyboard focus in the box, keys reach the combo box first (its
  // editor's focus proxy), which hands them to the editor past its filters.
  box.line_edit()->setText("focused.example");
  PressEnter(combo);
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(entered, "focused.example");

  // Choosing from the list enters that address.
  emit combo->activated(3);
  EXPECT_EQ(enters, 3);
  EXPECT_EQ(entered, "http://b.example/");

  for (int i = 0; i < QtEdit::kHistoryLimit + 5; ++i) box.SetText("http://" + std::to_string(i) + ".example/");
  EXPECT_EQ(combo->count(), QtEdit::kHistoryLimit);

  box.SetBorder(false);
  EXPECT_FALSE(combo->hasFrame());
  EXPECT_TRUE(combo->styleSheet().contains("drop-down"));
}

// A mono 8-bit wave of `ms` milliseconds of silence.
QByteArray SilentWave(int ms) {
  const quint32 rate = 8000, samples = rate * static_cast<quint32>(ms) / 1000;
  QByteArray wave;
  const auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) wave.append(char((v >> (8 * i)) & 0xFF)); };
  const auto u16 = [&](quint16 v) { wave.append(char(v & 0xFF)).append(char(v >> 8)); };
  wave.append("RIFF");
  u32(36 + samples);
  wave.append("WAVEfmt ");
  u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1), u16(8);
  wave.append("data");
  u32(samples);
  wave.append(QByteArray(static_cast<qsizetype>(samples), char(0x80)));
  return wave;
}

TEST(QtSoundOutput, SyncPlayEndsAndOnlyWavesAreAccepted) {
  KIB_REQUIRE_DISPLAY();
  QTemporaryDir dir;
  const QString wav = dir.filePath("short.wav");
  QFile file(wav);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(SilentWave(300));
  file.close();
  const QString text = dir.filePath("text.wav");
  QFile other(text);
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("not a wave at all");
  other.close();

  QtSoundOutput sound;
  QElapsedTimer clock;
  clock.start();
  // With a device it plays to its end; without one nothing plays and nothing fails.
  EXPECT_TRUE(sound.Play(wav.toStdString(), platform::PlayMode::Sync));
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_FALSE(sound.Play(text.toStdString(), platform::PlayMode::Async));
  EXPECT_FALSE(sound.Play(dir.filePath("missing.wav").toStdString(), platform::PlayMode::Sync));
  EXPECT_TRUE(sound.Play(wav.toStdString(), platform::PlayMode::Async));
  sound.Stop();
}

}  // namespace
}  // namespace kib::qt
