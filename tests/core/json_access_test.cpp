/*
 * Checks the typed readers that take values out of a JSON record, all against one shared constant
 * record. Optional readers treat an absent key and a null alike, required readers reject both, and
 * a value of the wrong type is a JsonFormatError in either family. The last test covers the
 * writing of numbers as short text.
 */
#include <gtest/gtest.h>

#include "utilities/json_access.h"

namespace {

// The "huge" value is 2^64 - 1: it fits an unsigned 64-bit integer but not a signed one, so optInt
// must refuse it rather than wrap around.
const Json kRecord = Json::parse(R"({
  "text": "a", "nullText": null, "count": 3, "real": 2.5, "wholeReal": 2, "flag": true,
  "list": ["b", "a"], "badList": ["a", 1], "object": {"x": 1}, "huge": 18446744073709551615
})");

TEST(JsonAccess, OptionalValuesGiveNoneForAbsentAndNull) {
  EXPECT_EQ(jsonx::optString(kRecord, "text"), "a");
  EXPECT_FALSE(jsonx::optString(kRecord, "nullText"));
  EXPECT_FALSE(jsonx::optString(kRecord, "absent"));
  EXPECT_EQ(jsonx::optInt(kRecord, "count"), 3);
  EXPECT_EQ(jsonx::optReal(kRecord, "real"), 2.5);
  EXPECT_EQ(jsonx::optReal(kRecord, "wholeReal"), 2.0);  // reals accept integers
  EXPECT_EQ(jsonx::optBool(kRecord, "flag"), true);
  // The list keeps the document's order and is not sorted.
  EXPECT_EQ(jsonx::stringList(kRecord, "list"), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(jsonx::stringList(kRecord, "absent").empty());
  EXPECT_NE(jsonx::optObject(kRecord, "object"), nullptr);
  EXPECT_EQ(jsonx::optObject(kRecord, "absent"), nullptr);
}

TEST(JsonAccess, WrongTypesAndMissingRequiredKeysAreFormatErrors) {
  EXPECT_THROW(jsonx::optString(kRecord, "count"), JsonFormatError);
  EXPECT_THROW(jsonx::optInt(kRecord, "real"), JsonFormatError);  // no silent truncation
  EXPECT_THROW(jsonx::optInt(kRecord, "huge"), JsonFormatError);
  EXPECT_THROW(jsonx::optBool(kRecord, "text"), JsonFormatError);
  // One element of the wrong type rejects the whole list.
  EXPECT_THROW(jsonx::stringList(kRecord, "badList"), JsonFormatError);
  EXPECT_THROW(jsonx::stringList(kRecord, "text"), JsonFormatError);
  EXPECT_THROW(jsonx::optObject(kRecord, "list"), JsonFormatError);
  EXPECT_THROW(jsonx::reqString(kRecord, "nullText"), JsonFormatError);
  EXPECT_THROW(jsonx::reqString(kRecord, "absent"), JsonFormatError);
  // The record itself must be an object; an array is a format error and not a record without keys.
  EXPECT_THROW(jsonx::optString(Json::array(), "text"), JsonFormatError);
  // EXPECT_THROW would check only the type, so the exception is caught here to compare its message
  // too.
  try {
    jsonx::reqInt(kRecord, "text");
    FAIL() << "no error";
  } catch (const JsonFormatError& e) {
    EXPECT_STREQ(e.what(), "Invalid value for \"text\": expected integer, got string");
  }
}

TEST(JsonAccess, ShortestNumberReadsBackTheSameDouble) {
  EXPECT_EQ(jsonx::shortestNumber(-118.18131), "-118.18131");
  EXPECT_EQ(jsonx::shortestNumber(33.78091), "33.78091");
  EXPECT_EQ(jsonx::shortestNumber(25), "25");
  // The sum differs from 0.3 in its last bits, so 17 digits are needed to read the same double
  // back.
  EXPECT_EQ(jsonx::shortestNumber(0.1 + 0.2), "0.30000000000000004");
}

}  // namespace
