/*
 * Checks typed reads of JSON members and the bounds that parseBounded puts on a text. The access
 * tests share one constant record and tell three outcomes apart: a value, none for an absent or
 * null member, and JsonFormatError for a wrong type or a missing required key. The bounds tests
 * measure nesting on raw text, then feed parseBounded texts on both sides of its limits.
 */
#include <gtest/gtest.h>

#include "utilities/json_access.h"
#include "utilities/json_bounds.h"

namespace {

// The value of "huge" is 2^64 - 1: it parses as an unsigned integer but exceeds a signed 64-bit
// one, so it tests range, not type.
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
  EXPECT_THROW(jsonx::stringList(kRecord, "badList"), JsonFormatError);
  EXPECT_THROW(jsonx::stringList(kRecord, "text"), JsonFormatError);
  EXPECT_THROW(jsonx::optObject(kRecord, "list"), JsonFormatError);
  EXPECT_THROW(jsonx::reqString(kRecord, "nullText"), JsonFormatError);
  EXPECT_THROW(jsonx::reqString(kRecord, "absent"), JsonFormatError);
  EXPECT_THROW(jsonx::optString(Json::array(), "text"), JsonFormatError);
  // EXPECT_THROW sees only the type of an exception, so the message is checked through a catch. It
  // must name the key, the expected type and the type found.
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
  // In binary floating point this sum is not the double nearest 0.3, so a shorter "0.3" would read
  // back as another value.
  EXPECT_EQ(jsonx::shortestNumber(0.1 + 0.2), "0.30000000000000004");
}

}  // namespace

namespace {

// The result is the deepest level reached, not the number of brackets. For [[1],[2,[3]]] the level
// runs 1, 2, 1, 2, 3 and back to 0, which gives 3.
TEST(JsonBounds, NestingDepthCountsBracketsOutsideStrings) {
  const struct {
    const char* text;
    std::size_t depth;
  } cases[] = {
      {R"(1)", 0},
      {R"({"a":1})", 1},
      {R"([[1],[2,[3]]])", 3},
      {R"({"a":"[[[{{{"})", 1},             // brackets inside a string
      {R"({"a":"say \"[[\" ok","b":[1]})", 2},  // escaped quotes keep the string open
      {R"({"a":"ends in a backslash\\","b":[[1]]})", 3},  // an escaped backslash does not
      {R"([[["unterminated)", 3},
      {R"(]]][)", 1},  // stray closers never go below zero
  };
  for (const auto& c : cases) EXPECT_EQ(jsonx::nestingDepth(c.text), c.depth) << c.text;
}

TEST(JsonBounds, TextsOverABoundAreRefusedWithTheirSentence) {
  // Exactly kMaxNestingDepth levels must still parse; the first refused text wraps this one in a
  // single further pair.
  const std::string deepest = std::string(jsonx::kMaxNestingDepth, '[') +
                              std::string(jsonx::kMaxNestingDepth, ']');
  EXPECT_TRUE(jsonx::parseBounded(deepest).is_array());
  const struct {
    std::string text;
    // The 1 << 20 bytes exceed even the 400000-byte text, so only depth can refuse those rows. The
    // last text is 18 bytes long: refused at 17, accepted at 18.
    std::size_t maxBytes;
    const char* sentence;
  } refused[] = {
      {"[" + deepest + "]", 1 << 20, jsonx::kTooDeepText},
      // Far deeper than a recursive copy or destruction of the value could take.
      {std::string(200000, '[') + std::string(200000, ']'), 1 << 20, jsonx::kTooDeepText},
      {R"({"a":"0123456789"})", 17, jsonx::kTooLargeText},
  };
  for (const auto& c : refused) {
    try {
      jsonx::parseBounded(c.text, c.maxBytes);
      ADD_FAILURE() << "accepted " << c.text.substr(0, 40);
    } catch (const jsonx::JsonLimitError& e) {
      EXPECT_STREQ(e.what(), c.sentence);
    }
  }
  EXPECT_EQ(jsonx::parseBounded(R"({"a":"0123456789"})", 18)["a"], "0123456789");
  // Not JSON is a format error, not a bound.
  EXPECT_THROW(
      {
        try {
          jsonx::parseBounded("{\"a\":", 100);
        } catch (const jsonx::JsonLimitError&) {
          // Catching the limit error here keeps it from EXPECT_THROW, which therefore cannot be
          // satisfied by one.
          ADD_FAILURE() << "a bound named for invalid text";
        }
      },
      JsonFormatError);
}

}  // namespace
