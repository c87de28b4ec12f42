#pragma once

// The content of the "PatientDashboard" page until the dashboard screen exists: the
// patient's whole name and a working Logout button.

#include <QWidget>

#include "services/web_context.h"

QWidget* createPatientDashboard(const PackageInfo& packageInfo);
