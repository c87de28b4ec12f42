// Programs that link the screens in (the tests, the benchmarks) use them directly rather
// than loading the module.

#include "app/signed_in_session.h"

namespace {

const bool registered = [] {
  registerSessionModule(&signedInSession);
  return true;
}();

}  // namespace
