// The designer without a window, as the command line and the Python module run it: the design
// session with an engine of its own, settings kept in memory only (so that a run never touches the
// user's stored settings), the specification "fields" as the window shows them on a first start,
// and dialogs that keep every message in order and answer as a user who only ever presses OK (No
// to a question). Each designer is independent of every other: designers on several threads at
// once share nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/design_engine.h"
#include "engine/filter_spec.h"
#include "export/fixed_point.h"
#include "settings/memory_settings_store.h"
#include "settings/preferences.h"
#include "workspace/command_outcome.h"
#include "workspace/current_filter.h"
#include "workspace/design_session.h"
#include "workspace/field_entries.h"
#include "workspace/user_dialogs.h"

namespace ondela {

// Dialogs nobody sees: every message is kept (and handed to print, when there is one, as it is
// shown); no file is ever chosen and no pop-up is shown.
class HeadlessDialogs : public UserDialogs {
  public:
    using LineSink = std::function<void(const std::string& text)>;
    explicit HeadlessDialogs(LineSink print = {}) : m_print(std::move(print)) {}

    // Keeps the text and answers OK, or No to a question.
    MessageAnswer MessageBox(const std::string& text, const std::string& caption,
                             MessageButtons buttons, MessageIcon icon) override;
    std::optional<std::string> ChooseFileToOpen(const std::string&, const std::string&,
                                                const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseFileToSave(const std::string&, const std::string&,
                                                const std::string&) override {
        return std::nullopt;
    }
    void SetWaitPointer(bool) override {}
    bool OpenBusyPopup() override { return false; }
    void CloseBusyPopup() override {}
    bool IsBusyPopupOpen() const override { return false; }

    // A message of the front end itself, printed and kept with the others.
    void Note(const std::string& text);
    // A message already printed (a failed write's), kept with the others for the report.
    void Keep(const std::string& text) { m_messages.push_back(text); }
    // The messages shown so far, in order.
    const std::vector<std::string>& Messages() const { return m_messages; }

  private:
    LineSink m_print;
    std::vector<std::string> m_messages;
};

class HeadlessDesigner {
  public:
    // dialogs: the front end's (plain HeadlessDialogs when none is given).
    explicit HeadlessDesigner(std::unique_ptr<HeadlessDialogs> dialogs = nullptr);
    HeadlessDesigner(const HeadlessDesigner&) = delete;
    HeadlessDesigner& operator=(const HeadlessDesigner&) = delete;

    // The coefficient format the window starts with: the stored one, FLT32 when there is none.
    int StartupCoefFormat();

    // The design command of the window: reads the fields into the session's request (an edge 2
    // only for the band types) and runs the session's Create (CreateFromSpec), whose outcome it
    // answers.
    CreateOutcome Create();

    HeadlessDialogs& dialogs() { return *m_dialogs; }

    // What the fields hold: as the window shows them on a first start (the stored specification,
    // its defaults in the empty store, completed), or typed. A loaded file's specification is
    // completed from what they show at the start.
    SpecEntries fields{};

    MemorySettingsStore store;
    Preferences prefs{&store};
    DesignEngine engine;
    std::unique_ptr<DesignSession> ws = std::make_unique<DesignSession>();

  private:
    std::unique_ptr<HeadlessDialogs> m_dialogs;
};

// Whether Load measured the coefficients of a file that names no sampling frequency: the window
// measures them at the rate its field shows, which a designer without a window does not make up.
bool MeasuredWithoutRate(const DesignSession& ws, const LoadOutcome& load);

// The current filter as a report states it, taken once a command has run: its title (nullopt when
// it has none, or when it was not asked for: titled false, as for a command that produced no
// filter), the filter as its description sees it (DesignSession::CurrentSnapshot) and the
// frequency where the window puts its cursor.
struct FilterRecord {
    std::optional<std::string> title;
    CurrentFilter filter;
    double cursorHz = 0.0;
};
FilterRecord RecordCurrentFilter(DesignSession& ws, bool titled);

// A fixed-point word the achieved values of a report were measured in, and the words themselves.
struct ReportedWords {
    FixedPointFormat format;
    int saturated = 0;
    std::vector<int> values;
};

// Measures the current filter's coefficients quantised to the word asked for
// (DesignSession::MeasureInWord): the achieved values become those of the words, and words
// describes them. False when the words hold no measurable filter (a message says so).
bool MeasureInWords(DesignSession& ws, const FixedPointRequest& fixed, ReportedWords& words);

}  // namespace ondela
