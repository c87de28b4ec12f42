/*
 * Parses biography HTML with Gumbo and writes a new fragment from the tree, copying no markup from
 * the source. An explicit stack of frames walks the tree; each finished element becomes a string
 * and is appended to its nearest written ancestor, or to the result. Text and attribute values are
 * escaped again on the way out. The optional style callback sees each element just before it is
 * added, and biographyDocument() sends its wrapper through the same writer.
 */
#include "screens/detail/bio_html.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

namespace {

// Bigger biographies are cut: the parser's tree is freed recursively, so the nesting depth
// it can be handed stays bounded.
constexpr std::size_t kMaxBioBytes = 64 * 1024;
// Deeper elements are written as their content only, which keeps the copying linear.
constexpr int kMaxWrittenDepth = 64;

// A tag in neither this set nor the dropped one is unwrapped: its own markup disappears while its
// children are still visited.
const std::set<std::string>& keptTags() {
  static const std::set<std::string> tags = {
      "p",  "br", "div", "span", "ul", "ol", "li", "b",  "strong", "i",  "em",  "u",   "h1",
      "h2", "h3", "h4",  "h5",   "h6", "a",  "blockquote", "hr", "dl", "dt", "dd", "sub",
      "sup", "small"};
  return tags;
}

// Elements dropped together with everything inside them.
const std::set<std::string>& droppedTags() {
  static const std::set<std::string> tags = {
      "script", "style",  "iframe", "frame",  "frameset", "noframes", "object", "embed",
      "applet", "form",   "input",  "button", "select",   "textarea", "option", "img",
      "image",  "svg",    "math",   "template", "noscript", "link",   "meta",   "base",
      "head",   "title",  "audio",  "video",  "source",   "track",    "canvas", "picture",
      "param",  "map",    "area",   "xmp",    "plaintext", "dialog"};
  return tags;
}

bool isVoid(const std::string& tag) { return tag == "br" || tag == "hr"; }

// Gumbo hands over text with the entities decoded, so 1 &lt; 2 in the source arrives as 1 < 2 and
// has to be escaped again to stay text. Quotes matter only inside attribute values.
void appendEscaped(std::string& out, std::string_view text, bool attribute) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (attribute) out += "&quot;"; else out += c;
        break;
      case '\'':
        if (attribute) out += "&#39;"; else out += c;
        break;
      default: out += c;
    }
  }
}

// The node must be an element, since this reads that member of the union. A tag Gumbo has no
// constant for is cut from the source text and lower-cased, because the tag sets are lower case:
// X-Note becomes x-note.
std::string tagName(const GumboNode* node) {
  const GumboElement& element = node->v.element;
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  GumboStringPiece original = element.original_tag;
  gumbo_tag_from_original_text(&original);
  std::string name(original.data ? original.data : "", original.length);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

// One open element of the walk. It stands in for a recursive call, with next as the index of the
// child to visit when the walk returns to it.
struct Frame {
  explicit Frame(const GumboNode* node) : node(node) {}
  const GumboNode* node;
  unsigned next = 0;
  bool written = false;  // the element is written (else only its content)
  std::string tag;
  std::string href;
  std::string body;  // the written content so far (written frames only)
};

// The map yields its properties in alphabetical order, so the output is stable. The leading space
// lets the result be put straight after the other attributes.
std::string styleAttribute(const BioStyles& styles) {
  if (styles.empty()) return {};
  std::string value;
  for (const auto& [property, css] : styles) {
    if (!value.empty()) value += "; ";
    value += property + ": " + css;
  }
  std::string out = " style=\"";
  appendEscaped(out, value, true);
  out += '"';
  return out;
}

std::string writeElement(const std::string& tag, const std::string& className,
                         const std::string& href, const std::string& body,
                         const BioStyleCallback& styleFor) {
  std::string attributes;
  if (!className.empty()) {
    attributes += " class=\"";
    appendEscaped(attributes, className, true);
    attributes += '"';
  }
  if (!href.empty()) {
    attributes += " href=\"";
    appendEscaped(attributes, href, true);
    attributes += '"';
  }
  const std::string close = isVoid(tag) ? std::string() : "</" + tag + ">";
  // The callback gets the element without its own style, though the elements inside body already
  // carry theirs. The element is then put together a second time if a style comes back.
  std::string html = "<" + tag + attributes + ">" + body + close;
  if (!styleFor) return html;
  const std::string style = styleAttribute(styleFor(BioElement{tag, className, html}));
  if (style.empty()) return html;
  return "<" + tag + attributes + style + ">" + body + close;
}

}  // namespace

