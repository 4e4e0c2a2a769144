/*
 * Turns the export dialog's choices into an ExportRequest, has JudgeExport weigh it against the
 * workspace's current filter, and from the verdict builds either the preview text or the written
 * file. Judge is the shared step: Preview and WriteTo each call it, so every path judges the
 * current filter again with the current choices and maps the refusal kind to the message the user
 * sees. Export runs Preview first, asks through UserDialogs for a file, then calls WriteTo, and
 * after a successful write stores the file's folder in the workspace's m_saveDir.
 */
#include "ui/export/export_session.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "numbers/number_text.h"
#include "workspace/design_session.h"
#include "workspace/export_guard.h"
#include "workspace/export_summary.h"
#include "workspace/file_paths.h"
#include "workspace/file_replace.h"
#include "workspace/filter_file_text.h"
#include "workspace/user_dialogs.h"

namespace ondela {

namespace {

// One message shared by three refusal kinds in Judge.
constexpr const char* kNoFilter = "No valid filter coefs available";

// The first description of the chooser's filter.
const char* FormatLabel(ExportFormat format) {
    // The labels begin the chooser filter in ChooserFilter; the return after the switch covers a
    // value outside the enumeration.
    switch (format) {
        case ExportFormat::Coe:
            return "Xilinx COE Files";
        case ExportFormat::Mif:
            return "Memory Initialisation Files";
        case ExportFormat::Vhdl:
            return "VHDL Files";
        case ExportFormat::Verilog:
            return "Verilog Include Files";
        case ExportFormat::Cmsis:
            return "C Header Files";
        case ExportFormat::Csv:
            return "CSV Files";
        case ExportFormat::Npy:
            return "NumPy Arrays";
        case ExportFormat::Json:
            return "JSON Files";
    }
    return "Files";
}

std::string Decibels(const char* format, double db) {
    return FormatText(format, db);
}

}  // namespace

ExportSession::ExportSession(DesignSession& ws, std::string program, std::string version)
    : m_ws(ws), m_program(std::move(program)), m_version(std::move(version)) {
    // Set here from the current filter so the dialog opens with it; ExportDialog keeps this name
    // even over a start choice.
    choices.name = DefaultName();
    // An unset HOME leaves homeDir empty.
    if (const char* home = std::getenv("HOME")) homeDir = home;
}

std::string ExportSession::DefaultName() const {
    // An invalid filter, or an empty type name, gives "fir".
    std::string name = m_ws.Current().valid ? FilterTypeName(m_ws.Current().request.type) : "";
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.empty() ? "fir" : name;
}

ExportRequest ExportSession::Choices() const {
    ExportRequest request;
    request.fixed.wordBits = choices.wordBits;
    request.fixed.fracBits = choices.fracBits;
    request.fixed.rounding = choices.rounding;
    request.name = choices.name;
    request.options.radix = choices.radix;
    request.options.cmsisType = choices.cmsisType;
    // realValues counts only for CSV and NumPy, so a box left checked from an earlier CSV choice
    // has no effect on other formats.
    request.options.realValues = choices.realValues && (choices.format == ExportFormat::Csv ||
                                                        choices.format == ExportFormat::Npy);
    return request;
}

ExportVerdict ExportSession::Judge(std::string& refusal) {
    // The window exports the filter it shows, measured at the rate it shows, whatever fields
    // Load completed.
    const ExportSource source{m_ws.Current().achieved.fs, {}};
    ExportVerdict verdict =
        JudgeExport(m_ws, source, choices.format, Choices(), m_program, m_version);
    // Each refusal kind maps to the user's message; kCoefficients and kExport pass the verdict's
    // own problem text through as it is.
    switch (verdict.refusal) {
        case ExportRefusal::kNone:
            refusal.clear();
            break;
        case ExportRefusal::kNoFilter:
        case ExportRefusal::kNoCoefficients:
        case ExportRefusal::kUnreadableFields:  // not asked: the source names none
            refusal = kNoFilter;
            break;
        case ExportRefusal::kNoSamplingRate:
            refusal = "The filter has no sampling frequency: its coefficients cannot be measured.";
            break;
        case ExportRefusal::kCoefficients:
        case ExportRefusal::kExport:
            refusal = verdict.problem;
            break;
    }
    return verdict;
}

ExportPreview ExportSession::Preview() {
    ExportPreview p;
    const ExportVerdict verdict = Judge(p.refusal);
    // After a refusal only p.refusal is filled: lines and warnings stay empty and measurable stays
    // false.
    if (verdict.Refused()) return p;
    p.quantised = verdict.words;
    const QuantisedCoefs& q = p.quantised;
    p.design = verdict.request.design;
    const DesignSummary& d = p.design;
    p.measurable = d.noFilter.empty();
    const TargetMiss miss = MissedInWords(d);
    p.attenuationMissed = miss.attenuation;
    p.rippleMissed = miss.ripple;

    const std::string qName = QFormatName(q.format);
    const std::string word =
        FormatText("%d-bit signed, ", q.format.wordBits) + FractionBitsText(q.format.fracBits);
    // When QFormatName gives a name, the word text follows it in brackets; otherwise the word text
    // stands alone; the rounding text ends the line.
    p.lines.push_back((qName.empty() ? word : qName + " (" + word + ")") + ", rounded " +
                      RoundingText(q.format.rounding));
    p.lines.push_back(q.saturated == 0
                          ? FormatText("%zu coefficients, none saturated", q.values.size())
                          : SaturationText(q));

    // Half-band filters get no ripple line, whatever ripple the summary holds.
    const bool halfBand = d.type == FilterTypeName(HalfBand);
    if (d.achievedAttenuation) {
        std::string line = Decibels("Stop-band attenuation %.1f dB", *d.achievedAttenuation);
        if (d.targetAttenuation) line += Decibels(" (%.1f dB asked for)", *d.targetAttenuation);
        p.lines.push_back(line);
    }
    if (d.achievedRipple && !halfBand) {
        std::string line = Decibels("Pass-band ripple %.3f dB", *d.achievedRipple);
        if (d.targetRipple) line += Decibels(" (%.3f dB asked for)", *d.targetRipple);
        p.lines.push_back(line);
    }
    if (!d.noFilter.empty()) p.lines.push_back("No filter: " + d.noFilter);

    // Warnings go to p.warnings, not p.lines, which the dialog shows in its separate warning
    // label.
    for (const ExportWarning& warning : verdict.warnings) {
        switch (warning.kind) {
            case ExportWarningKind::kNoFilter:
                p.warnings.push_back("Warning: the words hold no filter: " + warning.reason + ".");
                break;
            case ExportWarningKind::kMissedTargets:
                p.warnings.push_back(
                    FormatText("Warning: in %d-bit words the filter misses its specification: ",
                               warning.word.wordBits) +
                    warning.reason + ".");
                break;
            case ExportWarningKind::kSaturated:
                p.warnings.push_back(
                    FormatText("Warning: %d coefficient%s saturated; fewer fraction bits "
                               "keep them inside the word.",
                               warning.saturated, warning.saturated == 1 ? "" : "s"));
                break;
        }
    }
    return p;
}

std::string ExportSession::ChooserFilter() const {
    // The + 1 skips the leading dot of the extension, so ".coe" gives "coe" and the filter "Xilinx
    // COE Files (*.coe)|*.coe|All Files (*.*)|*.*".
    const char* ext = ExportFileExtension(choices.format) + 1;  // without the dot
    return FormatText("%s (*.%s)|*.%s|All Files (*.*)|*.*", FormatLabel(choices.format), ext, ext);
}

std::string ExportSession::ProposedFileName() {
    // HDL tools and compilers take file names without spaces: the identifier the declarations are
    // named after (a VHDL file after its package, NAME_pkg).
    const std::string name = IdentifierProblem(choices.name).empty() ? choices.name : DefaultName();
    return name + (choices.format == ExportFormat::Vhdl ? "_pkg" : "") +
           ExportFileExtension(choices.format);
}

std::string ExportSession::StartDirectory() {
    return m_ws.ExportStartDirectory(homeDir);
}

ExportWrite ExportSession::WriteTo(const std::string& path) {
    ExportWrite outcome;
    outcome.path = path;
    // Judged again at write time; a refusal's reason becomes the outcome's message, with written
    // still false.
    const ExportVerdict verdict = Judge(outcome.message);
    if (verdict.Refused()) return outcome;
    const ExportResult result = ExportCoefficients(choices.format, verdict.request);
    FileReplaceFailure failure;
    // An unusable path fails with its own message before ReplaceFileContents is called.
    if (!UsableFilePath(path)) {
        outcome.message = "Could not create the file " + path + ": the name cannot be used.";
        return outcome;
    }
    if (!ReplaceFileContents(path, result.content, &failure, m_ws.m_writeBytes)) {
        // The system error text is added only when the failure carries a nonzero error; failing at
        // the kCreate stage and failing later get different messages.
        const std::string reason = failure.error != 0 ? std::strerror(failure.error) : "";
        outcome.message =
            failure.stage == FileReplaceFailure::kCreate
                ? "Could not create the file " + path + (reason.empty() ? "" : ": " + reason) + "."
                : "Could not write the file " + path + (reason.empty() ? "" : ": " + reason) +
                      ". A file already there is left as it was.";
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

ExportWrite ExportSession::Export(UserDialogs& dialogs) {
    ExportWrite outcome;
    const ExportPreview preview = Preview();
    // A refusal is shown as a warning before any file chooser opens.
    if (!preview.refusal.empty()) {
        outcome.message = preview.refusal;
        dialogs.MessageBox(outcome.message, kAppTitle, MessageButtons::Ok, MessageIcon::Warning);
        return outcome;
    }
    const auto chosen =
        dialogs.ChooseFileToSave(StartDirectory(), ProposedFileName(), ChooserFilter());
    // A cancel or an empty name returns with no message and nothing written.
    if (!chosen || chosen->empty()) return outcome;
    outcome = WriteTo(*chosen);
    if (!outcome.written) {
        dialogs.MessageBox(outcome.message, kAppTitle, MessageButtons::Ok, MessageIcon::Error);
        return outcome;
    }
    // The next save, of a filter or of an export, starts in this folder.
    m_ws.m_saveDir = DirectoryOf(chosen->c_str());
    return outcome;
}

}  // namespace ondela
