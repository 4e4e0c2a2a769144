// The equiripple exchange in the form of the published McClellan-Parks-Rabiner program: a dense
// grid over the bands, a reference set of nfcns + 1 grid points, and iterations that solve for the
// equiripple deviation on the reference set and move each reference point to the local extreme of
// the weighted error, until the set no longer changes; then the coefficients from samples of the
// final interpolant.
#include "engine/remez_exchange.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/error_search.h"
#include "engine/exchange_kernels.h"

namespace ondela {

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr int kMaxIterations = 64;
// A sample of the final interpolant takes a reference point's ordinate only when its cosine is
// that point's abscissa to within a few units in the last place. A wider tolerance would be
// wrong: near 0 and near half the sampling rate the abscissae of long filters lie closer together
// than any fixed tolerance, and a small step in cosine is a large step in frequency there, so a
// sample would take the value of a neighbouring point. Everywhere else the interpolant is
// evaluated, which is exact at the reference points and stable next to them.
constexpr double kSnap = 4.0 * std::numeric_limits<double>::epsilon();

constexpr int kLanes = kExchangeLanes;

// A level the search compares: an error of the current iteration times the sign `sign`, or a
// level scaled `scaled` times by 1.00001, or an exact value (point 0). value is within bound of
// the exact level; bound 0 means it is exact.
struct Level {
    double value = 0.0;
    double bound = 0.0;
    int point = 0;
    int sign = 0;
    int scaled = 0;
};

// The extremal search of one exchange iteration. Moves every reference point to the local
// extreme of the weighted error with the expected sign, then tries to add an extreme below the
// first or above the last reference point. Returns true when the reference set changed.
class ExtremalSearch {
  public:
    ExtremalSearch(DesignWork& w, int nu) : w_(w), startSign_(nu) {}

    // Learns, from the errors beside the reference points, where the interpolant is monotone or
    // turns once (search.turnsAfter), before the climbs are computed ahead.
    void Prepare() { Certify(); }

    bool Run() {
        int* iext = w_.iext.data();
        const int nz = w_.nz;
        const int nzz = nz + 1;
        firstIndex_ = iext[1];
        lastIndex_ = iext[nz];
        lower_ = 0;
        sign_ = -startSign_;
        point_ = 1;
        for (;;) {
            if (point_ == nzz) lastLevel_ = toBeat_;
            if (point_ >= nzz) {
                const Next next = EndPhase();
                if (next == Next::Search) continue;
                return next == Next::Changed || changes_ > 0;
            }
            upper_ = iext[point_ + 1];
            int l = iext[point_] + 1;
            sign_ = -sign_;
            if (point_ == 2) firstLevel_ = toBeat_;
            toBeat_ = Level{w_.dev};
            if (l < upper_ && Beats(l, 1)) {
                if (!JumpToTop(l, 1, upper_)) UpSearchFrom(l);
                continue;
            }
            // Down-search from below the current point.
            bool moved = false;
            bool stopped = false;
            bool passed = false;  // points of the scan passed over
            for (l = iext[point_] - 1; l > lower_; --l) {
                if (l < iext[point_] - 1) {
                    const int next = NextRead(l, -1, point_ - 1, lower_);
                    if (next != l) {
                        passed = true;
                        l = next;
                        if (l <= lower_) break;
                    }
                }
                if (Beats(l, -1)) {
                    if (passed) {
                        // Not as the turning points promised: the scan starts again and reads
                        // every point.
                        passing_ = Passing::Off;
                        passed = false;
                        l = iext[point_];
                        continue;
                    }
                    if (l < iext[point_] - 1 || !JumpToTop(l, -1, lower_)) DownSearchFrom(l);
                    moved = true;
                    break;
                }
                if (changes_ > 0) {
                    stopped = true;
                    break;
                }
            }
            if (moved) continue;
            if (!stopped) {
                l = iext[point_] + 1;
                if (changes_ > 0) {
                    // The point stays where it is.
                    iext[point_] = l - 1;
                    lower_ = l - 1;
                    ++changes_;
                    ++point_;
                    continue;
                }
                for (++l; l < upper_; ++l) {
                    const int next = NextRead(l, 1, point_, upper_);
                    if (next != l) {
                        passed = true;
                        l = next;
                        if (l >= upper_) break;
                    }
                    if (Beats(l, 1)) {
                        if (passed) {
                            passing_ = Passing::Off;
                            passed = false;
                            l = iext[point_] + 1;
                            continue;
                        }
                        UpSearchFrom(l);
                        moved = true;
                        break;
                    }
                }
                if (moved) continue;
            }
            lower_ = iext[point_];
            ++point_;
        }
    }

