// "ondela-cli batch": many designs, one a line of JSON with the options of "design", run on several
// threads at once, each reported on its own line in the order of the input.
#pragma once

#include <QStringList>

#include "cli/cli_support.h"

namespace ondela::cli {

// Runs the whole command and returns the exit status.
int RunBatchCommand(const QStringList& arguments, const Console& console);

}  // namespace ondela::cli
