#include "base/pending_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "base/file_request.h"
#include "base/local_address.h"
#include "base/project_path.h"
#include "support/temp_dir.h"

namespace kib {
namespace {

using namespace std::chrono_literals;

// Makes `pending` the process's files in progress for one test.
class CurrentPending {
 public:
  explicit CurrentPending(PendingFiles& pending) { PendingFiles::SetCurrent(&pending); }
  ~CurrentPending() { PendingFiles::SetCurrent(nullptr); }
};

TEST(PendingFiles, KnowsWhatIsStillToComeIgnoringCase) {
  const std::string dir = "/unpack/SKTemp1/";
  PendingFiles pending(dir);
  pending.Expect("Additional/Pages/Start.htm");
  pending.ExpectFolder("Additional/help");
  const struct {
    std::string path;
    bool pending;
  } cases[] = {
      {dir + "additional/pages/START.HTM", true},
      {dir + "Additional/Pages/../Pages/Start.htm", true},
      {"Additional/Pages/Start.htm", true},  // relative to the directory
      {dir + "Additional/help/deeper/a.htm", true},
      {dir + "Additional/helper.htm", false},
      {dir + "Additional/Pages", false},
      {dir + "Graphics/skin.bmp", false},
      {"/elsewhere/Additional/Pages/Start.htm", false},
      {dir + "../SKTemp1/Additional/Pages/Start.htm", true},
  };
  for (const auto& c : cases) EXPECT_EQ(pending.IsPending(c.path), c.pending) << c.path;

  pending.Written(dir + "ADDITIONAL/pages/start.htm");
  EXPECT_FALSE(pending.IsPending(dir + "Additional/Pages/Start.htm"));
  EXPECT_TRUE(pending.IsPending(dir + "Additional/help/a.htm"));
  EXPECT_FALSE(pending.Await(dir + "Additional/Pages/Start.htm", 10s));  // no wait for what is there
  pending.Finish();
  EXPECT_FALSE(pending.IsPending(dir + "Additional/help/a.htm"));
  EXPECT_TRUE(pending.error().empty());
}

// A late file, written by another thread while the program already runs:
// the project's look-ups and the engine's requests wait for it and find it,
// also where a listing of its directory was read before it came.
TEST(PendingFiles, LookUpsWaitForALateFileAndFindIt) {
  const struct {
    const char* what;
    std::function<bool(const std::string& dir)> finds;
  } lookups[] = {
      {"project name",
       [](const std::string& dir) { return ResolveProjectPath(dir, "additional\\PAGES\\late.htm").has_value(); }},
      {"listing read before",
       [](const std::string& dir) {
         const DirectoryListingScope scope;
         if (ResolveProjectPath(dir, "Additional\\Pages\\early.htm") == std::nullopt) return false;
         return ResolveProjectPath(dir, "Additional\\Pages\\Late.htm").has_value();
       }},
      {"local address",
       [](const std::string& dir) {
         return ResolveLocalAddress(dir, "Additional\\Pages\\LATE.htm") == dir + "Additional/Pages/late.htm";
       }},
      {"engine request",
       [](const std::string& dir) {
         const std::string path = dir + "Additional/Pages/late.htm";
         const FileRequestDecision decision =
             DecideFileRequest(dir, path, dir + "Additional/Pages/early.htm", FileRequestKind::Subresource);
         return decision.action == FileRequestAction::Allow && std::filesystem::exists(path);
       }},
  };
  for (const auto& lookup : lookups) {
    SCOPED_TRACE(lookup.what);
    testing::TempDir root;
    root.Write("Additional/Pages/early.htm", "early");
    const std::string dir = root.dir();
    PendingFiles pending(dir);
    pending.Expect("Additional/Pages/late.htm");
    const CurrentPending current(pending);
    std::thread writer([&] {
      std::this_thread::sleep_for(100ms);
      std::ofstream(dir + "Additional/Pages/late.htm") << "late";
      pending.Written(dir + "Additional/Pages/late.htm");
      pending.Finish();
    });
    EXPECT_TRUE(lookup.finds(dir));
    writer.join();
  }
}

// The writer holds back until the start has settled (Open) or somebody
// waits for one of its files; a finish ends its wait as well.
TEST(PendingFiles, TheWriterBeginsOnceOpenedOrWhenAFileIsWanted) {
  testing::TempDir root;
  {
    PendingFiles pending(root.dir());
    pending.Expect("Additional/late.htm");
    EXPECT_FALSE(pending.AwaitOpen(20ms));
    pending.Open();
    EXPECT_TRUE(pending.AwaitOpen(0ms));
  }
  {
    PendingFiles pending(root.dir());
    pending.Expect("Additional/late.htm");
    std::thread writer([&] {
      if (!pending.AwaitOpen(10s)) return;  // the look-up below opens it
      std::ofstream(root.dir() + "Additional/late.htm") << "late";
      pending.Written("Additional/late.htm");
    });
    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(pending.Await(root.dir() + "Additional/late.htm", 10s));
    EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
    EXPECT_FALSE(pending.IsPending(root.dir() + "Additional/late.htm"));
    writer.join();
  }
  {
    PendingFiles pending(root.dir());
    std::thread finisher([&] { pending.Finish("Unpacking stopped"); });
    EXPECT_FALSE(pending.AwaitOpen(10s));
    finisher.join();
  }
}

TEST(PendingFiles, AFailedUnpackWakesEveryWaiterAndSaysWhy) {
  testing::TempDir root;
  PendingFiles pending(root.dir());
  pending.Expect("Additional/big.bin");
  pending.Expect("Additional/other.bin");
  const CurrentPending current(pending);
  // A bounded wait ends even when nothing comes.
  EXPECT_TRUE(pending.Await(root.dir() + "Additional/other.bin", 1ms));
  std::thread writer([&] {
    std::this_thread::sleep_for(50ms);
    pending.Finish("No space left on the device for Additional.x");
  });
  // Missing after all: the look-up goes on and finds nothing.
  EXPECT_FALSE(ResolveProjectPath(root.dir(), "Additional\\big.bin").has_value());
  writer.join();
  EXPECT_TRUE(pending.finished());
  EXPECT_EQ(pending.error(), "No space left on the device for Additional.x");
  EXPECT_FALSE(AwaitPendingFile(root.dir() + "Additional/big.bin"));
}

}  // namespace
}  // namespace kib