  private:
    enum class Next { Search, Changed, Converge };

    // The next grid point from l on in the direction step (l itself, or up to stop, which ends
    // the scan) that a scan must read between reference points gap and gap + 1 (0: below the
    // first, nz: above the last) while no reference point has moved: where the interpolant is
    // monotone there, the signed error over the points of one band peaks at either end of them,
    // so only the points beside the reference points and the first and last points of each band
    // are read.
    int NextRead(int l, int step, int gap, int stop) {
        if (passing_ == Passing::Unknown) Certify();
        if (passing_ != Passing::Allowed || w_.search.turnsAfter[gap] != 0) return l;
        int next = stop;
        auto consider = [&](int p) {
            if ((p - l) * step >= 0 && (next - p) * step > 0) next = p;
        };
        if (gap >= 1) consider(w_.iext[gap] + 1);
        if (gap < w_.nz) consider(w_.iext[gap + 1] - 1);
        for (int b = 1; b <= w_.nbands; ++b) {
            consider(w_.bandFirst[b]);
            consider(w_.bandFirst[b + 1] - 1);
        }
        return next;
    }

    int BandOf(int l) const { return ondela::BandOf(w_, l); }

    // The level of the error at grid point l (computed with the next unknown points in the
    // direction step where it is not known yet).
    Level LevelAt(int l, int step) {
        const double err = Error(l, step);
        return Level{sign_ * err, w_.search.errorBound[l], l, sign_, 0};
    }

    // After the point l beside the current reference point beat the deviation: where the signed
    // error certainly rises to one top and falls after it between l and the end ClimbRange finds,
    // the climb that reads every point ends at the first point not beaten by the one after it,
    // and that point is found from the predicted top: back while the point before is at least as
    // high, else on while the next one is higher. The point becomes the reference point as the
    // climb would make it. False where the stretch is not known; the caller climbs.
    bool JumpToTop(int l, int step, int limit) {
        int end = 0;
        if (w_.ngrid < kMinJumpGrid || !ClimbRange(l, step, limit, sign_, end)) return false;
        int top = w_.search.closerTop[point_];
        // Within l .. end.
        if (top == 0 || (top - l) * step < 0) top = l;
        if ((top - end) * step > 0) top = end;
        Level high = LevelAt(top, step);
        bool back = false;
        while (top != l) {
            Level before = LevelAt(top - step, -step);
            if (Exceeds(high, before)) break;
            top -= step;
            high = before;
            back = true;
        }
        while (!back && top != end) {
            Level next = LevelAt(top + step, step);
            if (!Exceeds(next, high)) break;
            top += step;
            high = next;
        }
        toBeat_ = high;
        if (step > 0) {
            w_.iext[point_] = top;
            lower_ = top;
        } else {
            lower_ = w_.iext[point_];
            w_.iext[point_] = top;
        }
        ++changes_;
        ++point_;
        return true;
    }

