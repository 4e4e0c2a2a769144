/*
 * Reads the filter editor's text for an Analysis, and opens the editor with the session's
 * description first when it reports no length (-1). It then sorts the length into empty or over
 * kEditorTextLimit, and otherwise copies the text into a zero-filled buffer that is cut at the
 * count the editor returns. The status of the result tells the caller which case happened.
 */
#include "workspace/editor_text.h"

#include <algorithm>
#include <vector>

#include "workspace/design_session.h"
#include "workspace/editor_port.h"

namespace ondela {

EditorText ReadEditorText(DesignSession& session, EditorPort* editor) {
    EditorText taken;
    int length = editor ? editor->GetEditorTextLength() : -1;
    if (length == -1) {
        const int opened = editor ? editor->OpenEditor(session.m_prefKeyPath) : kEditorNotCreated;
        // A null editor, or one that does not open, keeps the default status kNoEditor.
        if (opened != kEditorOpened && opened != kEditorAlreadyOpen) return taken;
        if (session.ShowInEditor() == 0) {
            taken.status = EditorText::Status::kNotShown;
            return taken;
        }
        length = editor->GetEditorTextLength();
    }
    if (length <= 0) {
        taken.status = EditorText::Status::kEmpty;
        return taken;
    }
    if (length > kEditorTextLimit) {
        taken.status = EditorText::Status::kTooLong;
        return taken;
    }
    // The editor copies at most the limit and terminates it; the text ends at its first zero.
    std::vector<char> buffer(static_cast<std::size_t>(kEditorTextLimit) + 2, '\0');
    const int got = editor->GetEditorText(buffer.data(), kEditorTextLimit + 1);
    // The buffer holds limit+2 chars, and clamping got to 0..limit keeps the terminator in range
    // for any count: got -1 writes at index 0.
    buffer[static_cast<std::size_t>(std::clamp(got, 0, kEditorTextLimit))] = '\0';
    if (got <= 0) {
        taken.status = EditorText::Status::kNotFetched;
        return taken;
    }
    taken.status = EditorText::Status::kRead;
    taken.text = buffer.data();
    return taken;
}

}  // namespace ondela
