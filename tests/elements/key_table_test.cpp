// The key tables: what the loader and the project check both read.

#include "elements/key_table.h"

#include <gtest/gtest.h>

#include <string>

namespace kib {
namespace {

const KeySpec* Find(std::string_view type, std::string_view key) {
  const std::vector<KeySpec>* keys = KeysOfBlock(type);
  if (keys == nullptr) return nullptr;
  for (const auto& spec : *keys) {
    if (spec.key == key) return &spec;
  }
  return nullptr;
}

TEST(KeyTable, IdentityAndPlaceApplyOnlyAtProjectLoad) {
  // A state's block names its element on the Name line; it must never rename
  // or re-parent it.
  for (const char* type : {"Panel", "Toolweb", "Button", "Label", "Edit"}) {
    const KeySpec* name = Find(type, "Name");
    ASSERT_NE(name, nullptr) << type;
    EXPECT_EQ(name->rule, KeyRule::FirstLoad) << type;
    if (const KeySpec* parent = Find(type, "Parent")) {
      EXPECT_EQ(parent->rule, KeyRule::FirstLoad) << type;
    }
  }
  EXPECT_EQ(Find("Button", "Top")->rule, KeyRule::Always);
}

TEST(KeyTable, KnowsEveryBlockWithFixedKeysAndNoOther) {
  for (const char* type : {"MainDialog", "Web", "Toolweb", "Panel", "Label", "Button", "Edit", "Action",
                           "HookAction"}) {
    EXPECT_NE(KeysOfBlock(type), nullptr) << type;
  }
  EXPECT_EQ(KeysOfBlock("GlobalVars"), nullptr);
  EXPECT_EQ(KeysOfBlock("button"), nullptr);
  // A hook's action takes the action's keys as well as its own.
  EXPECT_NE(Find("HookAction", "Target"), nullptr);
  EXPECT_NE(Find("HookAction", "Source"), nullptr);
}

struct Counter {
  int applied = 0;
};

TEST(KeyTable, AppliesExactKeysAndRefusesATableThatNamesAKeyTwice) {
  const KeyTable<Counter> table{{
      {{"Name", ValueKind::Text, KeyRule::FirstLoad}, [](Counter& c, const std::string&) { c.applied += 1; }},
      {{"Top", ValueKind::Integer}, [](Counter& c, const std::string& v) { c.applied += std::stoi(v); }},
  }};
  Counter counter;
  table.Apply(counter, "Top=10", LoadMode::State);
  table.Apply(counter, "top=100", LoadMode::Project);   // other case: ignored
  table.Apply(counter, "Top =100", LoadMode::Project);  // a blank is part of the key
  table.Apply(counter, "Name=x", LoadMode::State);      // first load only
  table.Apply(counter, "Name=x", LoadMode::Project);
  EXPECT_EQ(counter.applied, 11);

  using Rows = std::vector<KeyRow<Counter>>;
  const Rows rows = {{{"Top", ValueKind::Integer}, [](Counter&, const std::string&) {}}};
  EXPECT_THROW((KeyTable<Counter>{rows, rows}), std::logic_error);
}

}  // namespace
}  // namespace kib
