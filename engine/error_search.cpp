// The error search of one exchange iteration: the weighted error of the current interpolant at
// grid points, cached for the iteration. Errors come first from the faster folded evaluation with
// a proven bound on their distance from the exact error; the extremal search decides comparisons
// that the bounds leave open on exact errors, so it decides exactly as on exact errors throughout.
#include "engine/error_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/design_work.h"
#include "engine/exchange_kernels.h"

namespace ondela {

namespace {

constexpr int kLanes = kExchangeLanes;

// Below this many reference points the bounds cost more than the faster evaluation saves.
constexpr int kMinFastTerms = 128;
// Before the search, the errors beside reference points spread over the set show whether the
// faster evaluation pays in this iteration: the search first compares such an error with the
// deviation, and where too many of those comparisons are left open by the bounds (errors close to
// the rounding level, as while the deviation is still tiny), the exact evaluation costs less than
// the faster one and the exact one after it.
constexpr int kOpenSample = 4 * kExchangeLanes;
constexpr int kOpenAllowed = 2;

// The reference points on either side of grid point k's cosine xf: below is the first whose
// abscissa is not above xf (x(below) <= xf < x(below - 1)), from the table PrepareSearch filled,
// else found by walking from the last one found. x falling.
int BelowIndex(DesignWork& w, int k) {
    if (w.search.gridBelowValid) return w.search.gridBelow[k];
    const double xf = w.gridCos[k];
    const double* x = w.x.data();
    const int nz = w.nz;
    int below = std::clamp(w.search.belowHint, 1, nz + 1);
    while (below <= nz && x[below] > xf) ++below;
    while (below > 1 && x[below - 1] <= xf) --below;
    w.search.belowHint = below;
    return below;
}

// The tight sum of |ad(j)| / (x(j) - x(k)) over the reference points above k (`above`) or of
// |ad(j)| / (x(k) - x(j)) over those below it, formed once per iteration.
double FarSum(DesignWork& w, int k, bool above) {
    ErrorSearchCache& s = w.search;
    unsigned& stamp = above ? s.farAboveStamp[k] : s.farBelowStamp[k];
    double& sum = above ? s.farAbove[k] : s.farBelow[k];
    if (stamp != s.searchStamp) {
        sum = FarWeightSum(w, k, above);
        stamp = s.searchStamp;
    }
    return sum;
}

// Bound on |err - exact| for the error err = (value - des) * wt that the faster evaluation gave at
// grid point k (den: its denominator sum), the exact error being what InterpolantLanes gives.
// Infinite where no useful bound follows; the search then takes the exact value. This is the
// tight bound: the far reference points each over its own distance. The wide one (WideBound)
// takes those on either side at the distance from the neighbour to the next point beyond it,
// which needs no sum over the reference set.
double ErrorBound(DesignWork& w, int k, double value, double den, double err) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    if (!std::isfinite(den) || !std::isfinite(value) || !std::isfinite(err)) return kInf;
    const double* x = w.x.data();
    const int nz = w.nz;
    const double xf = w.gridCos[k];
    const int below = BelowIndex(w, k);
    const int above = below - 1;
    const double des = w.des[k];
    const double wt = w.wt[k];
    // A >= sum |ad(j) / d(j)|: the two neighbours exactly, every other point through its distance
    // to the nearer neighbour, which |xf - x(j)| (and its rounding) cannot undercut (nor, for the
    // wide bound, the distance from that neighbour to the next point beyond it). The sums are of
    // positive terms, within nz rounding errors of their exact values; the factor 1.001 covers
    // those and the rounding of the distances.
    const ErrorSearchCache& s = w.search;
    double a = 0.0;
    if (above >= 1 && below <= nz) {
        // Both neighbours over one division: the terms are positive, so each rounding moves the
        // sum by at most u of itself.
        const double da = x[above] - xf;
        const double db = xf - x[below];
        a = (s.absAd[above] * db + s.absAd[below] * da) / (da * db);
    } else if (above >= 1) {
        a = s.absAd[above] / (x[above] - xf);
    } else {
        a = s.absAd[below] / (xf - x[below]);
    }
    if (above > 1) a += FarSum(w, above, true);
    if (below < nz) a += FarSum(w, below, false);
    a *= 1.001;
    // Both sums of either evaluation lie within kA of the same exact sums (times (|y|max + 1)
    // for the numerator); the absolute part covers products that fall below the normal range.
    const double kA = s.searchK * a + 1e-280;
    const double aden = std::fabs(den);
    if (!(aden > 4.0 * kA)) return kInf;
    // The quotients num / den then differ by at most (4/3) kA (|value| + |y|max + 1) / |den|, and
    // each is rounded once more.
    const double av = std::fabs(value);
    const double bv = (2.01 * kA * (av + s.searchYMax + 1.0) / aden + 2.5e-16 * av) * 1.001;
    const double aw = std::fabs(wt);
    return 1.001 * aw * bv + 5e-16 * (aw * std::fabs(value - des) + std::fabs(err)) + 1e-300;
}

// The wide bound of the faster error err at grid point k (value and den as ErrorBound takes
// them): ErrorBound's form with the neighbours' and the far points' sums over the one division
// that also takes |den|. With p = da db, the distances to the two neighbours (a missing one adds
// 0 over a distance of 1), A p = aA db + aB da + far p and kA p = K A p + 1e-240 p, whose
// absolute part is at least ErrorBound's 1e-280 for every p >= 1e-40 (the distances are at least
// 1e-20). All terms are positive, so each rounding moves a sum or product by at most u of itself,
// which the factors 1.001 cover.
double WideBound(DesignWork& w, int k, double value, double den, double err) {
    const double* x = w.x.data();
    const int nz = w.nz;
    const ErrorSearchCache& s = w.search;
    const double xf = w.gridCos[k];
    const int below = BelowIndex(w, k);
    const int above = below - 1;
    const double da = above >= 1 ? x[above] - xf : 1.0;
    const double aa = above >= 1 ? s.absAd[above] : 0.0;
    const double db = below <= nz ? xf - x[below] : 1.0;
    const double ab = below <= nz ? s.absAd[below] : 0.0;
    const double p = da * db;
    const double ap = (aa * db + ab * da + s.farWide[below] * p) * 1.001;
    const double kap = s.searchK * ap + 1e-240 * p;
    const double q = std::fabs(den) * p;
    // Finite inputs and |den| > 4 kA, else no useful bound.
    if (!(q > 4.0 * kap) || !std::isfinite(den) || !std::isfinite(value) || !std::isfinite(err)) {
        return std::numeric_limits<double>::infinity();
    }
    const double av = std::fabs(value);
    const double bv = (2.01 * kap * (av + s.searchYMax + 1.0) / q + 2.5e-16 * av) * 1.001;
    const double aw = std::fabs(w.wt[k]);
    return 1.001 * aw * bv + 5e-16 * (aw * std::fabs(value - w.des[k]) + std::fabs(err)) + 1e-300;
}

void ComputeErrors(DesignWork& w, const int* k, int count, bool exact = false);

// Share of the faster evaluations that may need the exact one after all before the rest of the
// iteration uses the exact one: an exact call of kLanes points costs about as much as three
// calls the faster way.
constexpr int kResolveRatio = 6;
constexpr int kResolveSample = 64;

// Computes the weighted errors at grid points k[0..count-1] (1 <= count <= kLanes) for the
// current iteration: exact ones (errorBound 0) when `exact` is set or the iteration does not use
// the faster evaluation.
void ComputeErrors(DesignWork& w, const int* k, int count, bool exact) {
    double xf[kLanes];
    for (int i = 0; i < kLanes; ++i) {
        // Unused lanes repeat the last point; their values are not kept.
        xf[i] = w.gridCos[k[std::min(i, count - 1)]];
    }
    double value[kLanes];
    ++w.search.evaluationCalls;
    if (exact || !w.search.fastSearch) {
        InterpolantLanes(w, xf, value);
        for (int i = 0; i < count; ++i) {
            w.search.errorCache[k[i]] = (value[i] - w.des[k[i]]) * w.wt[k[i]];
            w.search.errorBound[k[i]] = 0.0;
            w.search.errorStamp[k[i]] = w.search.searchStamp;
        }
        return;
    }
    double den[kLanes];
    FoldedInterpolant(w, xf, value, den);
    w.search.fastPoints += count;
    w.search.fastPointsTotal += count;
    for (int i = 0; i < count; ++i) {
        const int p = k[i];
        const double err = (value[i] - w.des[p]) * w.wt[p];
        w.search.errorCache[p] = err;
        w.search.fastValue[p] = value[i];
        w.search.fastDen[p] = den[i];
        w.search.errorBound[p] = WideBound(w, p, value[i], den[i], err);
        w.search.errorStamp[p] = w.search.searchStamp;
    }
}

}  // namespace

