#pragma once
// Registration of the service's endpoints.
#include <httplib.h>

namespace ps {

struct ServiceContext;

void registerAuthRoutes(httplib::Server& server, ServiceContext& ctx);
void registerPatientRoutes(httplib::Server& server, ServiceContext& ctx);
void registerSearchRoutes(httplib::Server& server, ServiceContext& ctx);
void registerTypeaheadRoutes(httplib::Server& server, ServiceContext& ctx);
void registerDetailRoutes(httplib::Server& server, ServiceContext& ctx);
void registerScheduleRoutes(httplib::Server& server, ServiceContext& ctx);
void registerImageRoutes(httplib::Server& server, ServiceContext& ctx);

inline void registerAllRoutes(httplib::Server& server, ServiceContext& ctx) {
  registerAuthRoutes(server, ctx);
  registerPatientRoutes(server, ctx);
  registerSearchRoutes(server, ctx);
  registerTypeaheadRoutes(server, ctx);
  registerDetailRoutes(server, ctx);
  registerScheduleRoutes(server, ctx);
  registerImageRoutes(server, ctx);
}

}  // namespace ps
