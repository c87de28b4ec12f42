/*
 * Checks how jsonlines turns JSON text into display lines, against three sources of truth: literal
 * tables, the recursive referenceLines below, and the JSON library's own dump. The random tests
 * build a tree, derive the expected lines from it, dump it to text and ask a LineIndex over that
 * text for the same lines. A LineIndex is scanned until scan returns true and then asked for its
 * error, depth or lines; the threaded test alone reads lines while the scan is still running.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "utilities/json_lines.h"

namespace {

using jsonlines::Line;
using jsonlines::LineKind;
using Json = nlohmann::ordered_json;

// A line as the colored view shows it: indent blanks, then key, value and comma.
std::pair<int, std::string> shown(const Line& line) {
  // Takes in neither kind nor elidedBytes, so the table tests built on this don't check them. A
  // line at level 2 with key c and value 1 becomes {8, "c" : 1}.
  std::string text;
  if (line.hasKey) text += "\"" + line.key + "\" : ";
  text += line.value;
  if (line.trailingComma) text += ",";
  return {static_cast<int>(line.level) * 4, text};
}

std::vector<std::pair<int, std::string>> shownLines(const std::string& json) {
  std::vector<std::pair<int, std::string>> out;
  for (const Line& line : jsonlines::renderLines(json)) out.push_back(shown(line));
  return out;
}

using Shown = std::vector<std::pair<int, std::string>>;

TEST(JsonLines, ExampleDocumentGivesTheExactLines) {
  // A container's comma belongs to its closing line: "b" opens without one and its "}," carries
  // it. The empty array "e" stays on a single line.
  const std::string json = R"({"a":"x","b":{"c":1},"d":[true,null],"e":[]})";
  const Shown expected = {
      {0, "{"},         {4, "\"a\" : \"x\","}, {4, "\"b\" : {"}, {8, "\"c\" : 1"},
      {4, "},"},        {4, "\"d\" : ["},      {8, "true,"},     {8, "null"},
      {4, "],"},        {4, "\"e\" : []"},     {0, "}"},
  };
  EXPECT_EQ(shownLines(json), expected);
  // Whitespace of the source changes nothing.
  EXPECT_EQ(shownLines(Json::parse(json).dump(3)), expected);
}

TEST(JsonLines, ShapesOfNestedAndEmptyContainers) {
  struct Case {
    const char* json;
    Shown lines;
  };
  // Empty containers collapse to one line at whatever level they occur, with their key and comma
  // on that line; non-empty ones take an opening and a closing line.
  const std::vector<Case> cases = {
      {"{}", {{0, "{}"}}},
      {"[]", {{0, "[]"}}},
      {"[{},1]", {{0, "["}, {4, "{},"}, {4, "1"}, {0, "]"}}},
      {"[[],[{}]]", {{0, "["}, {4, "[],"}, {4, "["}, {8, "{}"}, {4, "]"}, {0, "]"}}},
      {R"([{"k":{}},{"k":[]}])",
       {{0, "["}, {4, "{"}, {8, "\"k\" : {}"}, {4, "},"}, {4, "{"}, {8, "\"k\" : []"}, {4, "}"},
        {0, "]"}}},
      {R"({"o":{"p":[1,{"q":null}]},"z":false})",
       {{0, "{"}, {4, "\"o\" : {"}, {8, "\"p\" : ["}, {12, "1,"}, {12, "{"},
        {16, "\"q\" : null"}, {12, "}"}, {8, "]"}, {4, "},"}, {4, "\"z\" : false"}, {0, "}"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(shownLines(c.json), c.lines) << c.json;
}

TEST(JsonLines, StringsShowTheirCharactersUnescaped) {
  const auto lines = jsonlines::renderLines(
      R"({"say \"hi\"":"line one\nline \"two\"\t\\ \/ \u00e9 \ud83d\ude00 \udc00"})");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].key, "say \"hi\"");
  EXPECT_EQ(lines[1].value, "\"line one\nline \"two\"\t\\ / \xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBD\"");
  EXPECT_EQ(lines[1].kind, LineKind::string);
  EXPECT_FALSE(lines[1].trailingComma);
}

TEST(JsonLines, NumbersKeepTheirKind) {
  // Each row is a source token and its display text. An integer -0 loses its sign but -0.0 keeps
  // it. Reals are written out up to 1e20 and with an exponent at 1e21; on the small side 0.000001
  // is written out and 1.5e-7 is not. 1e400 overflows to Infinity, 1e-400 underflows to 0.0, and
  // 12345678901234567890 keeps its digits although it exceeds the signed 64-bit range.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"2", "2"},          {"2.0", "2.0"},         {"-2", "-2"},
      {"-0", "0"},         {"-0.0", "-0.0"},       {"0.1", "0.1"},
      {"1.50", "1.5"},     {"1E2", "100.0"},       {"123.456", "123.456"},
      {"1e21", "1e+21"},   {"1.5e-7", "1.5e-7"},   {"0.000001", "0.000001"},
      {"1e20", "100000000000000000000.0"},         {"12345678901234567890", "12345678901234567890"},
      {"1e400", "Infinity"}, {"-1e400", "-Infinity"}, {"1e-400", "0.0"},
      {"-118.18131", "-118.18131"},
  };
  for (const auto& [token, text] : cases) {
    EXPECT_EQ(jsonlines::formatNumber(token), text) << token;
    const auto lines = jsonlines::renderLines(std::string("[") + token + "]");
    ASSERT_EQ(lines.size(), 3u) << token;
    EXPECT_EQ(lines[1].value, text) << token;
    // The kind follows the spelling, not the value: 1E2 is a real although it equals 100.
    const bool integer = std::string_view(token).find_first_of(".eE") == std::string_view::npos;
    EXPECT_EQ(lines[1].kind, integer ? LineKind::integer : LineKind::real) << token;
  }
}

TEST(JsonLines, TopLevelScalarIsRejected) {
  for (const char* json : {"\"x\"", "12", " true ", "null", "-1.5"}) {
    // A plain try block, since the message has to be compared as well as the exception type.
    try {
      jsonlines::renderLines(json);
      ADD_FAILURE() << json;
    } catch (const jsonlines::JsonLinesError& e) {
      EXPECT_EQ(std::string(e.what()), jsonlines::kNotListOrMap) << json;
    }
  }
}

TEST(JsonLines, InvalidDocumentsNameTheirPosition) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "Invalid JSON at line 1, column 1: the document is empty"},
      {"{", "Invalid JSON at line 1, column 2: unexpected end of input"},
      {"[1,]", "Invalid JSON at line 1, column 4: unexpected ']'"},
      {"{\"a\" 1}", "Invalid JSON at line 1, column 6: expected ':' but found '1'"},
      {"{\"a\":1,}", "Invalid JSON at line 1, column 8: expected a member name but found '}'"},
      {"[01]", "Invalid JSON at line 1, column 3: expected ',' or ']' but found '1'"},
      {"[\n  \"a\x01\"]", "Invalid JSON at line 2, column 5: control character byte 0x01 in a string"},
      {"[tru]", "Invalid JSON at line 1, column 2: unexpected 't'"},
      {"{\"a\":1}}", "Invalid JSON at line 1, column 8: unexpected text after the end of the document"},
      {"[\"\\q\"]", "Invalid JSON at line 1, column 3: invalid escape in a string"},
      {"[\"abc", "Invalid JSON at line 1, column 2: unterminated string"},
      {"[1.]", "Invalid JSON at line 1, column 2: invalid number"},
      {"[1 2]", "Invalid JSON at line 1, column 4: expected ',' or ']' but found '2'"},
      {"[1}", "Invalid JSON at line 1, column 3: expected ',' or ']' but found '}'"},
      {"\"x\" 1", "Invalid JSON at line 1, column 5: unexpected text after the end of the document"},
  };
  for (const auto& [json, message] : cases) {
    jsonlines::LineIndex index(json);
    // True means that scanning is over, not that the document is valid; error() tells that.
    EXPECT_TRUE(index.scan());
    ASSERT_TRUE(index.error().has_value()) << json;
    EXPECT_EQ(index.error()->message, message) << json;
  }
}

TEST(JsonLines, DeepestNestingIsKept) {
  // Depth is the level of the deepest line, so an empty container adds none of its own: [[]] has
  // its inner pair at level 1, and 5000 nested arrays end in a [] at level 4999.
  const std::vector<std::pair<std::string, std::uint32_t>> cases = {
      {"{}", 0}, {"[1]", 1}, {"[[]]", 1}, {"{\"a\":[1,{\"b\":{}}]}", 3},
      {std::string(5000, '[') + std::string(5000, ']'), 4999},
  };
  for (const auto& [json, depth] : cases) {
    jsonlines::LineIndex index(json);
    index.scan();
    EXPECT_FALSE(index.error());
    EXPECT_EQ(index.maxDepth(), depth) << json.substr(0, 40);
  }
}

TEST(JsonLines, LongStringsAreCutOnACharacterBoundary) {
  // The literal is split before "cd" because c and d are hex digits and would otherwise be taken
  // into the \xA9 escape.
  const std::string body = "ab\xC3\xA9" "cd";  // é is two bytes
  std::size_t used = 0;
  // A limit of 3 would fall between the two bytes of é, so decoding stops after 2; a limit of 4
  // takes the character whole.
  EXPECT_EQ(jsonlines::decodeString(body, 3, &used), "ab");
  EXPECT_EQ(used, 2u);
  EXPECT_EQ(jsonlines::decodeString(body, 4, &used), "ab\xC3\xA9");
  EXPECT_EQ(used, 4u);
  const std::string json = "[\"" + std::string(1000, 'x') + "\"]";
  jsonlines::LineIndex index(json);
  index.scan();
  // The third argument caps the string's bytes: of 1000, 100 are shown and 900 reported as elided.
  // The quotes don't count towards the cap.
  const auto lines = index.lines(1, 1, 100);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].value, "\"" + std::string(100, 'x') + "\"");
  EXPECT_EQ(lines[0].elidedBytes, 900u);
}

// The rules written directly on a decoded tree, to check the byte-stepping model against.
void referenceLines(const Json& value, std::uint32_t level, bool comma, const std::string* key,
                    std::vector<Line>& out) {
  auto line = [&](LineKind kind, std::string text, bool trailing, const std::string* k) {
    Line l;
    l.level = level;
    l.hasKey = k != nullptr;
    if (k) l.key = *k;
    l.value = std::move(text);
    l.kind = kind;
    l.trailingComma = trailing;
    out.push_back(std::move(l));
  };
  if (value.is_object() || value.is_array()) {
    const bool object = value.is_object();
    // Must return before the opening line is written, or an empty container would take two lines.
    if (value.empty()) {
      line(object ? LineKind::emptyObject : LineKind::emptyArray, object ? "{}" : "[]", comma, key);
      return;
    }
    // The comma is withheld here and put on the closing line instead.
    line(object ? LineKind::openObject : LineKind::openArray, object ? "{" : "[", false, key);
    std::size_t i = 0;
    for (auto it = value.begin(); it != value.end(); ++it, ++i) {
      // The key is copied to a local because its address is passed down and must outlive the call.
      // For arrays key() must not be called: the library throws there.
      const std::string k = object ? it.key() : std::string();
      referenceLines(*it, level + 1, i + 1 < value.size(), object ? &k : nullptr, out);
    }
    Line close;
    close.level = level;
    close.kind = object ? LineKind::closeObject : LineKind::closeArray;
    close.value = object ? "}" : "]";
    close.trailingComma = comma;
    out.push_back(close);
    return;
  }
  // Uses the decoded text rather than dump(), which would put the escapes back.
  if (value.is_string()) return line(LineKind::string, "\"" + value.get<std::string>() + "\"", comma, key);
  if (value.is_boolean()) return line(LineKind::boolean, value.dump(), comma, key);
  if (value.is_null()) return line(LineKind::null, "null", comma, key);
  if (value.is_number_float()) return line(LineKind::real, value.dump(), comma, key);
  line(LineKind::integer, value.dump(), comma, key);
}

Json randomValue(std::mt19937& rng, int depth) {
  // Beyond depth 5 only the scalar cases 0 to 5 can be drawn, which bounds the recursion: values
  // at depth 6 are never containers.
  std::uniform_int_distribution<int> kind(0, depth > 5 ? 5 : 8);
  switch (kind(rng)) {
    case 0: return std::uniform_int_distribution<int>(-5000, 5000)(rng);
    // Quarters such as 0.25 are exact in binary, so writing and reading them back can't change the
    // value.
    case 1: return std::uniform_int_distribution<int>(-400, 400)(rng) / 4.0;
    case 2: return rng() % 2 == 0;
    case 3: return nullptr;
    // Mixes characters that dump() must escape with a two-byte one, so the index has to undo
    // escapes as well as copy bytes.
    case 4: return "s\"" + std::to_string(rng() % 1000) + "\n\t\\/é";
    case 5: return std::string(rng() % 3, 'w');
    case 6:
    case 7: {
      Json object = Json::object();
      const int n = static_cast<int>(rng() % 5);
      // The running number keeps the keys distinct, so the object really gets n members; the quote
      // makes the keys need escaping too.
      for (int i = 0; i < n; ++i) object["k" + std::to_string(i) + "\"q"] = randomValue(rng, depth + 1);
      return object;
    }
    default: {
      Json array = Json::array();
      const int n = static_cast<int>(rng() % 5);
      for (int i = 0; i < n; ++i) array.push_back(randomValue(rng, depth + 1));
      return array;
    }
  }
}

Json randomDocument(std::mt19937& rng, std::size_t minLines) {
  Json doc = Json::array();
  std::size_t approx = 0;
  while (approx < minLines) {
    Json v = randomValue(rng, 0);
    // A rough estimate, so the real line count can differ from minLines. The + 1 guarantees
    // progress even for a value of one or two characters.
    approx += v.dump(0).size() / 4 + 1;
    doc.push_back(std::move(v));
  }
  return doc;
}

TEST(JsonLines, SteppingAndCheckpointsAgreeWithTheTreeRules) {
  std::mt19937 rng(7);
  for (int round = 0; round < 6; ++round) {
    const Json doc = randomDocument(rng, 300 + round * 400);
    std::vector<Line> expected;
    referenceLines(doc, 0, false, nullptr, expected);
    // Compact, pretty and odd whitespace all give the same lines.
    for (int indent : {-1, 2, 5}) {
      const std::string text = doc.dump(indent);
      jsonlines::LineIndex index(text);
      // Scanned in small slices, as the viewer's worker does.
      while (!index.scan(7)) {
      }
      // The streamed text is evaluated only on failure, so error() is dereferenced only when it
      // holds a value.
      ASSERT_FALSE(index.error()) << index.error()->message;
      ASSERT_EQ(index.lineCount(), expected.size());
      EXPECT_EQ(index.lines(0, index.lineCount()), expected);
      // Random access from the nearest checkpoint.
      for (std::uint64_t i = 0; i < expected.size(); i += 1 + rng() % 37) {
        const auto one = index.lines(i, 1);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0], expected[i]) << "line " << i;
      }
      // A range starting at the end gives nothing, and one that runs past it is cut short: five
      // lines asked for, two left.
      EXPECT_TRUE(index.lines(expected.size(), 5).empty());
      EXPECT_EQ(index.lines(expected.size() - 2, 5).size(), 2u);
    }
  }
}

TEST(JsonLines, LinesCanBeReadWhileTheScanGoesOn) {
  std::mt19937 rng(11);
  const Json doc = randomDocument(rng, 60000);
  std::vector<Line> expected;
  referenceLines(doc, 0, false, nullptr, expected);
  const std::string text = doc.dump();
  jsonlines::LineIndex index(text);
  std::thread scanner([&] {
    while (!index.scan(1000)) {
    }
  });
  std::size_t checked = 0;
  while (!index.finished() || checked < 50) {
    const std::uint64_t count = index.lineCount();
    // Nothing has been indexed yet; going on would take a remainder by zero.
    if (count == 0) continue;
    const std::uint64_t at = rng() % count;
    const auto lines = index.lines(at, 3);
    // Near the end of what is indexed fewer than three lines may come back, so the loop goes by
    // the returned size.
    for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], expected[at + i]);
    ++checked;
    if (index.finished() && checked >= 50) break;
  }
  // Joined first, so that the final count is read after the scan has ended.
  scanner.join();
  EXPECT_EQ(index.lineCount(), expected.size());
}

TEST(JsonLines, PrettyPrintMatchesTwoBlankDump) {
  std::mt19937 rng(3);
  for (int round = 0; round < 20; ++round) {
    Json doc = Json::object();
    doc["data"] = randomValue(rng, 0);
    doc["more"] = randomDocument(rng, 50);
    EXPECT_EQ(jsonlines::prettyPrint(doc.dump()), doc.dump(2));
    EXPECT_EQ(jsonlines::prettyPrint(doc.dump(4)), doc.dump(2));
  }
  EXPECT_EQ(jsonlines::prettyPrint("[ 1.50 , \"\\u00e9\" ]"), "[\n  1.50,\n  \"\\u00e9\"\n]");
}

}  // namespace