// Prepares the faster evaluation for the current reference set, or leaves the search on the
// exact one: where the error bounds below would not hold (abscissae not strictly falling, or
// weights and ordinates so large or small that the products could overflow or underflow) and for
// short filters.
void PrepareSearch(DesignWork& w) {
    const int nz = w.nz;
    bool fast = w.xFalling && nz >= 2 && w.search.mode != SearchMode::ExactOnly &&
                (w.search.mode == SearchMode::FastWherever || nz > kMinFastTerms);
    double ymax = 0.0;
    for (int j = 1; j <= nz && fast; ++j) {
        const double a = std::fabs(w.ad[j]);
        const double ay = std::fabs(w.y[j]);
        const double aby = std::fabs(w.ad[j] * w.y[j]);
        if (!(a >= 1e-200 && a <= 1e200 && ay <= 1e100 && (aby == 0.0 || aby >= 1e-200))) {
            fast = false;
        }
        ymax = std::max(ymax, ay);
        w.search.absAd[j] = a;
    }
    w.search.fastSearch = fast;
    w.search.gridBelowValid = false;
    w.search.fastPoints = 0;
    w.search.resolvedPoints = 0;
    if (!fast) return;
    for (int j = 1; j <= nz; ++j) {
        w.search.foldX[j - 1] = w.x[j];
        w.search.foldAd[j - 1] = w.ad[j];
        w.search.foldAdY[j - 1] = w.ad[j] * w.y[j];
    }
    w.search.foldTerms = (nz + kFoldTerms - 1) / kFoldTerms * kFoldTerms;
    for (int j = nz; j < w.search.foldTerms; ++j) {
        // Terms of weight 0 far from every cosine: they add nothing and never divide by 0.
        w.search.foldX[j] = 3.0;
        w.search.foldAd[j] = 0.0;
        w.search.foldAdY[j] = 0.0;
    }
    // Where the grid cosines fall strictly and the abscissae are those of the grid points iext,
    // the reference points beside grid point k follow from the indices alone.
    bool onGrid = w.gridCosFalling;
    for (int j = 1; j <= nz && onGrid; ++j) {
        onGrid = w.iext[j] >= 1 && w.iext[j] <= w.ngrid && w.gridCos[w.iext[j]] == w.x[j];
    }
    w.search.gridBelowValid = onGrid;
    if (onGrid) {
        int* below = w.search.gridBelow.data();
        int k = 1;
        for (int j = 1; j <= nz; ++j) {
            std::fill(below + k, below + w.iext[j] + 1, j);
            k = w.iext[j] + 1;
        }
        std::fill(below + k, below + w.ngrid + 1, nz + 1);
    }
    // The smallest distance from a grid cosine to a reference point it does not lie on bounds the
    // products of distances below. Where the grid cosines fall, the nearest cosines to a
    // reference point are the last one above it and the first one below it in the grid; elsewhere
    // every grid point is looked at between the reference points around it.
    double nearest = 2.0;
    const double* gridCos = w.gridCos.data();
    if (w.gridCosFalling) {
        for (int j = 1; j <= nz; ++j) {
            const double xj = w.x[j];
            // The first grid cosine not above xj: the reference point's own where x was taken
            // from the grid at iext, else found by bisection.
            int k = w.iext[j];
            if (!(k >= 1 && k <= w.ngrid && gridCos[k] == xj)) {
                k = static_cast<int>(std::partition_point(gridCos + 1, gridCos + w.ngrid + 1,
                                                          [xj](double c) { return c > xj; }) -
                                     gridCos);
            }
            while (k > 1 && gridCos[k - 1] == xj) --k;
            if (k > 1) nearest = std::min(nearest, gridCos[k - 1] - xj);
            while (k <= w.ngrid && gridCos[k] == xj) ++k;
            if (k <= w.ngrid) nearest = std::min(nearest, xj - gridCos[k]);
        }
    } else {
        for (int k = 1; k <= w.ngrid; ++k) {
            const double xf = gridCos[k];
            const int at = FirstNotAbove(w.x.data(), nz, xf);
            if (at <= nz && xf - w.x[at] != 0.0) nearest = std::min(nearest, xf - w.x[at]);
            if (at > 1) nearest = std::min(nearest, w.x[at - 1] - xf);
        }
    }
    // With every distance 0 or at least 1e-20, every weight between 1e-200 and 1e200 and every
    // weight times ordinate 0 or between 1e-200 and 1e300, the products of the folded form (a
    // weight times up to three distances, up to four distances, below 4 in size each) neither
    // overflow nor leave the normal range, so each of its operations rounds by at most u; a
    // distance of 0 makes the denominator sum non-finite, and such points are evaluated exactly.
    if (!(nearest >= 1e-20)) {
        w.search.fastSearch = false;
        return;
    }
    w.search.searchYMax = ymax;
    // With u = 2^-53 and A = sum |ad(j) / d(j)|: the exact form rounds each of its nz quotients
    // and sums them one by one, so its denominator sum is within (nz + 1) u A of the true one.
    // A folded term T of four points, (h01 p23 + h23 p01) r, against a0 / d0 + ... + a3 / d3:
    // h01 = a0 d1 + a1 d0 is within 2 roundings of each product (one fused), the products
    // h01 p23 and h23 p01 and their sum add 3 more (p23 = d2 d3 rounded once), so the numerator
    // is within 5 u of sum |a(i) prod d(j != i)|; r = 1 / ((d0 d1)(d2 d3)) is within 4 roundings
    // of 1 / prod d, and T = numerator r one more: T is within 10 u of the sum of the absolute
    // quotients (9 with fused operations). The foldTerms / 4 terms are summed one by one. The
    // two denominator sums therefore differ by at most (nz + foldTerms / 4 + 11) u A, the
    // numerator sums (one more rounding in each product with y) by at most
    // (nz + foldTerms / 4 + 13) u |y|max A, first order; the margin covers the rest.
    w.search.searchK = (nz + w.search.foldTerms / kFoldTerms + 15) * 0x1p-53 * 1.01;
    // The wide bounds' sums over the far points on either side of each interval between
    // reference points, each through the distance from the neighbour to the next point beyond it.
    // Sums of positive terms, each within nz roundings of its exact value.
    const double* x = w.x.data();
    const double* aad = w.search.absAd.data();
    double* far = w.search.farWide.data();
    double sum = 0.0;  // |ad(j)| summed over j < k - 1
    far[1] = 0.0;
    far[2] = 0.0;
    for (int k = 3; k <= nz + 1; ++k) {
        sum += aad[k - 2];
        far[k] = sum / (x[k - 2] - x[k - 1]);
    }
    sum = 0.0;  // over j > k
    for (int k = nz - 1; k >= 1; --k) {
        sum += aad[k + 1];
        far[k] += sum / (x[k] - x[k + 1]);
    }
}