    // Samples the sign of the interpolant's slope along the grid and marks where it is known:
    // the intervals between reference points over whose grid points it is monotone or turns
    // once, and the climbs that may go to the predicted top. The interpolant is a polynomial of
    // degree nfcns - 1 in x, and x falls with the frequency, so its slope along the grid changes
    // sign at most nfcns - 2 times. Within one band the error is the interpolant scaled and
    // shifted, and each reference point's error is the deviation times its sign; so where a
    // neighbour in the same band has an error (times that sign) strictly below or above the
    // deviation, or two grid points side by side in a band have errors that differ, the slope
    // has a known sign somewhere between them. The samples are the reference points' neighbours
    // and, for a climbing point, the points around the top its climb is predicted to reach.
    // Successive samples of opposite signs force a turn between them; two of the same sign have
    // an even number of turns between them, and below the first sample or above the last any
    // number. With T forced turns, E = nfcns - 2 - T turns are free: E < 2 leaves the slope one
    // sign between successive samples of the same sign and one turn between samples of opposite
    // signs, and E = 0 also leaves it one sign below the first and above the last. A comparison
    // that the bounds leave open, or on an error whose bound is not far below the deviation
    // (Trusted), gives no sample; the samples hold for the errors of the interpolant in exact
    // arithmetic, so every search decides the same. Where the deviation is not far above the
    // rounding of the errors, nothing is known.
    void Certify() {
        passing_ = Passing::Off;
        const int nz = w_.nz;
        const int nfcns = w_.nfcns;
        ErrorSearchCache& s = w_.search;
        std::fill(s.turnsAfter.begin(), s.turnsAfter.begin() + nz + 1,
                  static_cast<signed char>(-1));
        std::fill(s.climbJumps.begin(), s.climbJumps.begin() + nz + 1, static_cast<signed char>(0));
        // Only on faster errors, whose bounds say how far they may lie from the errors of the
        // interpolant in exact arithmetic.
        if (!s.passOver || !s.fastSearch || nfcns < 3 || !(w_.dev > 0.0)) return;
        double ymax = 0.0;
        for (int j = 1; j <= nz; ++j) ymax = std::max(ymax, std::fabs(w_.y[j]));
        double wmax = 0.0;
        for (int b = 1; b <= w_.nbands; ++b) wmax = std::max(wmax, std::fabs(w_.wtx[b]));
        const double rounding = (nz + 16) * 0x1p-53 * (ymax + 1.0) * wmax;
        if (!(w_.dev > 1e7 * rounding)) return;
        const double phi = 2.0 * 3.141592653589793 * nfcns * (w_.grid[2] - w_.grid[1]);
        trusted_ = 0.1 * phi * phi * w_.dev;
        const int* iext = w_.iext.data();
        int* sample = s.slopeSample.data();
        int samples = 0;
        auto add = [&](int g, int sign) { sample[samples++] = sign * (g + 1); };
        // The stretch from p to p + 1, where both errors are known and lie in one band.
        // `compute`: the errors are computed where they are not known yet.
        auto addPair = [&](int p, int sign, bool compute) {
            if (p < 1 || p >= w_.ngrid || BandOf(p) != BandOf(p + 1)) return;
            if (s.errorStamp[p] != s.searchStamp || s.errorStamp[p + 1] != s.searchStamp) {
                if (!compute) return;
                Error(p, 1);
                Error(p + 1, 1);
            }
            // Only where the bounds decide: a stretch left open is no sample.
            Level a{sign * s.errorCache[p], s.errorBound[p], p, sign, 0};
            Level b{sign * s.errorCache[p + 1], s.errorBound[p + 1], p + 1, sign, 0};
            bool rises = false;
            if (Trusted(a) && Trusted(b) && Decided(b, a, rises)) add(p, rises ? sign : -sign);
        };
        for (int j = 1; j <= nz; ++j) {
            const int sign = (j - 1) % 2 == 0 ? startSign_ : -startSign_;
            const int l = iext[j];
            const int band = BandOf(l);
            const bool right = l < w_.ngrid && BandOf(l + 1) == band;
            const bool left = l > 1 && BandOf(l - 1) == band;
            // Whether sign times the error falls from l to l + 1 (1) or rises (-1); where the
            // neighbour's error lies too close to the deviation to tell (the top between them),
            // the stretch after the neighbour is sampled instead.
            const int falls = right ? Compare(l + 1, sign, 1) : 0;
            if (right && falls == 0) addPair(l + 1, sign, true);
            int rises = 0;  // and whether it rises from l - 1 to l (1) or falls (-1)
            if (left && falls >= 0) {
                // Beside a point whose error does not climb above it: its neighbour below is
                // computed ahead of the search.
                rises = Compare(l - 1, sign, -1);
                if (rises != 0) {
                    add(l - 1, rises * sign);
                } else {
                    addPair(l - 2, sign, true);
                }
            }
            if (falls != 0) add(l, -falls * sign);
            const int top =
                (falls < 0 || rises < 0) && w_.ngrid >= kMinJumpGrid ? s.climbTop[j] : 0;
            if (top > l) {
                addPair(l + 1, sign, false);
                addPair(top - 1, sign, false);
                addPair(top, sign, false);
            } else if (top != 0 && top < l) {
                addPair(top - 1, sign, false);
                addPair(top, sign, false);
            }
        }
        // In rising order of the grid; a stretch seen twice must show one sign.
        // Nearly in order already: an insertion sort.
        for (int i = 1; i < samples; ++i) {
            const int v = sample[i];
            int k = i;
            for (; k > 0 && std::abs(sample[k - 1]) > std::abs(v); --k) sample[k] = sample[k - 1];
            sample[k] = v;
        }
        int kept = 0;
        for (int i = 0; i < samples; ++i) {
            if (kept > 0 && std::abs(sample[kept - 1]) == std::abs(sample[i])) {
                if (sample[kept - 1] != sample[i]) return;
                continue;
            }
            sample[kept++] = sample[i];
        }
        samples = kept;
        int forced = 0;
        for (int i = 1; i < samples; ++i) {
            if ((sample[i] > 0) != (sample[i - 1] > 0)) ++forced;
        }
        const int free = nfcns - 2 - forced;
        if (free < 0 || free >= 2) return;
        s.slopeSamples = samples;
        s.freeTurns = free;
        // For each interval, the samples from the last at or below its lower reference point's
        // stretch to the first at or above its upper one's: one sign throughout, no turn.
        int next = 0;  // first sample not below the interval's lower end
        for (int g = 0; g <= nz; ++g) {
            const int low = g >= 1 ? iext[g] : 0;
            const int high = g < nz ? iext[g + 1] : w_.ngrid + 1;
            while (next < samples && std::abs(sample[next]) - 1 <= low) ++next;
            int above = next;
            bool oneSign = true;
            while (above < samples && std::abs(sample[above]) - 1 < high - 1) {
                if (above > 0 && (sample[above] > 0) != (sample[above - 1] > 0)) oneSign = false;
                ++above;
            }
            const bool hasBelow = next > 0;
            const bool hasAbove = above < samples;
            if (hasBelow && hasAbove) {
                if (oneSign && (sample[above] > 0) == (sample[above - 1] > 0)) s.turnsAfter[g] = 0;
            } else if (free == 0 && oneSign && (above == next || !hasAbove || !hasBelow)) {
                bool same = true;
                if (hasAbove && above > next) same = (sample[above] > 0) == (sample[above - 1] > 0);
                if (same) s.turnsAfter[g] = 0;
            }
        }
        passing_ = Passing::Allowed;
        for (int j = 1; j <= nz && w_.ngrid >= kMinJumpGrid; ++j) {
            const int sign = (j - 1) % 2 == 0 ? startSign_ : -startSign_;
            const int top = s.climbTop[j];
            const int at = iext[j];
            int end = 0;
            if (top > at) {
                s.climbJumps[j] =
                    ClimbRange(at + 1, 1, j < nz ? iext[j + 1] : w_.ngrid + 1, sign, end);
            } else if (top != 0) {
                s.climbJumps[j] = ClimbRange(at - 1, -1, j > 1 ? iext[j - 1] : 0, sign, end);
            }
        }
    }

