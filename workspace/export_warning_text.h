// The warnings of an export (export_guard.h) as the front ends without a window word them, one
// line each: ondela-cli export prints them after its prefix, the Python module hands them back.
#pragma once

#include <string>

#include "workspace/export_guard.h"

namespace ondela {

// "warning: in 16-bit words with 15 fraction bits the filter misses its specification: ...".
std::string ExportWarningLine(const ExportWarning& warning);

}  // namespace ondela
