#pragma once

// The biography the directory sends is HTML written elsewhere. Before it is shown it is
// parsed and rebuilt from a small set of harmless elements: text structure, lists,
// emphasis, headings and links to http, https, tel or mailto targets. Scripts, style
// sheets, frames, forms, images, event and style attributes never survive.

#include <functional>
#include <map>
#include <string>
#include <string_view>

// An element as it is written out, for the per-element styles of the biography view.
struct BioElement {
  std::string tag;        // lower-case name, for example "a" or "li"
  std::string className;  // only set on the wrapper the view adds ("bioBody")
  std::string html;       // the sanitized element as text
};
using BioStyles = std::map<std::string, std::string>;  // CSS property -> value
using BioStyleCallback = std::function<BioStyles(const BioElement&)>;

// The safe fragment of `html` (no <html>/<body> wrapper). `styleFor`, when given, adds an
// inline style to each written element (the only style attribute that appears).
std::string sanitizeBiographyHtml(std::string_view html, const BioStyleCallback& styleFor = {});

// True for a link target whose scheme is http, https, tel or mailto.
bool isSafeBiographyLink(std::string_view href);

// The document the biography sheet shows: the sanitized biography inside
// <div class="bioBody">, every element styled by `styleFor`.
std::string biographyDocument(std::string_view bioHtml, const BioStyleCallback& styleFor);
