/*
 * Maps each export format to its name and extension through one table, and runs an export as a
 * fixed pipeline: the general checks of the request, quantisation to the word the format takes,
 * the format's own checks, then one writer per format. The first check that fails ends the export,
 * and the result records which check it was. The quantised values are kept in the result even when
 * the format refuses them.
 */
#include "export/coef_export.h"

#include <utility>

#include "numbers/number_text.h"

namespace ondela {

namespace {

struct FormatRow {
    ExportFormat format;
    const char* name;
    const char* extension;
};

// Each format needs exactly one row here. Both lookups scan the rows in order, so a name that
// appears twice resolves to its first row.
constexpr FormatRow kFormats[] = {
    {ExportFormat::Coe, "coe", ".coe"},   {ExportFormat::Mif, "mif", ".mif"},
    {ExportFormat::Vhdl, "vhdl", ".vhd"}, {ExportFormat::Verilog, "verilog", ".vh"},
    {ExportFormat::Cmsis, "cmsis", ".h"}, {ExportFormat::Csv, "csv", ".csv"},
    {ExportFormat::Npy, "npy", ".npy"},   {ExportFormat::Json, "json", ".json"},
};

const FormatRow& RowOf(ExportFormat format) {
    for (const FormatRow& row : kFormats) {
        if (row.format == format) return row;
    }
    // A format without a row falls back to the first row, coe.
    return kFormats[0];
}

// What the format's own options and limits refuse; empty when they allow the file.
std::string FormatProblem(ExportFormat format, const ExportOptions& options,
                          const QuantisedCoefs& q) {
    // Only COE and MIF read the radix, so a bad radix does not stop the other formats.
    if ((format == ExportFormat::Coe || format == ExportFormat::Mif) && options.radix != 10 &&
        options.radix != 16) {
        return FormatText("The radix must be 10 or 16; %d was asked for.", options.radix);
    }
    if (format == ExportFormat::Cmsis) {
        // A word the chosen CMSIS type cannot hold is reported ahead of the tap count.
        const std::string problem = CmsisProblem(q.format, options.cmsisType);
        if (!problem.empty()) return problem;
        // The FIR functions count taps in 16 bits.
        if (q.values.size() > 65534) return "A CMSIS-DSP filter has at most 65534 taps.";
    }
    return {};
}

}  // namespace

const char* ExportFormatName(ExportFormat format) {
    return RowOf(format).name;
}

std::optional<ExportFormat> ExportFormatFromName(std::string_view name) {
    for (const FormatRow& row : kFormats) {
        // The match is exact and case-sensitive, so "COE" gives none.
        if (name == row.name) return row.format;
    }
    return std::nullopt;
}

const char* ExportFileExtension(ExportFormat format) {
    return RowOf(format).extension;
}

bool IsTextExport(ExportFormat format) {
    return format != ExportFormat::Npy;
}

FixedPointRequest ExportWord(ExportFormat format, const ExportRequest& request) {
    FixedPointRequest word = request.fixed;
    // Only an unset fraction-bit count is replaced. A count given in the request is kept, and
    // CmsisProblem judges it later.
    if (format == ExportFormat::Cmsis && !word.fracBits) {
        word.fracBits = CmsisFracBits(request.options.cmsisType);
    }
    return word;
}

ExportResult ExportCoefficients(ExportFormat format, const ExportRequest& request) {
    ExportResult result;
    // All three problems are worked out first, but the array order decides which one is reported.
    // A bad name and bad coefficients together are reported as kIdentifier.
    const std::pair<ExportCheck, std::string> checks[] = {
        {ExportCheck::kIdentifier, IdentifierProblem(request.name)},
        {ExportCheck::kWord, FixedPointProblem(request.fixed)},
        {ExportCheck::kCoefficients, CoefficientProblem(request.coefs)},
    };
    for (const auto& [check, problem] : checks) {
        if (!problem.empty()) {
            result.error = problem;
            result.refusedBy = check;
            return result;
        }
    }
    // Quantising comes before the format check because CmsisProblem reads the quantised format and
    // the tap limit counts the quantised values.
    ExportContext context{request.name, request.design,
                          Quantise(request.coefs, ExportWord(format, request))};
    result.quantised = context.quantised;
    result.error = FormatProblem(format, request.options, context.quantised);
    if (!result.error.empty()) {
        result.refusedBy = ExportCheck::kFormat;
        return result;
    }

    const ExportOptions& o = request.options;
    // Each writer reads only its own options: the radix for COE and MIF, realValues for CSV and
    // .npy, and the CMSIS type for the header.
    switch (format) {
        case ExportFormat::Coe:
            result.content = CoeFile(context, o.radix);
            break;
        case ExportFormat::Mif:
            result.content = MifFile(context, o.radix);
            break;
        case ExportFormat::Vhdl:
            result.content = VhdlPackage(context);
            break;
        case ExportFormat::Verilog:
            result.content = VerilogInclude(context);
            break;
        case ExportFormat::Cmsis:
            result.content = CmsisHeader(context, o.cmsisType);
            break;
        case ExportFormat::Csv:
            result.content = CsvFile(context, o.realValues);
            break;
        case ExportFormat::Npy:
            // The .npy file is binary, yet its bytes are carried in the same string as the text
            // files.
            result.content = NpyFile(context, o.realValues);
            break;
        case ExportFormat::Json:
            result.content = JsonFile(context);
            break;
    }
    return result;
}

}  // namespace ondela
