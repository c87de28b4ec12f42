#pragma once

// The scheduling page's content: the guided booking flow for one doctor on a loaded
// schedule.

#include <QWidget>

#include "models/doctor.h"
#include "models/provider_schedule.h"

QWidget* createProviderScheduling(ProviderScheduleResponse response, Doctor doctor);