// The exact weighted error at grid point k, already computed in this iteration. The other lanes
// of the exact call take the nearest points beside k whose errors are still approximate: the
// search compares neighbours, and where one comparison was left open the next one often is too.
double ExactErrorAt(DesignWork& w, int k) {
    ErrorSearchCache& s = w.search;
    if (s.errorBound[k] != 0.0) {
        int points[kLanes] = {k};
        int count = 1;
        for (int d = 1; d <= kLanes && count < kLanes; ++d) {
            for (const int p : {k + d, k - d}) {
                if (count < kLanes && p >= 1 && p <= w.ngrid && s.errorStamp[p] == s.searchStamp &&
                    s.errorBound[p] != 0.0) {
                    points[count++] = p;
                }
            }
        }
        ComputeErrors(w, points, count, true);
        ++s.resolvedPoints;
        if (s.fastPoints >= kResolveSample && s.resolvedPoints * kResolveRatio > s.fastPoints &&
            s.mode != SearchMode::FastWherever) {
            // The rest of the iteration is evaluated exactly; the approximate errors stay.
            s.fastSearch = false;
        }
    }
    return s.errorCache[k];
}

double TightErrorBound(DesignWork& w, int k) {
    ErrorSearchCache& s = w.search;
    if (s.errorBound[k] != 0.0 && s.boundStamp[k] != s.searchStamp) {
        // Both bounds hold; the wide one stays where rounding left the tight one above it.
        s.errorBound[k] = std::min(s.errorBound[k],
                                   ErrorBound(w, k, s.fastValue[k], s.fastDen[k], s.errorCache[k]));
        s.boundStamp[k] = s.searchStamp;
    }
    return s.errorBound[k];
}

