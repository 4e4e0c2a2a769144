// A stand-in for the editor that records every call in one shared log, which the recording
// dialogs share, so tests can check both what was shown and in which order.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "numbers/number_text.h"
#include "tests/support/named_spec.h"
#include "tests/workspace/recording_dialogs.h"
#include "workspace/design_session.h"
#include "workspace/editor_port.h"
#include "workspace/user_dialogs.h"

namespace ondela::testing {

using EventLog = std::vector<std::string>;

class FakeEditor : public EditorPort {
  public:
    explicit FakeEditor(EventLog& log) : log_(log) {}

    int OpenEditor(const std::string&) override {
        if (open) return kEditorAlreadyOpen;
        if (openFailure != kEditorOpened) return openFailure;
        open = true;
        return kEditorOpened;
    }
    bool IsEditorOpen() const override { return open; }
    void ClearEditorText() override {
        log_.push_back("ClearEditorText");
        if (open) text.clear();
    }
    void SetEditorTitle(const std::string& t) override {
        log_.push_back("SetEditorTitle " + t);
        if (open) title = t;
    }
    void SetEditorText(const char* t, int length) override {
        log_.push_back(FormatText("SetEditorText %d", length));
        if (open) text.assign(t, static_cast<size_t>(length));
    }
    int GetEditorText(char* buffer, int size) override {
        if (!open || failGetText) return -1;
        if (buffer == nullptr || size <= 0) return 0;
        const int n = std::min(static_cast<int>(text.size()), size - 1);
        std::copy_n(text.data(), n, buffer);
        buffer[n] = '\0';
        return n;
    }
    int GetEditorTextLength() const override { return open ? static_cast<int>(text.size()) : -1; }
    bool CloseEditor() override {
        open = false;
        return true;
    }

    bool open = true;
    int openFailure = 0;       // what OpenEditor answers instead of opening (-2, -3); 0 opens
    bool failGetText = false;  // GetEditorText fails as if there were no editor
    std::string title;
    std::string text;

  private:
    EventLog& log_;
};

// A workspace wired to the three fakes.
struct WiredWorkspace {
    WiredWorkspace() : editor(log), dialogs(log) {
        ws.m_editor = &editor;
        ws.m_dialogs = &dialogs;
    }

    // The messages shown so far, in order.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& e : log)
            if (e.rfind("Message ", 0) == 0) out.push_back(e.substr(8));
        return out;
    }

    EventLog log;
    DesignSession ws;
    FakeEditor editor;
    RecordingDialogs dialogs;
};

}  // namespace ondela::testing
