#include "cli/cli_ports.h"

#include "cli/cli_support.h"
#include "settings/setting_keys.h"
#include "workspace/description_reader.h"
#include "workspace/display_numbers.h"
#include "workspace/field_entries.h"
#include "workspace/missing_entries.h"

namespace ondela::cli {

MessageAnswer CliDialogs::MessageBox(const std::string& text, const std::string&,
                                     MessageButtons buttons, MessageIcon) {
    m_messages.push_back(text);
    PrintLine(m_err, text);
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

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

bool MeasuredWithoutRate(const DesignSession& ws, const LoadOutcome& load) {
    return !ws.Current().GoesWithRequest() && !(load.fileRate > 0.0);
}

CreateOutcome CliDesigner::Create() {
    // Reading the fields; the types without a second edge keep the one entered before.
    const double f2 = ws->Current().request.f2;
    FilterSpec request = ReadSpecEntries(fields, FieldShows).spec;
    if (!HasTwoEdges(request.type)) request.f2 = f2;
    ws->SetRequest(request);
    ws->SetFieldsShown(fields);
    return ws->CreateFromSpec();
}

CliDesigner::CliDesigner(std::FILE* err) : dialogs(err) {
    prefs.OpenKeys();
    ws->m_dialogs = &dialogs;
    ws->m_engine = &engine;
    ws->m_prefs = &prefs;
    // The fields as the window shows them on a first start.
    FilterSpec s;
    prefs.LoadSpec(s);
    CompleteSpec(s, ShownFieldReaders(fields, s), &prefs);
    LimitShownLevels(s);
    LimitShownEdges(s);
    fields = ShownEntries(s, FieldShows);
    ws->SetFieldsShown(fields);
}

int CliDesigner::StartupCoefFormat() {
    const int format = static_cast<int>(prefs.GetUnsigned(setting::kCoefFormat, FLT32));
    return format < FLT64 || format > INT16 ? FLT32 : format;
}

}  // namespace ondela::cli