    // Where a climb from l (beside the reference point, which l beat) in the direction step
    // towards limit (exclusive) certainly rises to one top and falls after it: from the samples
    // after the one between the reference point and l, rising while they rise, to the first that
    // falls (the climb ends before its far point) or, where none falls before limit, to limit
    // (the next sample beyond it, of either sign, leaves at most one turn, and without one no
    // turn may be free). end receives the far end of that stretch, which must lie in l's band.
    bool ClimbRange(int l, int step, int limit, int sign, int& end) {
        if (passing_ != Passing::Allowed) return false;
        const ErrorSearchCache& s = w_.search;
        const int* sample = s.slopeSample.data();
        const int n = s.slopeSamples;
        const int first = step > 0 ? l - 1 : l;  // the stretch between the reference point and l
        const int* at = std::lower_bound(sample, sample + n, first + 1,
                                         [](int v, int key) { return std::abs(v) < key; });
        if (at == sample + n || std::abs(*at) != first + 1) return false;
        auto rises = [&](int v) { return (v > 0 ? 1 : -1) * step * sign > 0; };
        if (!rises(*at)) return false;
        int i = static_cast<int>(at - sample) + step;
        end = limit - step;
        for (; i >= 0 && i < n; i += step) {
            const int g = std::abs(sample[i]) - 1;
            const bool inside = step > 0 ? g + 1 <= limit - 1 : g >= limit + 1;
            if (!inside) break;
            if (!rises(sample[i])) {
                end = step > 0 ? g : g + 1;
                return BandOf(l) == BandOf(end);
            }
        }
        if ((i < 0 || i >= n) && s.freeTurns != 0) return false;
        return BandOf(l) == BandOf(end);
    }

