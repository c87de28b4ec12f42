#pragma once
// One line per request on standard error: method, path, status, milliseconds.
// Never the query, the body or the headers: they can carry passwords and tokens.
#include <httplib.h>

namespace ps {

void markRequestStart();
void logRequest(const httplib::Request& req, const httplib::Response& res);

}  // namespace ps
