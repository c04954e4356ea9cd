#pragma once

#include "calibration/scanner.h"

#include <memory>

// Scanners through SANE's libsane, so that every backend works: USB and network
// all-in-ones, driverless ones through sane-airscan or escl.
std::unique_ptr<Scanner> makeSaneScanner();