// How far ahead of a missing point the search looks for further points to compute with it.
constexpr int kLookAhead = 8 * kLanes;

// Weighted error of the interpolant at grid point k in the current iteration. The search moves
// through the grid one point at a time in the direction `step` (+1 or -1), so a point not yet
// known is computed together with the next unknown points in that direction.
double ErrorAt(DesignWork& w, int k, int step) {
    if (w.search.errorStamp[k] != w.search.searchStamp) {
        int points[kLanes] = {k};
        int count = 1;
        for (int p = k + step;
             count < kLanes && p >= 1 && p <= w.ngrid && p != k + kLookAhead * step; p += step) {
            if (w.search.errorStamp[p] != w.search.searchStamp) points[count++] = p;
        }
        ComputeErrors(w, points, count);
    }
    return w.search.errorCache[k];
}

// The search climbs from a reference point to the top of the ripple beside it and reads one point
// past the top. Near a top the weighted error follows a cosine about zero,
// A cos(phi (t - t0)) over grid steps t, so three errors one step apart (below, centre, above)
// give cos(phi) = (above + below) / (2 centre) and tan(phi t0) = (above - below) /
// (2 centre sin(phi)): the top lies t0 steps from the centre, towards `above` where t0 > 0.
// Where the errors do not fit a cosine, one step further is the guess. Capped: a long climb is
// rare, and a wrong guess costs only lanes.
namespace {

constexpr int kMaxPredictedClimb = 8;

// atan(z) within about 1e-5 (an odd polynomial in z over [-1, 1], pi / 2 - atan(1 / z) beyond):
// the guess is rounded to whole steps, far coarser than that.
double Arctangent(double z) {
    const bool outside = std::fabs(z) > 1.0;
    const double t = outside ? 1.0 / z : z;
    const double t2 = t * t;
    const double a =
        t * (0.99997726 +
             t2 * (-0.33262347 +
                   t2 * (0.19354346 + t2 * (-0.11643287 + t2 * (0.05265332 + t2 * -0.01172120)))));
    if (!outside) return a;
    return (z > 0.0 ? 1.5707963267948966 : -1.5707963267948966) - a;
}

}  // namespace

