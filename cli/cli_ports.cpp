#include "cli/cli_ports.h"

#include "cli/cli_support.h"

namespace ondela::cli {

bool CliDialogs::BusyProgress(const std::string& text) {
    // Progress is worth a line only once the wait is noticeable, and then about once a second.
    constexpr double kQuietSeconds = 1.0;
    const double now = m_seconds();
    if (now - m_quietSince >= kQuietSeconds) {
        PrintLine(m_err, text);
        m_quietSince = now;
    }
    return true;
}

}  // namespace ondela::cli