    // Whether sign times the error at l lies below the deviation (1), above it (-1) or on it
    // (0), decided on the exact error where the bounds leave it open.
    int Compare(int l, int sign, int step) {
        const double err = Error(l, step);
        Level level{sign * err, w_.search.errorBound[l], l, sign, 0};
        const Level deviation{w_.dev};
        bool below = false;
        if (!Trusted(level) || !Decided(deviation, level, below)) return 0;
        return below ? 1 : -1;
    }

    // Whether a faster error's bound, which also bounds its distance from the error of the exact
    // interpolant in exact arithmetic, is far below the differences the search compares near a
    // top: a ripple of height dev over grid steps of phi radians (phi = 2 pi nfcns times the grid
    // step) differs between the points one and two steps from its top by at least about
    // dev phi^2, and the bound must stay below a tenth of that. An error without a bound (exact
    // as computed, its rounding not bounded) is not trusted.
    bool Trusted(Level& level) {
        if (!(level.bound > 0.0)) return false;
        if (level.bound <= trusted_) return true;
        // The tight bound, where the wide one is not small enough.
        if (level.point == 0) return false;
        level.bound = TightErrorBound(w_, level.point);
        return level.bound > 0.0 && level.bound <= trusted_;
    }

    // step: the direction in which the search moves on from l.
    bool Beats(int l, int step) {
        const double err = Error(l, step);
        candidate_ = Level{sign_ * err, w_.search.errorBound[l], l, sign_, 0};
        return Exceeds(candidate_, toBeat_);
    }

    // a - b > 0 for the exact levels (for doubles the same as a > b), decided on the approximate
    // ones where their bounds allow, first the wide bounds, then the tight ones.
    bool Exceeds(Level& a, Level& b) {
        if (a.bound != 0.0 || b.bound != 0.0) {
            bool exceeds = false;
            if (Decided(a, b, exceeds)) return exceeds;
            return ExceedsOpen(a, b);
        }
        return a.value - b.value > 0.0;
    }

    // Exceeds where the wide bounds leave the comparison open.
    bool ExceedsOpen(Level& a, Level& b) {
        bool exceeds = false;
        const bool tighter = Tighten(a);
        if ((Tighten(b) || tighter) && Decided(a, b, exceeds)) return exceeds;
        Resolve(a);
        Resolve(b);
        return a.value - b.value > 0.0;
    }

    // The error at grid point l in this iteration: cached, or computed with the next unknown
    // points in the direction step.
    double Error(int l, int step) {
        const ErrorSearchCache& s = w_.search;
        return s.errorStamp[l] == s.searchStamp ? s.errorCache[l] : ErrorAt(w_, l, step);
    }

    // Whether the bounds decide a - b > 0, and if so how.
    static bool Decided(const Level& a, const Level& b, bool& exceeds) {
        const double diff = a.value - b.value;
        const double tol = (a.bound + b.bound) * (1.0 + 1e-9);
        if (!std::isfinite(diff) || !std::isfinite(tol)) return false;
        if (diff > tol) {
            exceeds = true;
            return true;
        }
        if (diff < -tol) {
            exceeds = false;
            return true;
        }
        return false;
    }

    // Replaces a level's wide bound by its tight one (scaled as the level was); false when that is
    // no narrower.
    bool Tighten(Level& level) {
        if (level.bound == 0.0 || level.point == 0) return false;
        if (w_.search.errorBound[level.point] == 0.0) {
            // The exact value is known by now.
            Resolve(level);
            return true;
        }
        Level tight{level.sign * w_.search.errorCache[level.point],
                    TightErrorBound(w_, level.point), level.point, level.sign, 0};
        for (int i = 0; i < level.scaled; ++i) tight = Scaled(tight);
        if (!(tight.bound < level.bound)) return false;
        level = tight;
        return true;
    }

    // Replaces an approximate level by the exact one, computed as the exact search computes it.
    void Resolve(Level& level) {
        if (level.bound == 0.0) return;
        double v = level.sign * ExactErrorAt(w_, level.point);
        for (int i = 0; i < level.scaled; ++i) v = v * 1.00001;
        level = Level{v};
    }

    static Level Scaled(const Level& level) {
        Level s = level;
        s.value = level.value * 1.00001;
        if (level.bound != 0.0) {
            s.bound = (level.bound * 1.00002 + 4.5e-16 * std::fabs(s.value)) * (1.0 + 1e-9);
            ++s.scaled;
        }
        return s;
    }

