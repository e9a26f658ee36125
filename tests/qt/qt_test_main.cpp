// Test main of the Qt platform's tests: one application object for the whole
// run (the web engine can't start twice in a process), created only when
// tests run, not when they are listed.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "qt/qt_platform.h"
#include "qt_test_support.h"

namespace {

int app_argc = 1;
char app_name[] = "kib_qt_test";
char* app_argv[] = {app_name, nullptr};

class QtEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!kib::qt::test::HasDisplay()) return;
    kib::qt::PrepareWebEngineEnvironment(std::getenv("KIB_VERBOSE") != nullptr);
    app_ = std::make_unique<QApplication>(app_argc, app_argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new QtEnvironment);
  return RUN_ALL_TESTS();
}
