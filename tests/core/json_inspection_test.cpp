// The JSON inspector's core: the path of a byte of a document (through the line index), the
// structural comparison, and the redaction of personal fields.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "utilities/json_compare.h"
#include "utilities/json_lines.h"
#include "utilities/json_path.h"
#include "utilities/json_redact.h"

namespace {

// Runs the whole chain for one offset: scan the text, find the line that owns the byte, collect
// the steps down to that line and print them. An offset without a line gives "(none)", which no
// expected path equals, since those start with "$".
std::string pathAt(const std::string& text, std::uint64_t offset) {
  jsonlines::LineIndex index(text);
  index.scan();
  const auto line = index.lineAtOffset(offset);
  if (!line) return "(none)";
  std::vector<jsonpath::Segment> segments;
  for (const auto& step : index.pathOf(*line)) segments.push_back({step.isIndex, step.key, step.index});
  return jsonpath::pathText(segments);
}

// One row of the path table. The needle is searched from the start and its first occurrence
// counts, so it has to be chosen with earlier matches in mind.
struct PathCase {
  const char* name;
  std::string text;
  std::string needle;  // the offset is where this text starts, plus `delta`
  int delta;
  std::string expected;
};

TEST(JsonPath, OffsetsGiveThePathOfTheValueThere) {
  const std::string detail =
      R"({"detail":{"locations":[{"phones":[]},{"phones":[]},{"phones":[{"number":"562-555-0100"}]}]}})";
  // In [[1,2],[3,[4,5]]] the first "]]" starts at the bracket closing [4,5], hence $[1][1]. In
  // {"a":[1,2]} the needle "]}" plus 1 lands on the outer brace, hence "$". Blanks ahead of a
  // member still belong to the line before it, so the spaces before "b" answer $.a.
  const std::vector<PathCase> cases = {
      {"first byte", R"({"a":1})", "{", 0, "$"},
      {"last byte", R"({"a":[1,2]})", "]}", 1, "$"},
      {"member name", R"({"a":1,"b":2})", "\"b\"", 1, "$.b"},
      {"inside a string", R"({"a":"hello, world","b":2})", "world", 2, "$.a"},
      {"nested arrays", R"([[1,2],[3,[4,5]]])", "5", 0, "$[1][1][1]"},
      {"closing bracket of an inner array", R"([[1,2],[3,[4,5]]])", "]]", 0, "$[1][1]"},
      {"deep member", detail, "562", 0, "$.detail.locations[2].phones[0].number"},
      {"quoted key", R"({"first name":"Maria"})", "Maria", 0, R"($["first name"])"},
      {"key starting with a digit", R"({"2x":{"y":true}})", "true", 0, R"($["2x"].y)"},
      {"key with a quote", R"({"a\"b":null})", "null", 0, R"($["a\"b"])"},
      {"unicode key", R"({"größe":{"ñ":[0,1]}})", "1]", 0, R"($["größe"]["ñ"][1])"},
      {"empty containers", R"({"a":{},"b":[]})", "[]", 0, "$.b"},
      {"blank between tokens", "{\n  \"a\" : 1,\n  \"b\" : 2\n}", "  \"b\"", 0, "$.a"},
  };
  for (const PathCase& c : cases) {
    const auto at = c.text.find(c.needle);
    // A needle that is not found would turn npos plus delta into a meaningless offset, so the test
    // stops here instead.
    ASSERT_NE(at, std::string::npos) << c.name;
    EXPECT_EQ(pathAt(c.text, at + static_cast<std::uint64_t>(c.delta)), c.expected) << c.name;
  }
}

// An array whose elements are one line each, until line `badLine` holds no value.
std::string invalidAtLine(std::uint64_t badLine) {
  std::string text = "[\n";
  for (std::uint64_t line = 1; line < badLine; ++line) text += std::to_string(line) + ",\n";
  return text + "oops\n]";
}