    // l beats comp: climb while the next point beats it too; the top becomes reference point j.
    void UpSearchFrom(int l) {
        toBeat_ = candidate_;
        while (l + 1 < upper_ && Beats(l + 1, 1)) {
            ++l;
            toBeat_ = candidate_;
        }
        w_.iext[point_] = l;
        lower_ = l;
        ++changes_;
        ++point_;
    }

    // l beats comp: descend while the next lower point beats it too.
    void DownSearchFrom(int l) {
        toBeat_ = candidate_;
        while (l - 1 > lower_ && Beats(l - 1, -1)) {
            --l;
            toBeat_ = candidate_;
        }
        lower_ = w_.iext[point_];
        w_.iext[point_] = l;
        ++changes_;
        ++point_;
    }

    Next EndPhase() {
        int* iext = w_.iext.data();
        const int nz = w_.nz;
        const int nzz = nz + 1;
        if (point_ == nzz) {
            // Every reference point has been visited: look for a larger extreme below the first.
            if (iext[1] < firstIndex_) firstIndex_ = iext[1];
            if (iext[nz] > lastIndex_) lastIndex_ = iext[nz];
            savedSign_ = sign_;
            sign_ = -startSign_;
            toBeat_ = Scaled(lastLevel_);
            extremeAbove_ = false;
            upper_ = firstIndex_;
            for (int l = 1; l < firstIndex_; ++l) {
                if (Beats(l, 1)) {
                    extremeBelow_ = true;
                    point_ = nzz;
                    UpSearchFrom(l);
                    return Next::Search;
                }
            }
            extremeBelow_ = false;
        } else {
            if (extremeAbove_) {
                // An extreme above the last point was found: drop the first point.
                const int kn = iext[nzz];
                for (int j = 1; j <= w_.nfcns; ++j) iext[j] = iext[j + 1];
                iext[nz] = kn;
                return Next::Changed;
            }
            if (Exceeds(toBeat_, firstLevel_)) firstLevel_ = toBeat_;
            firstIndex_ = iext[nzz];
        }
        // Look for a larger extreme above the last reference point.
        lower_ = lastIndex_;
        sign_ = -savedSign_;
        toBeat_ = Scaled(firstLevel_);
        for (int l = w_.ngrid; l > lower_; --l) {
            if (Beats(l, -1)) {
                point_ = nzz;
                extremeAbove_ = true;
                DownSearchFrom(l);
                return Next::Search;
            }
        }
        if (!extremeBelow_) return Next::Converge;
        // An extreme below the first point was found: drop the last point.
        for (int j = 1; j <= w_.nfcns; ++j) iext[nzz - j] = iext[nz - j];
        iext[1] = firstIndex_;
        return Next::Changed;
    }

