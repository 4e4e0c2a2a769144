// One equiripple exchange of a given length over bands given as fractions of the sampling
// frequency, without the length search of a full design (ondela-cli remez, the Python module's
// remez): the coefficients, and whether the exchange ran, whether it broke down and what the user
// is told about it.
#pragma once

#include <string>
#include <vector>

#include "engine/design_engine.h"

namespace ondela {

struct ExchangeRun {
    FixedLengthResult result;  // the engine's status bits and weighted deviation
    // The exchange ran: the request was usable and the grid fitted the length.
    bool ran = false;
    // Usable coefficients resulted: it ran and did not break down.
    bool produced = false;
    std::vector<double> coefs;  // taps coefficients when produced, else none
    // What the user is told, in order: why there are no coefficients ("SORRY: ..."), or the
    // warnings on those there are (not fully optimised, a stalled deviation).
    std::vector<std::string> messages;
};

// Runs the exchange of taps coefficients (odd, 3..4095) over bands with density grid points per
// cosine term (1..40). The exchange has broken down when a coefficient is not a finite number, when
// its weighted deviation is not a positive finite number, or when its reference set lost points.
ExchangeRun RunExchange(int taps, const std::vector<ExchangeBand>& bands, int density);

}  // namespace ondela
