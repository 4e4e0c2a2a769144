// The error search of the exchange: the weighted error of the current interpolant at grid points,
// cached per iteration and computed first the faster way with a bound on its distance from the
// exact error.
#pragma once

#include <array>

#include "engine/exchange_limits.h"

namespace ondela {

struct DesignWork;

// Grid points whose errors are evaluated side by side, one per vector lane.
constexpr int kExchangeLanes = 4;
// Reference points whose quotients the faster evaluation folds into one division.
constexpr int kFoldTerms = 4;

// On grids of fewer points, climbs read every point: finding where a climb may go to its
// predicted top costs about as much per reference point as the errors it saves, which grow with
// the reference points (the terms of each error) and the grid points per ripple (the length of
// the climbs), and so with the grid.
constexpr int kMinJumpGrid = 12000;

// How the search evaluates errors. Designs use Usual; the other two are for comparisons: never
// use the faster evaluation, or use it wherever the bounds hold, however short the filter and
// however wide the bounds.
enum class SearchMode { Usual, ExactOnly, FastWherever };

// What the search keeps from one iteration.
struct ErrorSearchCache {
    SearchMode mode = SearchMode::Usual;

    // Weighted errors of the current iteration: errorCache[k] is valid while errorStamp[k]
    // equals searchStamp, which is raised once per iteration.
    std::array<double, kGridCapacity + 2> errorCache;
    std::array<unsigned, kGridCapacity + 2> errorStamp{};
    unsigned searchStamp = 0;
    // |errorCache[k] - exact error| <= errorBound[k]; 0 once the value is the exact one. A faster
    // error first gets the wide bound that needs no sums over the reference set; the tight one
    // (TightErrorBound) replaces it when a comparison needs it, and boundStamp[k] then equals
    // searchStamp.
    std::array<double, kGridCapacity + 2> errorBound;
    std::array<unsigned, kGridCapacity + 2> boundStamp{};
    // The faster evaluation's value of the interpolant and its denominator sum at each point it
    // evaluated in this iteration, from which the tight bound is formed.
    std::array<double, kGridCapacity + 2> fastValue;
    std::array<double, kGridCapacity + 2> fastDen;

    // Whether the errors computed before the search also cover the climbs the ripples' tops
    // predict (PrecomputeTops, PrecomputeClimbs); off only to compare with the neighbours alone.
    bool predictClimbs = true;
    // Whether a scan of the search may pass over the points between two reference points, and a
    // climb go to its predicted top, where the turning points of the interpolant are accounted
    // for (ExtremalSearch::Certify); off only to compare with scans and climbs of every point.
    bool passOver = true;
    // For each interval between reference points j and j + 1 (0: below the first, nz: above the
    // last), how often the interpolant turns over its grid points in this iteration: 0 or 1
    // where ExtremalSearch::Certify shows it, else -1.
    std::array<signed char, kMaxCosines + 4> turnsAfter;
    // Where and with which sign the slope of the interpolant along the grid is known, in rising
    // order of the grid (sign times (g + 1) for the stretch between grid points g and g + 1),
    // and how many turns the count leaves unaccounted for (ExtremalSearch::Certify).
    std::array<int, 4 * kMaxCosines + 8> slopeSample;
    int slopeSamples = 0;
    int freeTurns = 0;
    // For each reference point, whether its climb goes to the predicted top (1) or reads every
    // point (0).
    std::array<signed char, kMaxCosines + 4> climbJumps;
    // For each reference point, the top its climb is predicted to reach (0 where it does not
    // climb) and the top the errors around that one put closer (PrecomputeTops).
    std::array<int, kMaxCosines + 4> climbTop;
    std::array<int, kMaxCosines + 4> closerTop;
    long long evaluationCalls = 0;  // kernel calls for errors (kExchangeLanes points each)

