/*
 * Declares one registration function per group of endpoints and a single entry point that runs
 * them all on the same Routes and ServiceContext. Forward declarations suffice because both are
 * passed on by reference only.
 */
#pragma once
// Registration of the service's endpoints.
#include <httplib.h>

namespace ps {

struct ServiceContext;
class Routes;

void registerAuthRoutes(Routes& routes, ServiceContext& ctx);
void registerPatientRoutes(Routes& routes, ServiceContext& ctx);
void registerSearchRoutes(Routes& routes, ServiceContext& ctx);
void registerTypeaheadRoutes(Routes& routes, ServiceContext& ctx);
void registerDetailRoutes(Routes& routes, ServiceContext& ctx);
void registerScheduleRoutes(Routes& routes, ServiceContext& ctx);
void registerImageRoutes(Routes& routes, ServiceContext& ctx);

// A new group must be added here as well as declared above, or its endpoints stay unregistered.
inline void registerAllRoutes(Routes& routes, ServiceContext& ctx) {
  registerAuthRoutes(routes, ctx);
  registerPatientRoutes(routes, ctx);
  registerSearchRoutes(routes, ctx);
  registerTypeaheadRoutes(routes, ctx);
  registerDetailRoutes(routes, ctx);
  registerScheduleRoutes(routes, ctx);
  registerImageRoutes(routes, ctx);
}

}  // namespace ps
