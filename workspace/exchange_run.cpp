#include "workspace/exchange_run.h"

#include <cmath>
#include <cstddef>

#include "engine/filter_spec.h"
#include "numbers/number_text.h"

namespace ondela {

namespace {

// Why an exchange that ran gave no usable filter, or empty when it did. The exchange has broken
// down when a coefficient is not a finite number (a division by a vanished denominator spread
// through the interpolation), when its weighted deviation is not a positive finite number (the
// levelled error collapsed: the reference ordinates no longer alternate about the desired
// values, so the coefficients need not approach them at all), or when its reference set no
// longer holds one point more than there are cosine terms, each a finite frequency strictly
// above the one before (points merged or lost, so the alternation the deviation is levelled on
// does not exist).
std::string Breakdown(const DesignEngine& engine, int taps, double deviation,
                      const std::vector<double>& coefs) {
    for (int i = 0; i < taps; ++i) {
        if (!std::isfinite(coefs[i])) return "coefficients that are not finite numbers";
    }
    if (!(deviation > 0.0) || !std::isfinite(deviation)) {
        return FormatText("a weighted deviation of %g", deviation);
    }
    const int expected = (taps + 1) / 2 + 1;
    std::vector<double> reference(static_cast<std::size_t>(kCoefArraySize) + 2, 0.0);
    const int count = engine.ExtremalFrequencies(reference.data());
    bool rising = count == expected;
    for (int j = 0; j < count && rising; ++j) {
        rising = std::isfinite(reference[j]) && (j == 0 || reference[j] > reference[j - 1]);
    }
    if (!rising) return "a reference set that lost its points";
    return {};
}

}  // namespace

ExchangeRun RunExchange(int taps, const std::vector<ExchangeBand>& bands, int density) {
    ExchangeRun run;
    DesignEngine engine;
    std::vector<double> coefs(kCoefArraySize, 0.0);
    run.result = engine.DesignFixedLength(taps, bands.data(), static_cast<int>(bands.size()),
                                          density, coefs.data());

    // An unusable request or a grid that does not fit leaves no coefficients; an exchange that
    // ran may still have broken down. The other bits are warnings on a result that exists.
    const int status = run.result.status;
    run.ran = !DesignFailed(status);
    const std::string breakdown =
        run.ran ? Breakdown(engine, taps, run.result.deviation, coefs) : std::string();
    run.produced = run.ran && breakdown.empty();
    if (status == EDGES_INVALID) {
        run.messages.push_back("SORRY: The exchange cannot run on these bands");
    } else if (status & GRID_OVERFLOW) {
        run.messages.push_back(
            "SORRY: The frequency grid does not suit this length: try fewer taps, wider bands "
            "or another density");
    } else if (!run.produced) {
        run.messages.push_back("SORRY: The exchange broke down (" + breakdown +
                               "): no filter; try fewer taps, other band edges or weights");
    }
    if (run.produced && NotFullyOptimised(status)) {
        run.messages.push_back("WARNING: Not fully optimized. Try modifying the specifications");
    }
    if (run.produced && DeviationStalled(status)) {
        run.messages.push_back(
            "WARNING: The deviation stopped growing before the exchange converged");
    }
    if (run.produced) run.coefs.assign(coefs.begin(), coefs.begin() + taps);
    return run;
}

}  // namespace ondela
