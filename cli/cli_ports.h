// The designer as the command line has it: the workspace with its engine and settings, the modal
// dialogs, and the "fields" of the window, which are the specification typed on the command
// line; its Create does what the window's Create button does with its fields. Every message the
// window would show in a box is printed as one line on the error stream and kept, in order.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_support.h"
#include "engine/design_engine.h"
#include "engine/filter_spec.h"
#include "settings/memory_settings_store.h"
#include "settings/preferences.h"
#include "workspace/design_session.h"
#include "workspace/field_entries.h"
#include "workspace/missing_entries.h"
#include "workspace/user_dialogs.h"

namespace ondela::cli {

// Whether Load measured the coefficients of a file that names no sampling frequency: the window
// measures them at the rate its field shows, which the command line does not make up.
bool MeasuredWithoutRate(const DesignSession& ws, const LoadOutcome& load);

class CliDialogs : public UserDialogs {
  public:
    // seconds: a steady clock in seconds, for the progress lines (replaceable for tests); the
    // wait for a result starts when the dialogs are made, with the command.
    explicit CliDialogs(std::FILE* err, std::function<double()> seconds = SteadySeconds)
        : m_err(err), m_seconds(std::move(seconds)), m_quietSince(m_seconds()) {}

    // Prints the text and answers as a user who only ever presses OK, or No to a question.
    MessageAnswer MessageBox(const std::string& text, const std::string& caption,
                             MessageButtons buttons, MessageIcon icon) override;
    // Nobody chooses a file: the commands load the file named on the command line by its path.
    std::optional<std::string> ChooseFileToOpen(const std::string&, const std::string&,
                                                const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseFileToSave(const std::string&, const std::string&,
                                                const std::string&) override {
        return std::nullopt;
    }
    void SetWaitPointer(bool) override {}
    // No pop-up is ever shown.
    bool OpenBusyPopup() override { return false; }
    void CloseBusyPopup() override {}
    bool IsBusyPopupOpen() const override { return false; }
    // Once the command has run for more than a second, a search prints how far it has come,
    // about once a second; the lines are not messages (nor kept with them). Nothing cancels it.
    bool BusyProgress(const std::string& text) override;

    static double SteadySeconds() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // A message of the command line itself, printed and kept with the others.
    void Note(const std::string& text) {
        m_messages.push_back(text);
        PrintLine(m_err, text);
    }

    // A message already printed (a failed write's), kept with the others for the report.
    void Keep(const std::string& text) { m_messages.push_back(text); }

    // The messages shown so far, in order.
    const std::vector<std::string>& Messages() const { return m_messages; }

  private:
    std::FILE* m_err;
    std::vector<std::string> m_messages;
    std::function<double()> m_seconds;
    double m_quietSince;  // the start of the command, or the last progress line printed
};

// The designer as the window has it: an engine, the workspace, the dialogs and the fields, over
// settings kept in memory only, so that a run of the command line never touches the user's
// stored settings.
class CliDesigner {
  public:
    explicit CliDesigner(std::FILE* err);
    CliDesigner(const CliDesigner&) = delete;
    CliDesigner& operator=(const CliDesigner&) = delete;

    // The coefficient format the window starts with: the stored one, FLT32 when there is none.
    int StartupCoefFormat();

    // The design command of the window: reads the fields into the workspace's request (an edge 2
    // only for the band types) and runs the workspace's Create (CreateFromSpec), whose outcome
    // it answers.
    CreateOutcome Create();

    // What the fields hold: as the window shows them on a first start (the stored specification,
    // its defaults in the command line's empty store, completed), or typed. A loaded file's
    // specification is completed from what they show at the start.
    SpecEntries fields{};

    MemorySettingsStore store;
    Preferences prefs{&store};
    DesignEngine engine;
    std::unique_ptr<DesignSession> ws = std::make_unique<DesignSession>();
    CliDialogs dialogs;
};

}  // namespace ondela::cli