TEST(JsonPath, AScanThatFailsAnswersOnlyValidatedLines) {
  // Lines whose number is a multiple of the checkpoint stride (and of a publishing batch)
  // once kept their checkpoint before the line was validated.
  const std::uint64_t stride = jsonlines::LineIndex::kCheckpointStride;
  // The bad line falls just before, on and just after a checkpoint, then on later multiples of the
  // stride, so an error at either side of a boundary shows up.
  for (std::uint64_t badLine : {stride - 1, stride, stride + 1, 2 * stride, 4096 * stride}) {
    const std::string text = invalidAtLine(badLine);
    jsonlines::LineIndex index(text);
    index.scan();
    ASSERT_TRUE(index.error()) << badLine;
    // The count covers the opening bracket and the badLine - 1 good elements; the line that failed
    // is not included.
    ASSERT_EQ(index.lineCount(), badLine);
    // This offset lies inside the invalid word itself. The index must answer with the last
    // validated line rather than with none or with the line that failed.
    const std::uint64_t inBadLine = text.rfind("oops") + 1;
    const auto line = index.lineAtOffset(inBadLine);
    ASSERT_TRUE(line) << badLine;
    EXPECT_EQ(*line, badLine - 1) << badLine;
    std::vector<jsonpath::Segment> segments;
    for (const auto& step : index.pathOf(*line)) segments.push_back({step.isIndex, step.key, step.index});
    EXPECT_EQ(jsonpath::pathText(segments), "$[" + std::to_string(badLine - 2) + "]") << badLine;
  }
}

// The path of every line, in the order the view shows lines.
void expectedPaths(const Json& value, std::vector<jsonpath::Segment>& at,
                   std::vector<std::string>& out) {
  // Writes a node's path before those of its children, and a filled container's path again after
  // them. For [1,[2]] the output is $, $[0], $[1], $[1][0], $[1], $.
  out.push_back(jsonpath::pathText(at));
  // Scalars and empty containers take a single line, so they return before the closing entry is
  // added.
  if (value.empty() || !(value.is_object() || value.is_array())) return;
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      // The vector is shared by the whole recursion. Each push needs its pop after the child
      // returns, or later siblings would inherit a wrong prefix.
      at.push_back({false, it.key(), 0});
      expectedPaths(it.value(), at, out);
      at.pop_back();
    }
  } else {
    for (std::size_t i = 0; i < value.size(); ++i) {
      at.push_back({true, "", i});
      expectedPaths(value[i], at, out);
      at.pop_back();
    }
  }
  out.push_back(jsonpath::pathText(at));  // the closing bracket
}

Json randomValue(std::mt19937& random, int depth) {
  // Below depth 3 only the three scalar kinds remain, which ends the recursion. Above that,
  // objects hold two of the six kinds and arrays one.
  const int kind = depth > 3 ? static_cast<int>(random() % 3) : static_cast<int>(random() % 6);
  switch (kind) {
    case 0: return static_cast<int>(random() % 1000);
    // The comma, brackets and quote sit inside the string, so a scanner that loses track of
    // strings would split the line or close a container here.
    case 1: return std::string("s") + std::to_string(random() % 97) + " ,]}\"";
    case 2: return nullptr;
    case 3:
    case 4: {
      Json object = Json::object();
      // Zero members are possible here, as are zero elements below, so the document can also hold
      // empty containers, which take one line.
      const int members = static_cast<int>(random() % 7);
      // Even members get plain names such as k0, odd ones names with a blank such as "key 1", so
      // both the dotted and the quoted path forms occur.
      for (int i = 0; i < members; ++i)
        object[std::string(i % 2 ? "key " : "k") + std::to_string(i)] = randomValue(random, depth + 1);
      return object;
    }
    default: {
      Json array = Json::array();
      const int elements = static_cast<int>(random() % 9);
      for (int i = 0; i < elements; ++i) array.push_back(randomValue(random, depth + 1));
      return array;
    }
  }
}