bool isSafeBiographyLink(std::string_view href) {
  while (!href.empty() && (href.front() == ' ' || href.front() == '\t' || href.front() == '\n' ||
                           href.front() == '\r' || href.front() == '\f')) {
    href.remove_prefix(1);
  }
  while (!href.empty() && (href.back() == ' ' || href.back() == '\t' || href.back() == '\n' ||
                           href.back() == '\r' || href.back() == '\f')) {
    href.remove_suffix(1);
  }
  for (char c : href) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;  // browsers drop these inside schemes
  }
  const std::size_t colon = href.find(':');
  // Relative targets have no colon and are refused, as is an empty scheme; this also guarantees
  // that scheme.front() below has a character to read.
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(href[i]);
    if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.')) return false;
    scheme += static_cast<char>(std::tolower(c));
  }
  if (!std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
  if (scheme == "http" || scheme == "https") {
    return href.substr(colon + 1).starts_with("//") && href.size() > colon + 3;
  }
  return (scheme == "tel" || scheme == "mailto") && href.size() > colon + 1;
}

std::string sanitizeBiographyHtml(std::string_view html, const BioStyleCallback& styleFor) {
  // This copy must outlive the parse output, because Gumbo's original tag pieces point into the
  // buffer.
  const std::string input(html.substr(0, std::min(html.size(), kMaxBioBytes)));
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;
  GumboOutput* output = gumbo_parse_with_options(&options, input.data(), input.size());
  std::string result;
  std::vector<Frame> stack;
  // The root is the html element. Its frame stays unwritten, so top-level content ends up in
  // result without a wrapper.
  stack.emplace_back(output->root);
  int writtenDepth = 0;
  // The nearest written frame's body, or the result.
  auto sink = [&]() -> std::string& {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      if (it->written) return it->body;
    }
    return result;
  };
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const GumboVector& children = frame.node->v.element.children;
    if (frame.next < children.length) {
      // The index advances before any push, because push_back may move the frames and leave the
      // frame reference dangling. It is not used after the push.
      const auto* child = static_cast<const GumboNode*>(children.data[frame.next++]);
      switch (child->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
          appendEscaped(sink(), child->v.text.text, false);
          break;
        case GUMBO_NODE_ELEMENT: {
          const std::string tag = tagName(child);
          // No frame is pushed, so nothing inside the element is ever visited.
          if (droppedTags().contains(tag)) break;
          Frame next(child);
          next.tag = tag;
          if (keptTags().contains(tag) && writtenDepth < kMaxWrittenDepth) {
            next.written = true;
            if (tag == "a") {
              const GumboAttribute* href = gumbo_get_attribute(&child->v.element.attributes, "href");
              if (href && isSafeBiographyLink(href->value)) {
                next.href = href->value;
              } else {
                next.written = false;  // a link to nowhere safe keeps only its text
              }
            }
          }
          if (next.written) ++writtenDepth;
          stack.push_back(std::move(next));
          break;
        }
        default:  // comments, documents, templates
          break;
      }
      continue;
    }
    Frame done = std::move(stack.back());
    // Popped before sink() is asked for the target; otherwise the element would be appended to its
    // own body. For a b inside a p, the b closes first and lands in p's body, then the p goes to
    // the result.
    stack.pop_back();
    if (!done.written) continue;
    --writtenDepth;
    sink() += writeElement(done.tag, {}, done.href, done.body, styleFor);
  }
  // The frames hold pointers into this tree, so it is released only after the walk; result owns
  // its text.
  gumbo_destroy_output(&options, output);
  return result;
}

std::string biographyDocument(std::string_view bioHtml, const BioStyleCallback& styleFor) {
  const std::string body = sanitizeBiographyHtml(bioHtml, styleFor);
  // The sanitizer passes an empty class name for every element, so bioBody can only come from here
  // and identifies the wrapper to styleFor.
  return "<html><body>" + writeElement("div", "bioBody", {}, body, styleFor) + "</body></html>";
}
