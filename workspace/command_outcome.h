// What the designer's commands answer: what they did, the engine's status word where a design
// ran, and the messages they showed, in the order the user saw them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/fixed_point.h"
#include "workspace/user_dialogs.h"

namespace ondela {

// A message box a command showed: its text, caption and icon.
struct ShownMessage {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    bool operator==(const ShownMessage&) const = default;
};

// What a command changed of what the main window shows of the current filter, for the front end
// to show once the command has run.
struct DisplayChanges {
    // The request was re-shown in the specification fields (completed and held within what
    // they show), with the display limits of its rate and the cursor at its frequency.
    bool fields = false;
    // The achieved read-outs: filled from the achieved values (true), emptied (false), or left
    // as they were (nullopt). Either way the format radio shows the current format.
    std::optional<bool> achieved;
    // The display limits were reset to the whole range of the rate.
    bool limitsReset = false;
    // The cursor stands at the request's frequency (a design or a measurement placed it).
    bool cursorPlaced = false;
    // The filter's description changed: an open filter editor gets the new one.
    bool description = false;
    bool operator==(const DisplayChanges&) const = default;
};

// What a design (Create, or one of its steps) did.
struct CreateOutcome {
    // The specification was valid and entered, so a design was attempted.
    bool entered = false;
    // 0 when a coefficient set was designed (possibly after a warning), -1 for an invalid
    // specification, otherwise the engine's status word that stopped the design.
    int result = -1;
    // The engine's status word of its last design (that of the meet-in-format search's last
    // trial when the search ran); nullopt when the engine did not run.
    std::optional<int> engineStatus;
    std::vector<ShownMessage> messages;
    DisplayChanges display;

    bool Designed() const { return entered && result == 0; }
};

// What a change of the coefficient format did.
struct FormatOutcome {
    // The current filter was measured again in the new format.
    bool remeasured = false;
    std::vector<ShownMessage> messages;
    DisplayChanges display;
};

// What Load did with a file.
struct LoadOutcome {
    // The file was read: it could be opened, was not too large and was read to its end.
    bool read = false;
    // The file was read and holds a description (its marker).
    bool described = false;
    // The design of the file's specification, when it held one to design.
    std::optional<CreateOutcome> design;
    // The file's coefficients were measured (it held no specification to design).
    bool coefsMeasured = false;
    // The sampling frequency the file names; 0 when it names none.
    double fileRate = 0.0;
    // The display limits were reset for the whole axis of the measured filter.
    bool limitsReset = false;
    std::vector<ShownMessage> messages;
    DisplayChanges display;
};

// What measuring the current filter in a fixed-point word did.
struct WordOutcome {
    QuantisedCoefs words;   // the taps as words: their format, the saturated count, the integers
    bool measured = false;  // the achieved values are now those of the words
    std::vector<ShownMessage> messages;
};

// What the Analysis command did: the number of coefficients it measured, or one of the codes of
// AnalysisOutcome (design_session.h).
struct AnalysisReport {
    int result = -1;
    std::vector<ShownMessage> messages;
    DisplayChanges display;
};

}  // namespace ondela