    bool fastSearch = false;        // this iteration uses the faster evaluation (still)
    int fastPoints = 0;             // points evaluated the faster way in this iteration
    int resolvedPoints = 0;         // exact calls for points of them needed after all
    long long fastPointsTotal = 0;  // points evaluated the faster way, all iterations together
    double searchYMax = 0.0;        // largest |y(j)|
    double searchK = 0.0;           // rounding-error factor of the two summations (see ErrorBound)

    // The reference set as the faster evaluation reads it (0-based, padded to whole groups of
    // kFoldTerms with terms of weight 0): abscissae, weights and weights times ordinates.
    std::array<double, kMaxCosines + 4> foldX;
    std::array<double, kMaxCosines + 4> foldAd;
    std::array<double, kMaxCosines + 4> foldAdY;
    int foldTerms = 0;
    // |ad(j)|, and for the interval between reference points k - 1 and k, the wide bound of
    // sum |ad(j) / (x - x(j))| over every other reference point j: those above through the
    // distance from x(k - 1) to x(k - 2), those below through that from x(k) to x(k + 1).
    std::array<double, kMaxCosines + 4> absAd;
    std::array<double, kMaxCosines + 4> farWide;
    // For reference point k, the sums of |ad(j)| / |x(j) - x(k)| over the points above it (j < k)
    // and below it (j > k): they bound sum |ad(j) / (x - x(j))| between points tightly. Each is
    // formed the first time a tight bound needs it in an iteration (its stamp then equals
    // searchStamp).
    std::array<double, kMaxCosines + 4> farAbove;
    std::array<double, kMaxCosines + 4> farBelow;
    std::array<unsigned, kMaxCosines + 4> farAboveStamp{};
    std::array<unsigned, kMaxCosines + 4> farBelowStamp{};
    // For each grid point, the first reference point whose abscissa is not above its cosine, while
    // gridBelowValid; else the reference point found for the last grid point whose bound was
    // formed, where the next look-up starts (the search moves in small steps).
    std::array<int, kGridCapacity + 2> gridBelow;
    bool gridBelowValid = false;
    int belowHint = 1;
};

// Prepares the search for the reference set of a new iteration (x, y, ad and dev set): the faster
// evaluation where its bounds hold and pay, the exact one elsewhere.
void PrepareSearch(DesignWork& w);

// Starts a new iteration: every cached error becomes stale.
void NewErrorStamp(DesignWork& w);

// Computes, kExchangeLanes points per call, the errors beside each reference point that the search
// examines first (with predictClimbs off, both neighbours of each point alone), and decides
// whether the iteration uses the faster evaluation. firstSign is the sign of the first reference
// point's error.
void PrecomputeNeighbours(DesignWork& w, int firstSign);

// Then predicts the top each reference point's climb reaches (search.climbTop: above it where the
// point above beats the deviation, below it where the point below does, as the cosine through
// the errors beside it puts it; 0 where it does not climb), computes the errors around it, and
// puts it closer from those (search.closerTop), where the search looks first. From the errors as
// computed, which only guide what is computed ahead and where the search looks first.
void PrecomputeTops(DesignWork& w, int firstSign);

// Last, the rest of the climbs that read every point (search.climbJumps 0).
void PrecomputeClimbs(DesignWork& w, int firstSign);

// The top a cosine through three errors one grid step apart puts the ripple's top at, in steps
// from the centre towards `above` (between -8 and 8).
int TopOffset(double below, double centre, double above);

// The band of grid point k.
int BandOf(const DesignWork& w, int k);

// Weighted error at grid point k in this iteration (within search.errorBound[k] of the exact one).
// The search moves through the grid in the direction step (+1 or -1); a point not yet known is
// computed together with the next unknown points that way.
double ErrorAt(DesignWork& w, int k, int step);

// The exact weighted error at grid point k, already computed in this iteration.
double ExactErrorAt(DesignWork& w, int k);

// The tight bound of the error at grid point k, already computed in this iteration (0 when it is
// the exact one); errorBound[k] becomes it.
double TightErrorBound(DesignWork& w, int k);

}  // namespace ondela