int TopOffset(double below, double centre, double above) {
    const double c = (above + below) / (2.0 * centre);
    double top = 1.0;
    if (c > 0.0 && c < 1.0 && centre > 0.0) {
        // sin(phi) from cos(phi), phi = atan(sin / cos); both arctangents of positive
        // denominators.
        const double sine = std::sqrt(1.0 - c * c);
        const double phi = Arctangent(sine / c);
        top = Arctangent((above - below) / (2.0 * centre * sine)) / phi;
    }
    if (!(top < kMaxPredictedClimb)) return kMaxPredictedClimb;
    if (!(top > -kMaxPredictedClimb)) return -kMaxPredictedClimb;
    // Halves away from zero, as lround.
    return static_cast<int>(top < 0.0 ? top - 0.5 : top + 0.5);
}

int BandOf(const DesignWork& w, int k) {
    int b = 1;
    while (b < w.nbands && k >= w.bandFirst[b + 1]) ++b;
    return b;
}

namespace {

// Errors computed ahead of the search, kLanes points per call.
class AheadBatch {
  public:
    explicit AheadBatch(DesignWork& w) : w_(w) {}
    ~AheadBatch() { Flush(); }

    void Take(int p) {
        if (p < 1 || p > w_.ngrid || w_.search.errorStamp[p] == w_.search.searchStamp) return;
        w_.search.errorStamp[p] = w_.search.searchStamp;  // taken; computed before the search
        points_[count_++] = p;
        if (count_ == kLanes) Flush();
    }

