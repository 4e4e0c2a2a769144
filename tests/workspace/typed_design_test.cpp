// Designs from typed values, one after the other and on several threads at once: the designer
// without a window shares nothing between designers, so many designs at once give, bit for bit,
// the filters of the same designs one after the other (the half-band memory included); the jobs
// of a batch each run once; the values that cannot be designed are named in the front end's words.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "workspace/parallel_jobs.h"
#include "workspace/typed_design.h"

namespace ondela {
namespace {

constexpr OptionNames kPlainNames{"f1", "f2", "ripple", "max_coefs", "meet_in_format", "word_bits"};

TypedDesign Typed(FilterType type, double fs, std::optional<double> f1, double attenuation,
                  std::optional<double> ripple, int maxCoefs) {
    TypedDesign d;
    d.type = type;
    d.fs = fs;
    d.f1 = f1;
    d.attenuation = attenuation;
    d.ripple = ripple;
    d.maxCoefs = maxCoefs;
    return d;
}

// A mixed set: every type and format, lengths from 21 to 301, half bands one after another (each
// design's half-band memory is its own), a search in the format, one in a word, an invalid
// specification and a design that is not possible.
std::vector<TypedDesign> MixedDesigns() {
    std::vector<TypedDesign> designs;
    const FilterType types[] = {LowPass, HighPass, BandPass, BandStop, HalfBand, HalfBand};
    for (int i = 0; i < 24; ++i) {
        TypedDesign d;
        d.type = types[i % 6];
        d.fs = i % 4 == 0 ? 44100.0 : 48000.0;
        if (d.type != HalfBand) {
            d.f1 = 3000.0 + 400.0 * i;
            d.ripple = 0.05 + 0.1 * (i % 5);
        }
        if (HasTwoEdges(d.type)) d.f2 = *d.f1 + 5000.0;
        d.attenuation = 40.0 + 4.0 * (i % 8);
        d.maxCoefs = 21 + 12 * (i % 24);
        d.format = i % 4;
        designs.push_back(d);
    }
    designs[5].meetInFormat = true;
    designs[5].format = INT16;
    designs[9].meetInFormat = true;
    designs[9].word = FixedPointRequest{10, std::nullopt, Rounding::Floor};
    designs[13].fs = 0.0;  // SORRY: Invalid Specifications
    designs[17] = Typed(LowPass, 48000.0, 1.0, 120.0, 0.001, 5);
    return designs;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

bool SameValueBits(const FilterSpec& a, const FilterSpec& b) {
    return a.fs == b.fs && a.attenuation == b.attenuation && a.ripple == b.ripple && a.f1 == b.f1 &&
           a.f2 == b.f2 && a.bandwidth == b.bandwidth && a.type == b.type &&
           a.maxCoefs == b.maxCoefs && a.numCoefs == b.numCoefs;
}

// The description without its first line, which holds the minute it was made.
std::string Undated(const std::string& text) {
    return text.substr(std::min(text.find('\n'), text.size()));
}

TEST(DesignsOnThreads, ManyAtOnceGiveTheFiltersOfOneAfterAnother) {
    const std::vector<TypedDesign> designs = MixedDesigns();
    std::vector<TypedDesignResult> serial;
    for (const TypedDesign& d : designs) {
        serial.push_back(DesignTyped(d, kCommandLineNames, TypedDesignUse::kReport));
    }
    for (const unsigned workers : {4u, 7u}) {
        SCOPED_TRACE(std::to_string(workers) + " threads");
        const std::vector<TypedDesignResult> parallel =
            DesignTypedMany(designs, kCommandLineNames, workers);
        ASSERT_EQ(parallel.size(), serial.size());
        for (std::size_t i = 0; i < serial.size(); ++i) {
            SCOPED_TRACE("design " + std::to_string(i));
            const TypedDesignResult& a = serial[i];
            const TypedDesignResult& b = parallel[i];
            EXPECT_EQ(b.problem, a.problem);
            EXPECT_EQ(b.status, a.status);
            EXPECT_EQ(b.engineStatus, a.engineStatus);
            EXPECT_EQ(b.produced, a.produced);
            EXPECT_EQ(b.messages, a.messages);
            EXPECT_TRUE(SameBits(b.record.filter.taps, a.record.filter.taps));
            EXPECT_TRUE(SameValueBits(b.record.filter.achieved, a.record.filter.achieved));
            EXPECT_TRUE(SameValueBits(b.record.filter.request, a.record.filter.request));
            EXPECT_EQ(b.record.title, a.record.title);
            EXPECT_EQ(b.words.has_value(), a.words.has_value());
            if (a.words && b.words) {
                EXPECT_EQ(b.words->values, a.words->values);
            }
            EXPECT_EQ(Undated(b.description), Undated(a.description));
        }
    }
    // The set holds what it is meant to: filters, a failure of each kind and the words.
    EXPECT_TRUE(serial[0].produced);
    EXPECT_FALSE(serial[13].entered);
    EXPECT_TRUE(serial[17].entered && !serial[17].produced);
    EXPECT_TRUE(serial[9].words.has_value());
}

TEST(DesignsOnThreads, EachJobRunsOnceWhateverTheThreads) {
    for (const std::size_t count : {0u, 1u, 5u, 300u}) {
        for (const unsigned workers : {0u, 1u, 2u, 16u}) {
            std::vector<std::atomic<int>> runs(count);
            RunJobs(count, workers, [&](std::size_t i) { ++runs[i]; });
            for (std::size_t i = 0; i < count; ++i) {
                EXPECT_EQ(runs[i].load(), 1)
                    << count << " jobs, " << workers << " threads, job " << i;
            }
        }
    }
}

TEST(TypedDesignProblem, ValuesThatCannotBeDesignedAreNamedInTheFrontEndsWords) {
    const TypedDesign lowPass = Typed(LowPass, 48000.0, 8000.0, 60.0, 0.5, 63);
    struct Case {
        const char* what;
        TypedDesign design;
        const char* commandLine;
        const char* plain;
    };
    TypedDesign noEdge = lowPass;
    noEdge.f1.reset();
    TypedDesign bandWithoutF2 = lowPass;
    bandWithoutF2.type = BandPass;
    TypedDesign noRipple = lowPass;
    noRipple.ripple.reset();
    TypedDesign wordAlone = lowPass;
    wordAlone.word = FixedPointRequest{};
    const TypedDesign halfBandEdge = Typed(HalfBand, 48000.0, 10000.0, 60.0, std::nullopt, 63);
    TypedDesign equalEdges = lowPass;
    equalEdges.type = BandStop;
    equalEdges.f2 = 8000.0;
    TypedDesign halfBandAtAQuarter = halfBandEdge;
    halfBandAtAQuarter.f1 = 12000.0;
    const Case cases[] = {
        {"low pass", lowPass, "", ""},
        {"half band at fs/4", halfBandAtAQuarter, "", ""},
        {"no edge", noEdge, "--f1 is required", "f1 is required"},
        {"band without f2", bandWithoutF2, "--f2 is required for a band pass or band stop",
         "f2 is required for a band pass or band stop"},
        {"no ripple", noRipple, "--ripple is required", "ripple is required"},
        {"word alone", wordAlone, "--word-bits is used with --meet-in-format",
         "word_bits is used with meet_in_format"},
        {"half band edge", halfBandEdge,
         "--f1: a half band has its edge at fs/4 = 12000 Hz, not 10000 Hz",
         "f1: a half band has its edge at fs/4 = 12000 Hz, not 10000 Hz"},
        {"equal edges", equalEdges, "--f1 and --f2: a band needs two different edges",
         "f1 and f2: a band needs two different edges"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypedDesignProblem(c.design, kCommandLineNames), c.commandLine) << c.what;
        EXPECT_EQ(TypedDesignProblem(c.design, kPlainNames), c.plain) << c.what;
        if (*c.plain != '\0') {
            // Nothing is designed: the result says why and nothing else.
            const TypedDesignResult r = DesignTyped(c.design, kPlainNames, TypedDesignUse::kReport);
            EXPECT_EQ(r.problem, c.plain);
            EXPECT_FALSE(r.entered);
            EXPECT_TRUE(r.messages.empty());
        }
    }
}

}  // namespace
}  // namespace ondela
