// One design from values as typed, as the front ends without a window run it (ondela-cli design
// and batch, the Python module): the values checked, read as the window's fields read them (each
// correction the fields would make without a word said in a message, before any other), designed
// by a designer of its own as the window's Create designs them, and the outcome kept as plain
// data. The same values give the same filter, bit for bit, in every front end and on any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/filter_spec.h"
#include "export/fixed_point.h"
#include "workspace/field_entries.h"
#include "workspace/headless_designer.h"
#include "workspace/typed_values.h"

namespace ondela {

// The names a front end gives the values in its messages: "--f1" on the command line, "f1" in
// Python.
struct OptionNames {
    const char* f1;
    const char* f2;
    const char* ripple;
    const char* maxCoefs;
    const char* meetInFormat;
    const char* wordBits;
};
inline constexpr OptionNames kCommandLineNames{
    "--f1", "--f2", "--ripple", "--max-coefs", "--meet-in-format", "--word-bits"};

// The values of one design, each already read as a number.
struct TypedDesign {
    FilterType type = LowPass;
    double fs = 0.0;
    std::optional<double> f1;  // a half band's may be left out: it has its edge at fs/4
    std::optional<double> f2;  // the band types only
    double attenuation = 0.0;
    std::optional<double> ripple;  // not used by a half band
    int maxCoefs = 0;
    std::optional<int> format;  // the coefficient format; none: the one the window starts with
    // Designs again until the coefficients rounded to the format (or to word) meet the targets.
    bool meetInFormat = false;
    std::optional<FixedPointRequest> word;  // only with meetInFormat
};

// What keeps the values from being designed at all, in the front end's names: a value the type
// needs left out, a word without meetInFormat, a half band's edge other than fs/4, a band whose
// edges are equal. Empty when they can be designed.
std::string TypedDesignProblem(const TypedDesign& design, const OptionNames& names);

// What a front end says of a value the window's fields would have corrected silently
// ("--f1: 30000 Hz is above 0.4999 fs; 23995 Hz is used"); f1 is the first edge as typed.
std::string CorrectionText(const EntryCorrection& correction, double f1, const OptionNames& names);

// What the front end does with the design: reports it (the achieved values measured in the word,
// when one was asked for, as the JSON report states them), or writes its description (a
// description Save would refuse is refused with Save's message, and no word is measured).
enum class TypedDesignUse { kReport, kDescription };

// A typed design's outcome.
struct TypedDesignResult {
    // Why nothing was designed: the values cannot be (TypedDesignProblem), or the design ran out
    // of memory (outOfMemory). Nothing below is set then.
    std::string problem;
    bool outOfMemory = false;
    bool entered = false;  // the specification was valid, so a design was attempted
    // 0 when a filter was produced (warnings included), -1 for an invalid specification, else the
    // engine's status word that stopped the design.
    int status = -1;
    std::optional<int> engineStatus;  // the engine's status word; none when it did not run
    bool produced = false;
    std::vector<std::string> messages;  // the corrections first, then every message shown
    // The filter as reported: entered and achieved values (those of the words, when a word was
    // asked for), taps, format, title and cursor.
    FilterRecord record;
    // The filter as its description was written: the achieved values those of the coefficient
    // format.
    CurrentFilter described;
    std::optional<ReportedWords> words;  // kReport with a word: the words measured
    // Why Save would write no description ("No valid filter coefs available", too many
    // coefficients); none when it would.
    std::optional<std::string> descriptionRefusal;
    std::string description;  // the description as Save writes it (CR LF) when it can
};

// Designs the values with a designer of its own, whose dialogs are the front end's (plain
// HeadlessDialogs when none are given).
TypedDesignResult DesignTyped(const TypedDesign& design, const OptionNames& names,
                              TypedDesignUse use,
                              std::unique_ptr<HeadlessDialogs> dialogs = nullptr);

// Designs each of designs for a report (kReport) with a designer of its own, on up to workers
// threads at once (0: one per processor): the results in the order of designs.
std::vector<TypedDesignResult> DesignTypedMany(const std::vector<TypedDesign>& designs,
                                               const OptionNames& names, unsigned workers);

}  // namespace ondela