    // The published program's names of each member in brackets.
    DesignWork& w_;
    const int startSign_;  // (nu) the sign the error is searched with at the first point, -1 or 1
    int sign_ = 0;         // (nut) the sign of the point being moved: sign_ times the error peaks
    int savedSign_ = 0;    // (nut1) sign_ when the search below the first point began
    int point_ = 1;        // (j) the reference point being moved, 1..nz + 1
    int lower_ = 0;        // (klow) the grid index the search stays above
    int upper_ = 0;        // (kup) the grid index the search stays below
    int firstIndex_ = 0;   // (k1) the lowest grid index a first reference point had, then the
                           // extreme found below it
    int lastIndex_ = 0;    // (knz) the highest grid index a last reference point had
    int changes_ = 0;      // (jchnge) reference points moved in this iteration
    // (luck) an extreme was found below the first reference point, or above the last one.
    bool extremeBelow_ = false;
    bool extremeAbove_ = false;
    // Whether scans may pass over points (NextRead): not yet known, allowed, or not.
    enum class Passing { Unknown, Allowed, Off };
    Passing passing_ = Passing::Unknown;
    double trusted_ = 0.0;  // the largest bound of an error the turns are counted on (Trusted)
    Level toBeat_;          // (comp) the level a candidate must exceed
    Level candidate_;       // sign_ times the error at the point Beats examined last
    Level firstLevel_;      // (y1) the level the first reference point reached
    Level lastLevel_;       // (ynz) the level the last reference point reached
};

// Samples the final interpolant at the nfcns frequencies (j-1)/cn and turns them into the
// cosine coefficients by an inverse DFT.
void CoefficientStep(DesignWork& w) {
    const int nfcns = w.nfcns;
    const int cn = 2 * nfcns - 1;
    w.x[w.nz + 1] = -2.0;  // sentinel: every cosine lies above it
    for (int m = 0; m < cn; ++m) w.cosTable[m] = std::cos(kTwoPi * m / cn);

    // Samples off the reference points are interpolated kLanes at a time.
    int pending[kLanes];
    double pendingCos[kLanes];
    int pendingCount = 0;
    auto interpolatePending = [&] {
        double value[kLanes];
        for (int i = pendingCount; i < kLanes; ++i) pendingCos[i] = pendingCos[0];
        InterpolantLanes(w, pendingCos, value);
        for (int i = 0; i < pendingCount; ++i) w.a[pending[i]] = value[i];
        pendingCount = 0;
    };
    int l = 1;
    for (int j = 1; j <= nfcns; ++j) {
        const double xt = w.cosTable[j - 1];
        while (!(xt > w.x[l]) && !(w.x[l] - xt < kSnap)) ++l;
        if (std::fabs(xt - w.x[l]) < kSnap) {
            w.a[j] = w.y[l];
        } else {
            pending[pendingCount] = j;
            pendingCos[pendingCount] = xt;
            if (++pendingCount == kLanes) interpolatePending();
        }
        if (l > 1) --l;
    }
    if (pendingCount > 0) interpolatePending();

    // alpha(j) for kLanes values of j side by side: each sum still runs over k in order, but the
    // independent sums no longer wait for one another.
    for (int j0 = 1; j0 <= nfcns; j0 += kLanes) {
        double sum[kLanes] = {};
        int index[kLanes] = {};
        int step[kLanes];
        for (int i = 0; i < kLanes; ++i) step[i] = j0 + i <= nfcns ? j0 + i - 1 : 0;
        for (int k = 1; k < nfcns; ++k) {
            const double ak = w.a[k + 1];
            for (int i = 0; i < kLanes; ++i) {
                index[i] += step[i];
                if (index[i] >= cn) index[i] -= cn;
                sum[i] += ak * w.cosTable[index[i]];
            }
        }
        for (int i = 0; i < kLanes && j0 + i <= nfcns; ++i) w.alpha[j0 + i] = w.a[1] + 2.0 * sum[i];
    }
    w.alpha[1] /= cn;
    for (int j = 2; j <= nfcns; ++j) w.alpha[j] = 2.0 * w.alpha[j] / cn;
    if (nfcns <= 3) {
        w.alpha[nfcns + 1] = 0.0;
        w.alpha[nfcns + 2] = 0.0;
    }
}

}  // namespace

int BuildGrid(DesignWork& w, int nfcns, int density, int capacity) {
    const double delta = 0.5 / (static_cast<double>(density) * nfcns);
    int j = 1;
    w.grid[1] = w.edge[1];
    for (int l = 1; l <= w.nbands; ++l) {
        const double upper = w.edge[2 * l];
        w.bandFirst[l] = j;
        do {
            w.des[j] = w.fx[l];
            w.wt[j] = w.wtx[l];
            ++j;
            if (j > capacity) return GRID_OVERFLOW;
            w.grid[j] = w.grid[j - 1] + delta;
        } while (w.grid[j] <= upper);
        w.grid[j - 1] = upper;
        if (l < w.nbands) w.grid[j] = w.edge[2 * l + 1];
    }
    w.ngrid = j - 1;
    w.bandFirst[w.nbands + 1] = j;
    // The reference set needs nfcns + 1 distinct grid points.
    if (w.ngrid <= nfcns) return GRID_OVERFLOW;
    for (int k = 1; k <= w.ngrid; ++k) w.gridCos[k] = std::cos(kTwoPi * w.grid[k]);
    w.gridCosFalling = true;
    for (int k = 1; k < w.ngrid; ++k) {
        if (!(w.gridCos[k + 1] < w.gridCos[k])) w.gridCosFalling = false;
    }
    return 0;
}

void InitialExtremals(DesignWork& w) {
    const long long span = w.ngrid - 1;
    for (int j = 1; j <= w.nfcns; ++j) {
        w.iext[j] = static_cast<int>((j - 1) * span / w.nfcns) + 1;
    }
    w.iext[w.nz] = w.ngrid;
}