TEST(JsonPath, EveryLineOfALargeDocumentMatchesAWalkOfItsTree) {
  // The fixed seed gives the same number sequence on each run, so a failing line can be
  // reproduced.
  std::mt19937 random(26);
  Json document = Json::array();
  for (int i = 0; i < 150; ++i) document.push_back(randomValue(random, 1));
  std::vector<std::string> expected;
  std::vector<jsonpath::Segment> at;
  expectedPaths(document, at, expected);
  // Several path snapshots, each line checked.
  ASSERT_GT(expected.size(), 4 * jsonlines::LineIndex::kPathStride);
  // Together with the lower bound this pins the size of the random document: changing the seed or
  // the generator may break either check without any fault in the index.
  ASSERT_LT(expected.size(), 40 * jsonlines::LineIndex::kPathStride);
  // An indent of -1 writes everything on one text line, 2 spreads it out. Both must match the same
  // expected list, because index lines follow the JSON structure and not the line breaks in the
  // text.
  for (int indent : {-1, 2}) {
    const std::string text = document.dump(indent);
    jsonlines::LineIndex index(text);
    // Scanned in slices, as the viewer's worker does.
    while (!index.scan(100)) {
    }
    // Equal sizes are required before the loop, which uses the line number as an index into the
    // expected paths.
    ASSERT_EQ(index.lineCount(), expected.size());
    for (std::uint64_t line = 0; line < index.lineCount(); ++line) {
      std::vector<jsonpath::Segment> segments;
      for (const auto& step : index.pathOf(line)) segments.push_back({step.isIndex, step.key, step.index});
      ASSERT_EQ(jsonpath::pathText(segments), expected[line]) << "line " << line;
    }
  }
}

TEST(JsonPath, StepsNameTheLineOfEachNodeAndContainersEndAtTheirCloser) {
  const std::string text = R"({"a":{"b":[10,{"c":true}]},"d":1})";
  jsonlines::LineIndex index(text);
  index.scan();
  // Lines: 0 {, 1 "a":{, 2 "b":[, 3 10, 4 {, 5 "c":true, 6 }, 7 ], 8 }, 9 "d":1, 10 }
  const auto steps = index.pathOf(5);
  // One step for each level below the root: a, b, array index 1 and c. The root has no step of its
  // own.
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].line, 1u);
  EXPECT_EQ(steps[1].line, 2u);
  EXPECT_EQ(steps[2].line, 4u);
  EXPECT_EQ(steps[3].line, 5u);
  EXPECT_EQ(index.lastLineOf(1), 8u);
  EXPECT_EQ(index.lastLineOf(4), 6u);
  EXPECT_EQ(index.lastLineOf(3), 3u);
  EXPECT_EQ(index.lastLineOf(0), 10u);
}

TEST(JsonPath, PointersBecomePaths) {
  // The pointer token "0" is an index within the array "a" but a member name at the root. Only the
  // document can tell which, so segmentsOf needs it as well as the pointer.
  const Json document = Json::parse(R"({"a":[{"first name":1}],"0":{"1":2}})");
  EXPECT_EQ(jsonpath::pathText(jsonpath::segmentsOf(document, Json::json_pointer("/a/0/first name"))),
            R"($.a[0]["first name"])");
  EXPECT_EQ(jsonpath::pathText(jsonpath::segmentsOf(document, Json::json_pointer("/0/1"))),
            R"($["0"]["1"])");
}

// One comparison: two JSON texts and the changes they must give, in order. An empty list means
// that the documents count as equal.
struct CompareCase {
  const char* name;
  const char* before;
  const char* after;
  std::vector<std::string> expected;  // "kind pointer"
};

