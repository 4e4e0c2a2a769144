// The designer as the command line has it: the designer without a window (headless_designer.h),
// whose "fields" are the specification typed on the command line, and dialogs that print every
// message the window would show in a box as one line on the error stream.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "cli/cli_support.h"
#include "workspace/headless_designer.h"

namespace ondela::cli {

// The dialogs of the command line: every message the window would show in a box is printed as one
// line on the error stream and kept, in order.
class CliDialogs : public HeadlessDialogs {
  public:
    // seconds: a steady clock in seconds, for the progress lines (replaceable for tests); the
    // wait for a result starts when the dialogs are made, with the command.
    explicit CliDialogs(std::FILE* err, std::function<double()> seconds = SteadySeconds)
        : HeadlessDialogs([err](const std::string& text) { PrintLine(err, text); }),
          m_err(err),
          m_seconds(std::move(seconds)),
          m_quietSince(m_seconds()) {}

    // Once the command has run for more than a second, a search prints how far it has come,
    // about once a second; the lines are not messages (nor kept with them). Nothing cancels it.
    bool BusyProgress(const std::string& text) override;

    static double SteadySeconds() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

  private:
    std::FILE* m_err;
    std::function<double()> m_seconds;
    double m_quietSince;  // the start of the command, or the last progress line printed
};

// The designer as the window has it, over settings kept in memory only, with the command line's
// dialogs (dialogs() is a CliDialogs).
class CliDesigner : public HeadlessDesigner {
  public:
    explicit CliDesigner(std::FILE* err) : HeadlessDesigner(std::make_unique<CliDialogs>(err)) {}
};

}  // namespace ondela::cli