bool CarriedExtremals(DesignWork& w) {
    const int nz = w.nz;
    const int m = w.carriedCount;
    if (m < 2 || nz < 2) return false;
    const double* grid = w.grid.data();
    int previous = 0;
    for (int j = 1; j <= nz; ++j) {
        // The j-th of nz points sits at the same rank among the carried m points.
        double f;
        if (m == nz) {
            f = w.carried[j];
        } else {
            const double position = 1.0 + static_cast<double>(j - 1) * (m - 1) / (nz - 1);
            const int i = std::min(static_cast<int>(position), m - 1);
            const double t = position - i;
            f = w.carried[i] * (1.0 - t) + w.carried[i + 1] * t;
        }
        // The nearest grid point, kept above the previous reference point with room for the rest.
        int k = static_cast<int>(std::lower_bound(grid + 1, grid + w.ngrid + 1, f) - grid);
        if (k > w.ngrid) k = w.ngrid;
        if (k > 1 && f - grid[k - 1] < grid[k] - f) --k;
        if (k <= previous) k = previous + 1;
        if (k > w.ngrid - (nz - j)) return false;
        w.iext[j] = k;
        previous = k;
    }
    return true;
}

void CarryExtremals(DesignWork& w) {
    w.carriedCount = w.nz;
    for (int j = 1; j <= w.nz; ++j) w.carried[j] = w.grid[w.iext[j]];
}

int RemezExchange(DesignWork& w) {
    int status = 0;
    const int nz = w.nz;
    const int jet = (w.nfcns - 1) / 15 + 1;
    double devl = -1.0;
    for (int iteration = 1;; ++iteration) {
        w.iext[nz + 1] = w.ngrid + 1;
        if (iteration > kMaxIterations) {
            status |= NOT_OPTIMIZED;
            break;
        }
        for (int j = 1; j <= nz; ++j) w.x[j] = w.gridCos[w.iext[j]];
        w.xFalling = true;
        for (int j = 1; j < nz; ++j) w.xFalling = w.xFalling && w.x[j] > w.x[j + 1];
        for (int j = 1; j <= nz; j += kWeightBlock) BarycentricWeightLanes(w, j, jet);

        double dnum = 0.0;
        double dden = 0.0;
        double sign = 1.0;
        for (int j = 1; j <= nz; ++j) {
            const int k = w.iext[j];
            dnum += w.ad[j] * w.des[k];
            dden += sign * w.ad[j] / w.wt[k];
            sign = -sign;
        }
        double dev = dnum / dden;
        const int nu = dev > 0.0 ? -1 : 1;
        dev = -nu * dev;
        w.dev = dev;
        sign = nu;
        for (int j = 1; j <= nz; ++j) {
            const int k = w.iext[j];
            w.y[j] = w.des[k] + sign * dev / w.wt[k];
            sign = -sign;
        }
        if (dev <= devl) status |= DEVIATION_STALLED;
        devl = dev;

        PrepareSearch(w);
        NewErrorStamp(w);
        PrecomputeNeighbours(w, nu);
        PrecomputeTops(w, nu);
        ExtremalSearch search(w, nu);
        search.Prepare();
        PrecomputeClimbs(w, nu);
        if (!search.Run()) break;
    }
    CoefficientStep(w);
    return status;
}

void ImpulseFromCosines(DesignWork& w) {
    for (int j = 1; j < w.nfcns; ++j) w.h[j] = 0.5 * w.alpha[w.nz - j];
    w.h[w.nfcns] = w.alpha[1];
}

void MakeHalfBandTaps(DesignWork& w) {
    const int nfcns = w.nfcns;
    w.h[nfcns] = 0.5;
    for (int l = 2; l <= nfcns - 2; l += 2) w.h[l] = 0.0;
    double s = 0.0;
    for (int l = 1; l <= nfcns; ++l) s += w.h[l];
    const double add = (0.75 - s) / (nfcns / 2);
    for (int l = 1; l <= nfcns - 1; l += 2) w.h[l] += add;
}

void WriteSymmetricCoefs(const DesignWork& w, double* coefs) {
    const int nfcns = w.nfcns;
    const int n = 2 * nfcns - 1;
    for (int j = 1; j <= nfcns; ++j) {
        coefs[j - 1] = w.h[j];
        coefs[n - j] = w.h[j];
    }
}

}  // namespace ondela
