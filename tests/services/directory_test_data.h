/*
 * Gives the directory tests their recorded JSON, options parsed from it, ready-made 200 replies
 * and the endpoint paths to script. Its functions and constants are inline, so several test
 * programs or source files can include it without duplicate definitions.
 */
#pragma once

// Recorded directory answers and small helpers of the directory service tests.

#include <QFile>
#include <string>

#include "models/search_options.h"
#include "support/scripted_server.h"

namespace directory_data {

// PS_TEST_DATA_DIR must be a string literal set by the build, since it is joined to the slash at
// compile time. A missing file ends the run.
inline QByteArray data(const char* name) {
  QFile file(QStringLiteral(PS_TEST_DATA_DIR "/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing test data %s", name);
  return file.readAll();
}

inline Json dataJson(const char* name) { return Json::parse(data(name).toStdString()); }

inline SearchOptionsForType doctorOptions() {
  return SearchOptionsForType::fromJson(dataJson("directory_doctor_options.json"));
}
inline SearchOptionsForType locationOptions() {
  return SearchOptionsForType::fromJson(dataJson("directory_location_options.json"));
}

inline ScriptedReply ok(QByteArray body) { return ScriptedReply{200, std::move(body)}; }

inline const QByteArray kDoctors = "/api/v1/provider-search/doctors";
inline const QByteArray kLocations = "/api/v1/provider-search/locations";
inline const QByteArray kTypeahead = "/api/v1/provider-search/typeahead";
inline const QByteArray kDetail = "/api/v1/provider-search/detail";

// The message of what `call` throws, or "no error".
template <typename F>
std::string errorOf(F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    // Exceptions not derived from std::exception pass through.
    return e.what();
  }
  return "no error";
}

}  // namespace directory_data
