/*
 * Runs the designer without a window: dialogs that record every message and answer as a user
 * pressing OK (No to yes/no questions), and a designer whose session is wired to its own engine,
 * in-memory preferences and those dialogs. The constructor then computes the first-start fields,
 * which Create later reads into the session's request before designing. The free helpers read
 * results off a session: whether a load lacked a rate, a report record of the current filter, and
 * the filter measured in fixed-point words.
 */
#include "workspace/headless_designer.h"

#include "settings/setting_keys.h"
#include "workspace/missing_entries.h"

namespace ondela {

MessageAnswer HeadlessDialogs::MessageBox(const std::string& text, const std::string&,
                                          MessageButtons buttons, MessageIcon) {
    Note(text);
    // Caption and icon are ignored; only a YesNo box gets No.
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

void HeadlessDialogs::Note(const std::string& text) {
    m_messages.push_back(text);
    if (m_print) m_print(text);
}

HeadlessDesigner::HeadlessDesigner(std::unique_ptr<HeadlessDialogs> dialogs)
    : m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<HeadlessDialogs>()) {
    prefs.OpenKeys();
    // The session holds raw pointers to members of this designer, so it must not outlive it.
    ws->m_dialogs = m_dialogs.get();
    ws->m_engine = &engine;
    ws->m_prefs = &prefs;
    // The fields as the window shows them on a first start.
    FilterSpec s;
    prefs.LoadSpec(s);
    // The loaded specification is completed from the readers of the still-empty fields, then
    // clamped before the fields are filled from it.
    CompleteSpec(s, ShownFieldReaders(fields, s), &prefs);
    LimitShownLevels(s);
    LimitShownEdges(s);
    fields = ShownEntries(s, FieldShows);
    ws->SetFieldsShown(fields);
}

int HeadlessDesigner::StartupCoefFormat() {
    const int format = static_cast<int>(prefs.GetUnsigned(setting::kCoefFormat, FLT32));
    // Any stored value outside FLT64..INT16 falls back to FLT32.
    return format < FLT64 || format > INT16 ? FLT32 : format;
}

CreateOutcome HeadlessDesigner::Create() {
    // Reading the fields; the types without a second edge keep the one entered before.
    const double f2 = ws->Current().request.f2;
    FilterSpec request = ReadSpecEntries(fields, FieldShows).spec;
    // Single-edge types keep the previous f2, since their fields hold no second edge.
    if (!HasTwoEdges(request.type)) request.f2 = f2;
    ws->SetRequest(request);
    ws->SetFieldsShown(fields);
    return ws->CreateFromSpec();
}

bool MeasuredWithoutRate(const DesignSession& ws, const LoadOutcome& load) {
    // The negated comparison also counts a NaN rate as missing.
    return !ws.Current().GoesWithRequest() && !(load.fileRate > 0.0);
}

FilterRecord RecordCurrentFilter(DesignSession& ws, bool titled) {
    FilterRecord record;
    std::string title;
    // The title is set only when FilterTitle answers 1; otherwise it stays nullopt.
    if (titled && ws.FilterTitle(title) == 1) record.title = title;
    record.filter = ws.CurrentSnapshot();
    record.cursorHz = ws.m_view.cursorHz;
    return record;
}

bool MeasureInWords(DesignSession& ws, const FixedPointRequest& fixed, ReportedWords& words) {
    const WordOutcome measured = ws.MeasureInWord(fixed);
    const QuantisedCoefs& q = measured.words;
    words = {q.format, q.saturated, std::vector<int>(q.values.begin(), q.values.end())};
    return measured.measured;
}

}  // namespace ondela
