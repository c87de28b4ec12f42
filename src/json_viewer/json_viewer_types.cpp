/*
 * Gives the viewer's enums their text form and fills two fixed looks, the property set of the
 * colored view and the highlight theme of the code editor. The looks are separate tables: the
 * string color 0xFFCE9178 and the number color 0xFFB5CEA8 stand in both, so a change to one must
 * be repeated in the other to keep them alike. The property set is built anew on each call, while
 * the theme is built once and shared.
 */
#include "json_viewer/json_viewer_types.h"

std::string toString(JsonViewEditMode mode) {
  return mode == JsonViewEditMode::view ? "JsonViewEditMode.view" : "JsonViewEditMode.edit";
}

std::string toString(JsonViewerUsingLoadingScreen value) {
  switch (value) {
    case JsonViewerUsingLoadingScreen::yes: return "JsonViewerUsingLoadingScreen.yes";
    case JsonViewerUsingLoadingScreen::no: return "JsonViewerUsingLoadingScreen.no";
    case JsonViewerUsingLoadingScreen::auto_: return "JsonViewerUsingLoadingScreen.auto";
  }
  // Reached only by a value outside the enumerators, such as a cast integer, which gives an empty
  // string.
  return {};
}

std::string toString(JsonViewerToUse) { return "JsonViewerToUse.internal"; }
std::string toString(JsonEditorToUse) { return "JsonEditorToUse.codeEditor"; }

std::string toString(BuildMode mode) {
  return mode == BuildMode::loading ? "BuildMode.loading" : "BuildMode.viewer";
}

// Each SetOnce field gets its one value here, so a later set() on the result throws, and a field
// added to the struct but not filled here throws when read.
JsonViewerProperties JsonViewerProperties::defaultProperties() {
  JsonViewerProperties p;
  p.backgroundColor.set(0xFF1E1E1E);
  p.stringColor.set(0xFFCE9178);
  p.nullColor.set(0xFF6796E6);
  p.intColor.set(0xFFB5CEA8);
  p.boolColor.set(0xFF6796E6);
  p.doubleColor.set(0xFFB5CEA8);
  p.curlyBracketColor.set(0xFFC586C0);
  p.squareBracketColor.set(0xFF6796E6);
  p.keyColor.set(0xFF9CDCFE);
  p.commaColor.set(0xFFD4D4D4);
  p.colonColor.set(0xFFD4D4D4);
  TextStyle style;
  style.color = NamedColors::white;
  style.size = 12;
  style.weight = AppConfig::jsonViewerFontWeight;
  style.fontFamily = kJsonViewerFontFamily;
  p.textStyle.set(style);
  p.indentLength.set(4);
  return p;
}

// The first call runs the lambda and later calls return the same map, so callers may keep the
// reference while the program runs.
const std::map<std::string, HighlightStyle>& editorHighlightTheme() {
  static const std::map<std::string, HighlightStyle> theme = [] {
    constexpr Argb red = NamedColors::red500;  // the toolkit's red
    // An omitted weight stays unset: "literal" and "keyword" share a color, but only "keyword"
    // fixes the weight at 500.
    auto color = [](Argb c, std::optional<int> weight = std::nullopt, bool italic = false) {
      HighlightStyle s;
      s.color = c;
      s.weight = weight;
      s.italic = italic;
      return s;
    };
    std::map<std::string, HighlightStyle> m;
    HighlightStyle root;
    root.color = NamedColors::white;
    root.background = 0xFF1E1E1E;
    root.size = 12;
    root.weight = 500;
    root.fontFamily = kJsonViewerFontFamily;
    m["root"] = root;
    m["comment"] = color(0xFF597E49, 800);
    m["number"] = color(0xFFB5CEA8, 500);
    m["punctuation"] = color(0xFFC586C0, 500);
    for (const char* name : {"attr", "name", "selector-class"}) m[name] = color(0xFF9CDCFE, 500);
    m["quote"] = color(0xFF5C6370, 500, true);
    for (const char* name : {"doctag", "formula", "variable"}) m[name] = color(red);
    m["keyword"] = color(0xFF6796E6, 500);
    m["literal"] = color(0xFF6796E6);
    for (const char* name : {"section", "selector-tag", "deletion", "subst"})
      m[name] = color(0xFFE06C75);
    m["string"] = color(0xFFCE9178);
    for (const char* name : {"regexp", "addition", "attribute", "meta-string"})
      m[name] = color(0xFF98C379);
    for (const char* name : {"template-variable", "type", "selector-attr", "selector-pseudo"})
      m[name] = color(0xFFD19A66);
    for (const char* name : {"symbol", "bullet", "link", "meta", "selector-id", "title"})
      m[name] = color(0xFF61AEEE);
    for (const char* name : {"built_in", "title.class_", "class-title"}) m[name] = color(0xFFE6C07B);
    // Emphasis and strong set no color, so they change only the slant or the weight.
    HighlightStyle emphasis;
    emphasis.italic = true;
    m["emphasis"] = emphasis;
    HighlightStyle strong;
    strong.weight = 700;
    m["strong"] = strong;
    return m;
  }();
  return theme;
}
