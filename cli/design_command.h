// "ondela-cli design": one filter designed from a specification typed on the command line, as the
// window's Create button designs it, written as its description text or as a JSON report.
#pragma once

#include <QStringList>
#include <optional>
#include <string>

#include "cli/cli_support.h"
#include "workspace/typed_design.h"

namespace ondela::cli {

// Runs the whole command and returns the exit status.
int RunDesignCommand(const QStringList& arguments, const Console& console);

// Reads the options of one design as the command reads them from its command line (options: what
// follows the command word, "--fs=48000", ...): the design, or nullopt with the usage problem, as
// the command's usage line would state it after its prefix, in problem.
std::optional<TypedDesign> ReadDesignOptions(const QStringList& options, std::string& problem);

}  // namespace ondela::cli