    void Flush() {
        if (count_ > 0) ComputeErrors(w_, points_, count_);
        count_ = 0;
    }

    // sign times the error peaks at reference point j; at the point itself it is the deviation.
    double Level(double sign, int p) const {
        return p >= 1 && p <= w_.ngrid ? sign * w_.search.errorCache[p]
                                       : -std::numeric_limits<double>::infinity();
    }

  private:
    DesignWork& w_;
    int points_[kLanes];
    int count_ = 0;
};

}  // namespace

// The errors the search is about to read are computed ahead in three rounds over the reference
// points: the point above each one, which the search examines first; then the point it reads next
// once a neighbour's search has started, two above where it climbs and one below where it does
// not (PrecomputeNeighbours); then the rest of each climb as far as the cosine through the errors
// beside it predicts the top, or only the points around that top (PrecomputeClimbs).
// The search decides on the values alone, so which points are computed ahead changes how much is
// evaluated, never a decision.
void PrecomputeNeighbours(DesignWork& w, int firstSign) {
    AheadBatch batch(w);
    auto take = [&](int p) { batch.Take(p); };
    auto flush = [&] { batch.Flush(); };
    auto level = [&](double sign, int p) { return batch.Level(sign, p); };
    const bool predict = w.search.predictClimbs && w.dev > 0.0;
    if (w.search.fastSearch && w.search.mode != SearchMode::FastWherever) {
        // The points above reference points spread over the set, first: how many of their
        // comparisons with the deviation the bounds leave open.
        int sample[kOpenSample];
        for (int i = 0; i < kOpenSample; ++i) {
            sample[i] =
                1 + static_cast<int>(static_cast<long long>(i) * (w.nz - 1) / (kOpenSample - 1));
            take(w.iext[sample[i]] + 1);
        }
        flush();
        int open = 0;
        for (int i = 0; i < kOpenSample; ++i) {
            const int p = w.iext[sample[i]] + 1;
            if (p > w.ngrid || w.search.errorBound[p] == 0.0) continue;
            const double sign = (sample[i] - 1) % 2 == 0 ? firstSign : -firstSign;
            const double diff = sign * w.search.errorCache[p] - w.dev;
            // The wide bound first; the tight one only where that leaves it open.
            if (std::fabs(diff) > w.search.errorBound[p] * (1.0 + 1e-9)) continue;
            if (!(std::fabs(diff) > TightErrorBound(w, p) * (1.0 + 1e-9))) ++open;
        }
        if (open > kOpenAllowed) w.search.fastSearch = false;
    }
    for (int j = 1; j <= w.nz; ++j) {
        if (!predict) take(w.iext[j] - 1);
        take(w.iext[j] + 1);
    }
    flush();
    if (!predict) return;
    double sign = firstSign;
    for (int j = 1; j <= w.nz; ++j, sign = -sign) {
        const int at = w.iext[j];
        take(level(sign, at + 1) > w.dev ? at + 2 : at - 1);
    }
}

