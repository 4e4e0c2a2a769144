#include "workspace/typed_design.h"

#include <cmath>
#include <new>

#include "engine/filter_limits.h"
#include "numbers/number_text.h"
#include "workspace/parallel_jobs.h"

namespace ondela {

namespace {

// The half band's edge is fixed at a quarter of the sampling frequency; a typed edge is accepted
// when it differs from it by no more than this fraction of fs (a "kHz" form may be off by an
// ulp).
constexpr double kQuarterTolerance = 1e-9;

}  // namespace

std::string TypedDesignProblem(const TypedDesign& d, const OptionNames& names) {
    const bool band = HasTwoEdges(d.type);
    const bool halfBand = d.type == HalfBand;
    if (!halfBand && !d.f1) return std::string(names.f1) + " is required";
    if (band && !d.f2) return std::string(names.f2) + " is required for a band pass or band stop";
    if (!halfBand && !d.ripple) return std::string(names.ripple) + " is required";
    if (d.word && !d.meetInFormat) {
        return std::string(names.wordBits) + " is used with " + names.meetInFormat;
    }
    if (halfBand && d.f1) {
        // A half band has its edge at fs/4; a typed edge must say so.
        const double quarter = HalfBandEdge(d.fs);
        if (!(std::fabs(*d.f1 - quarter) <= kQuarterTolerance * std::fabs(d.fs))) {
            return std::string(names.f1) +
                   ": a half band has its edge at fs/4 = " + FormatText("%g", quarter) +
                   " Hz, not " + FormatText("%g", *d.f1) + " Hz";
        }
    }
    if (band && *d.f1 == *d.f2) {
        return std::string(names.f1) + " and " + names.f2 + ": a band needs two different edges";
    }
    return {};
}

std::string CorrectionText(const EntryCorrection& c, double f1, const OptionNames& names) {
    switch (c.kind) {
        case EntryCorrection::kEdge1AboveLimit:
            return FormatText("%s: %.10g Hz is above 0.4999 fs; %.10g Hz is used", names.f1,
                              c.typed, c.used);
        case EntryCorrection::kEdge2AboveLimit:
            return FormatText(
                "%s: %.10g Hz is above 0.4999 fs; %.10g Hz is used, halfway from %s to 0.4999 fs",
                names.f2, c.typed, c.used, names.f1);
        case EntryCorrection::kEdge2NotAboveEdge1:
            return FormatText(
                "%s: %.10g Hz is not above %s (%.10g Hz); %.10g Hz is used, halfway from %s to "
                "0.4999 fs",
                names.f2, c.typed, names.f1, f1, c.used, names.f1);
        case EntryCorrection::kCountOutOfRange:
            return FormatText("%s: %.10g is outside 3 to 4096; %.10g is used", names.maxCoefs,
                              c.typed, c.used);
    }
    return {};
}

TypedDesignResult DesignTyped(const TypedDesign& d, const OptionNames& names, TypedDesignUse use,
                              std::unique_ptr<HeadlessDialogs> dialogs) {
    TypedDesignResult result;
    result.problem = TypedDesignProblem(d, names);
    if (!result.problem.empty()) return result;
    HeadlessDesigner designer(std::move(dialogs));
    DesignSession& ws = *designer.ws;

    // The values as typed into the window's fields; what they would correct without a word is
    // said first.
    const bool halfBand = d.type == HalfBand;
    SpecEntries typed;
    typed.type = d.type;
    typed.fs = d.fs;
    typed.f1 = halfBand ? 0.0 : *d.f1;
    typed.f2 = HasTwoEdges(d.type) ? *d.f2 : 0.0;
    typed.attenuation = d.attenuation;
    typed.ripple = halfBand ? 0.0 : *d.ripple;
    typed.maxCoefs = d.maxCoefs;
    for (const EntryCorrection& c : ReadSpecEntries(typed, FieldShows).corrections) {
        designer.dialogs().Note(CorrectionText(c, d.f1.value_or(0.0), names));
    }

    // Unless told otherwise, the format the window starts with.
    ws.SelectFormat(static_cast<CoefFormat>(d.format ? *d.format : designer.StartupCoefFormat()));
    designer.fields = typed;
    ws.m_meetInFormat = d.meetInFormat;
    ws.m_meetWord = d.word;

    const CreateOutcome design = designer.Create();
    result.entered = design.entered;
    result.status = design.result;
    result.engineStatus = design.engineStatus;
    result.produced = design.result == 0;
    result.described = ws.CurrentSnapshot();
    if (result.produced) {
        // As Save does: the description of the filter in the chosen format.
        result.descriptionRefusal = ws.DescriptionRefusal();
        if (!result.descriptionRefusal) {
            result.description = std::string(ws.Text());
        } else if (use == TypedDesignUse::kDescription) {
            ws.ShowMessage(*result.descriptionRefusal);
        }
    }
    // Measured in the word after the description was built, which keeps its format.
    if (result.produced && d.word && use == TypedDesignUse::kReport) {
        result.words.emplace();
        MeasureInWords(ws, *d.word, *result.words);
    }
    result.record = RecordCurrentFilter(ws, result.produced);
    result.messages = designer.dialogs().Messages();
    return result;
}

std::vector<TypedDesignResult> DesignTypedMany(const std::vector<TypedDesign>& designs,
                                               const OptionNames& names, unsigned workers) {
    std::vector<TypedDesignResult> results(designs.size());
    RunJobs(designs.size(), workers, [&](std::size_t i) {
        try {
            results[i] = DesignTyped(designs[i], names, TypedDesignUse::kReport);
        } catch (const std::bad_alloc&) {
            results[i] = TypedDesignResult{};
            results[i].problem = "not enough memory for the design";
            results[i].outOfMemory = true;
        }
    });
    return results;
}

}  // namespace ondela
