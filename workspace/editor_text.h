// The text Analysis reads from the filter editor, taken by the front end before the command: a
// closed editor is opened and given the current description first, as the user would do.
#pragma once

#include <string>

namespace ondela {

class DesignSession;
class EditorPort;

struct EditorText {
    enum class Status {
        kRead,        // text holds what the editor holds
        kNoEditor,    // no editor could be opened
        kNotShown,    // the opened editor got no description (a message said why)
        kEmpty,       // the editor holds nothing
        kTooLong,     // more than kEditorTextLimit characters
        kNotFetched,  // the editor gave no text
    };
    Status status = Status::kNoEditor;
    std::string text;
};

// What editor holds for an Analysis of session's filter (editor may be null: no editor).
EditorText ReadEditorText(DesignSession& session, EditorPort* editor);

}  // namespace ondela
