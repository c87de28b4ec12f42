#pragma once

#include "app/session_module.h"

// The module's one session object: service clients, screens and the JSON viewer behind the
// shell's interface.
SessionModule& signedInSession();