namespace {

// The top the cosine through the errors beside reference point j (sign times its error peaks
// there) predicts for its climb, or 0 where it does not climb.
int PredictedTop(const DesignWork& w, int j, double sign) {
    auto level = [&](int p) {
        return p >= 1 && p <= w.ngrid ? sign * w.search.errorCache[p]
                                      : -std::numeric_limits<double>::infinity();
    };
    const int at = w.iext[j];
    const double up = level(at + 1);
    int top = 0;
    if (up > w.dev) {
        // Climbing: beyond the point above only if the one after it beats it.
        const double up2 = level(at + 2);
        top = up2 > up ? at + 1 + std::max(1, TopOffset(w.dev, up, up2)) : at + 1;
    } else {
        const double down = level(at - 1);
        if (!(down > w.dev)) return 0;
        top = at - std::max(1, TopOffset(up, w.dev, down));
    }
    return std::clamp(top, 1, w.ngrid);
}

// The top the cosine through the errors at top - 1, top and top + 1 puts closer; top itself
// where those are not computed yet.
int CloserTop(const DesignWork& w, int top, double sign) {
    if (top <= 1 || top >= w.ngrid) return top;
    const ErrorSearchCache& s = w.search;
    for (int p = top - 1; p <= top + 1; ++p) {
        if (s.errorStamp[p] != s.searchStamp) return top;
    }
    const int offset = TopOffset(sign * s.errorCache[top - 1], sign * s.errorCache[top],
                                 sign * s.errorCache[top + 1]);
    return std::clamp(top + offset, 1, w.ngrid);
}

}  // namespace

void PrecomputeTops(DesignWork& w, int firstSign) {
    ErrorSearchCache& s = w.search;
    const int nz = w.nz;
    std::fill(s.climbTop.begin(), s.climbTop.begin() + nz + 1, 0);
    std::fill(s.closerTop.begin(), s.closerTop.begin() + nz + 1, 0);
    if (!s.predictClimbs || !(w.dev > 0.0)) return;
    AheadBatch batch(w);
    double sign = firstSign;
    for (int j = 1; j <= nz; ++j, sign = -sign) {
        const int top = PredictedTop(w, j, sign);
        s.climbTop[j] = top;
        if (top == 0 || w.ngrid < kMinJumpGrid) continue;
        for (int p = top - 1; p <= top + 1; ++p) batch.Take(p);
    }
    if (w.ngrid < kMinJumpGrid) return;
    batch.Flush();
    sign = firstSign;
    for (int j = 1; j <= nz; ++j, sign = -sign) {
        const int top = s.climbTop[j];
        if (top == 0) continue;
        const int closer = CloserTop(w, top, sign);
        s.closerTop[j] = closer;
        if (closer == top) continue;
        for (int p = closer - 1; p <= closer + 1; ++p) batch.Take(p);
    }
}

void PrecomputeClimbs(DesignWork& w, int firstSign) {
    if (!w.search.predictClimbs || !(w.dev > 0.0)) return;
    (void)firstSign;
    AheadBatch batch(w);
    for (int j = 1; j <= w.nz; ++j) {
        if (w.search.climbJumps[j] != 0) continue;
        const int top = w.search.climbTop[j];
        const int at = w.iext[j];
        if (top > at + 2) {
            for (int p = at + 3; p <= top + 1; ++p) batch.Take(p);
        } else if (top != 0 && top < at) {
            for (int p = at - 2; p >= top - 1; --p) batch.Take(p);
        }
    }
}

// Starts a new exchange iteration: every cached error becomes stale.
void NewErrorStamp(DesignWork& w) {
    if (++w.search.searchStamp == 0) {
        // The counter wrapped: clear the stamps so that no old block looks current.
        w.search.errorStamp.fill(0);
        w.search.boundStamp.fill(0);
        w.search.farAboveStamp.fill(0);
        w.search.farBelowStamp.fill(0);
        w.search.searchStamp = 1;
    }
}

}  // namespace ondela
