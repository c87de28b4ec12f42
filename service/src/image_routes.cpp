// Profile pictures served by the service itself: generated SVG drawings.
#include <cstdio>

#include "http_util.h"
#include "random.h"
#include "routes.h"
#include "service_context.h"

namespace ps {

namespace {

// The hash picks one of the eight hues, so the modulus must match the array length. With h = 10
// and lightness 82 the index is 2 and the result "hsl(20,45%,82%)".
std::string color(std::uint64_t h, int lightness) {
  static const int hues[] = {200, 170, 20, 280, 340, 45, 120, 230};
  char buf[48];
  std::snprintf(buf, sizeof buf, "hsl(%d,45%%,%d%%)", hues[h % 8], lightness);
  return buf;
}

// Goes through the input once, character by character, so the & of an entity already written is
// not escaped again.
std::string escapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Both colors come from the same hash, so background and figure share a hue and differ only in
// lightness, 82 against 45. SVG paints in document order: the text must come last to lie on top of
// the circle.
std::string doctorSvg(const DoctorRec& d) {
  std::uint64_t h = hashText(d.providerId);
  std::string initials = std::string(1, d.first[0]) + std::string(1, d.last[0]);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"297\" height=\"297\" viewBox=\"0 0 297 297\">"
         "<rect width=\"297\" height=\"297\" fill=\"" + color(h, 82) + "\"/>"
         "<circle cx=\"148.5\" cy=\"112\" r=\"58\" fill=\"" + color(h, 45) + "\"/>"
         "<path d=\"M40 297 C40 210 95 185 148.5 185 C202 185 257 210 257 297 Z\" fill=\"" + color(h, 45) + "\"/>"
         "<text x=\"148.5\" y=\"130\" font-family=\"sans-serif\" font-size=\"48\" font-weight=\"bold\" "
         "fill=\"#ffffff\" text-anchor=\"middle\">" + escapeXml(initials) + "</text></svg>";
}

std::string locationSvg(const LocationRec& l) {
  std::uint64_t h = hashText(l.locationId);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"297\" height=\"297\" viewBox=\"0 0 297 297\">"
                    "<rect width=\"297\" height=\"297\" fill=\"" + color(h, 85) + "\"/>"
                    "<rect x=\"58\" y=\"70\" width=\"181\" height=\"190\" fill=\"" + color(h, 40) + "\"/>";
  // Windows start at x = 74, 116, 158, 200 and y = 88, 124, 160, 196. The last ends at 224 by 216,
  // inside the wall (right edge 239) and above the door, which starts at y = 222.
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      svg += "<rect x=\"" + std::to_string(74 + col * 42) + "\" y=\"" + std::to_string(88 + row * 36) +
             "\" width=\"24\" height=\"20\" fill=\"#ffffff\" opacity=\"0.85\"/>";
  svg += "<rect x=\"128\" y=\"222\" width=\"41\" height=\"38\" fill=\"#ffffff\"/>"
         "<rect x=\"136\" y=\"34\" width=\"25\" height=\"25\" fill=\"#d32f2f\"/>"
         "<text x=\"148.5\" y=\"287\" font-family=\"sans-serif\" font-size=\"18\" fill=\"#333333\" "
         "text-anchor=\"middle\">" + escapeXml(l.kind) + "</text></svg>";
  return svg;
}

}  // namespace

void registerImageRoutes(Routes& routes, ServiceContext& ctx) {
  // The pattern admits just two kinds, so the else branch below means location. The handler keeps
  // a reference to ctx, which must therefore outlive the server's use of it.
  routes.get(R"(/images/(doctor|location)-(\d{1,8})\.svg)", guarded([&ctx](const httplib::Request& req, httplib::Response& res) {
    std::string kind = req.matches[1], id = req.matches[2];
    std::string svg;
    if (kind == "doctor") {
      const DoctorRec* d = ctx.directory.findDoctor(id);
      if (d && d->hasPhoto) svg = doctorSvg(*d);
    } else {
      const LocationRec* l = ctx.directory.findLocation(id);
      if (l && l->hasPhoto) svg = locationSvg(*l);
    }
    // An unknown id and a record without a photo both leave svg empty and get the same 404, which
    // carries no Cache-Control header.
    if (svg.empty()) return sendError(res, 404, "No picture for " + kind + " " + id);
    res.set_header("Cache-Control", "max-age=3600");
    res.set_content(svg, "image/svg+xml");
  }));
}

}  // namespace ps
