/*
 * Builds the service's parts in the order the members are declared: options first, since others
 * read them, and the directory before the patients generated from it.
 */
#include "service_context.h"

namespace ps {

ServiceContext::ServiceContext(ServiceOptions serviceOptions, const std::string& jwtKey)
    : options(std::move(serviceOptions)),
      clock(options.clockFile),
      directory(generateDirectory(options.seed)),
      signer(jwtKey),
      accounts(demoAccounts()),
      patients(generatePatients(directory)) {
  taken = TakenSlots(options.takenFile);
  bookings.open(options.dataDir);
  faults.setRules(options.faults);
}

}  // namespace ps
