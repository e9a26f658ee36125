#pragma once
// A web view in a shown window, with every before-navigate recorded.

#include <gtest/gtest.h>

#include <QWebEngineView>
#include <QWidget>
#include <string>
#include <vector>

#include "qt/qt_web_page.h"
#include "qt/qt_web_view.h"
#include "qt_test_support.h"

namespace kib::qt::test {

struct Navigation {
  std::string url;
  std::string frame;
};

class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "no display (scripts/test runs these under Xvfb)";
    host_ = std::make_unique<QWidget>();
    // Away from where the pointer tests click (they may run at the same time).
    host_->setGeometry(900, 450, 640, 480);
    view_ = std::make_unique<QtWebView>(host_.get());
    view_->SetBounds({0, 0, 640, 480});
    view_->on_before_navigate = [this](const std::string& url, const std::string& frame, bool& cancel) {
      navigations_.push_back({url, frame});
      if (cancel_if_ && cancel_if_(url)) cancel = true;
    };
    view_->on_document_complete = [this] { ++completes_; };
    view_->on_title_change = [this](const std::string& title) { title_ = title; };
    host_->show();
  }
  void TearDown() override {
    view_.reset();
    host_.reset();
  }

  // Navigates and waits until the page with this title is shown.
  bool LoadAndWaitForTitle(const std::string& address, const std::string& title) {
    view_->Navigate(address);
    return WaitForTitle(title);
  }
  bool WaitForTitle(const std::string& title, int ms = 20000) {
    return WaitFor([&] { return title_ == title; }, ms);
  }
  std::string RunScript(const QString& source) {
    std::string result;
    bool done = false;
    view_->page()->runJavaScript(source, [&](const QVariant& v) {
      result = v.toString().toStdString();
      done = true;
    });
    WaitFor([&] { return done; });
    return result;
  }

  PageDir pages_;
  std::unique_ptr<QWidget> host_;
  std::unique_ptr<QtWebView> view_;
  std::vector<Navigation> navigations_;
  std::function<bool(const std::string&)> cancel_if_;
  int completes_ = 0;
  std::string title_;
};

}  // namespace kib::qt::test