TEST(JsonCompare, ChangesFollowTheStructure) {
  // An added element is named by its index in the new array, a removed one by its index in the
  // old: taking 3 out of [1,2,3,4] gives /2, with no change reported for the 4 that moves up.
  // Member order does not count, but the number type does, so 2 against 2.0 is a change. A change
  // of container type is reported once, at the container.
  const std::vector<CompareCase> cases = {
      {"reordered keys", R"({"a":1,"b":{"x":[1,2],"y":null}})", R"({"b":{"y":null,"x":[1,2]},"a":1})", {}},
      {"changed scalar", R"({"a":1,"b":"x"})", R"({"a":1,"b":"y"})", {"changed /b"}},
      {"element added in the middle", R"({"l":[{"id":1},{"id":2},{"id":3}]})",
       R"({"l":[{"id":1},{"id":9},{"id":2},{"id":3}]})", {"added /l/1"}},
      {"element removed in the middle", R"([1,2,3,4])", R"([1,2,4])", {"removed /2"}},
      {"changed element", R"([1,{"s":"a","t":0},3])", R"([1,{"s":"b","t":0},3])", {"changed /1/s"}},
      {"type change", R"({"a":{"b":1}})", R"({"a":[1]})", {"changed /a"}},
      {"integer against real", R"({"a":2})", R"({"a":2.0})", {"changed /a"}},
      {"member added and removed", R"({"a":1,"b":2})", R"({"a":1,"c":3})", {"added /c", "removed /b"}},
      {"equal", R"({"a":[1,[2,{"b":null}]]})", R"({"a":[1,[2,{"b":null}]]})", {}},
  };
  for (const CompareCase& c : cases) {
    std::vector<std::string> got;
    for (const auto& change : jsoncompare::compare(Json::parse(c.before), Json::parse(c.after)))
      got.push_back(jsoncompare::kindText(change.kind) + " " + change.pointer.to_string());
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(JsonCompare, ChangesCarryBothValues) {
  // Inserting 5 between 1 and 2 must give one addition, not a change of the second element plus an
  // addition at the end. Its before side is null because the old array has no counterpart.
  const auto changes = jsoncompare::compare(Json::parse(R"({"a":[1,2]})"), Json::parse(R"({"a":[1,5,2]})"));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].before.is_null());
  EXPECT_EQ(changes[0].after, Json(5));
  const auto changed = jsoncompare::compare(Json::parse(R"({"a":"x"})"), Json::parse(R"({"a":"y"})"));
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].before, Json("x"));
  EXPECT_EQ(changed[0].after, Json("y"));
}

TEST(JsonRedact, TableNamesKnownRecordKindsAndMarkers) {
  // The two tables are linked only by the record name. A field whose record has no place would
  // fail here, with record and path in the message.
  for (const auto& field : jsonredact::kPersonalFields) {
    bool placed = false;
    for (const auto& place : jsonredact::kRecordPlaces) placed = placed || place.record == field.record;
    EXPECT_TRUE(placed) << field.record << " " << field.path;
  }
  EXPECT_EQ(jsonredact::markerText(jsonredact::Marker::email), "[e-mail]");
  EXPECT_EQ(jsonredact::markerText(jsonredact::Marker::dateOfBirth), "[date of birth]");
}

TEST(JsonRedact, RecordsAreRecognisedOnlyWhereTheyBelong) {
  // A directory record with a "name" and contact data is not a patient.
  const Json doctor = Json::parse(
      R"({"provider_id":"P1","name":"Dr. Ann Lee","contact_info":{"phone_number":"562-555-0199"},
          "appointments":[{"x":1}]})");
  // The whole document must come back unchanged, including the phone number, since a name and
  // contact data alone do not make a record personal.
  EXPECT_EQ(jsonredact::redact(doctor), doctor);
  const Json patient = Json::parse(
      R"({"patient_id":"X1","name":{"whole_name":"A B","first_name":"A"},"dob":"1970-01-02",
          "phone_numbers":[{"id":"PH1","phone_number":"555","phone_type":"Home"}],"gender":"Female"})");
  const Json redacted = jsonredact::redact(patient);
  EXPECT_EQ(redacted["patient_id"], "[identifier]");
  EXPECT_EQ(redacted["name"]["whole_name"], "[name]");
  EXPECT_EQ(redacted["dob"], "[date of birth]");
  EXPECT_EQ(redacted["phone_numbers"][0]["phone_number"], "[phone]");
  EXPECT_EQ(redacted["phone_numbers"][0]["phone_type"], "Home");
  EXPECT_EQ(redacted["gender"], "Female");
  // Redacting a second time must change nothing: the markers now standing in patient_id and the
  // other fields neither stop the record from being handled nor get altered.
  EXPECT_EQ(jsonredact::redact(redacted), redacted);
}

}  // namespace
