/*
 * Checks JsonWriter against exact output: chained calls must put commas only between members and
 * escape quotes, backslashes, tabs, newlines and control bytes. Quote must re-encode a byte that
 * is not valid UTF-8 as a two-byte UTF-8 sequence.
 */
#include "engine/json_writer.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

TEST(JsonWriter, PlacesCommasAndEscapes) {
  JsonWriter json;
  json.BeginObject();
  json.Key("a").BeginArray().Int(1).String("x").Bool(false).Null().EndArray();
  json.Key("b").BeginObject().EndObject();
  json.Key("q\"").String("tab\there\nline \\ \x01 \xC3\xA4");
  json.EndObject();
  EXPECT_EQ(json.str(),
            "{\"a\":[1,\"x\",false,null],\"b\":{},\"q\\\"\":\"tab\\there\\nline \\\\ \\u0001 \xC3\xA4\"}");
}

TEST(JsonWriter, OutputIsUtf8EvenForBytesThatAreNot) {
  EXPECT_EQ(JsonWriter::Quote("\xE4" "b"), "\"\xC3\xA4" "b\"");
}

}  // namespace
}  // namespace kib
