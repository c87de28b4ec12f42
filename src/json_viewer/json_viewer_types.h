#pragma once

// Modes, choices and the look of the JSON viewer page.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "utilities/app_config.h"

enum class JsonViewEditMode { view, edit };
// `auto_` is the member "auto" (a C++ keyword); its text form is
// "JsonViewerUsingLoadingScreen.auto".
enum class JsonViewerUsingLoadingScreen { yes, no, auto_ };
enum class JsonViewerToUse { internal };
enum class JsonEditorToUse { codeEditor };

std::string toString(JsonViewEditMode mode);
std::string toString(JsonViewerUsingLoadingScreen value);
std::string toString(JsonViewerToUse value);
std::string toString(JsonEditorToUse value);
std::string toString(BuildMode mode);

// A field that is given its value once; setting it again is a programming error.
template <typename T>
class SetOnce {
 public:
  void set(T value) {
    if (value_) throw std::logic_error("JsonViewerProperties field set twice");
    value_ = std::move(value);
  }
  const T& operator()() const {
    if (!value_) throw std::logic_error("JsonViewerProperties field read before it was set");
    return *value_;
  }
  bool isSet() const { return value_.has_value(); }

 private:
  std::optional<T> value_;
};

// The colors, text style and indent of the colored view; the same in every theme.
struct JsonViewerProperties {
  SetOnce<Argb> backgroundColor, stringColor, nullColor, intColor, boolColor, doubleColor,
      curlyBracketColor, squareBracketColor, keyColor, commaColor, colonColor;
  SetOnce<TextStyle> textStyle;
  SetOnce<int> indentLength;

  static JsonViewerProperties defaultProperties();
};

inline constexpr const char* kJsonViewerFontFamily = "Menlo, Monaco, \"Courier New\", monospace";

// One entry of the code editor's highlight theme; unset parts keep the editor's defaults.
struct HighlightStyle {
  std::optional<Argb> color;
  std::optional<Argb> background;
  std::optional<double> size;
  std::optional<int> weight;
  bool italic = false;
  std::string fontFamily;
};

// Highlight class name ("root", "attr", "string", ...) to its style.
const std::map<std::string, HighlightStyle>& editorHighlightTheme();
