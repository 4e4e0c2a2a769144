// Reading the values a front end without fields takes as text (the command line's options, the
// Python module's strings, a batch's lines) as the window's fields read what is typed into them.
#pragma once

#include <optional>
#include <string>

#include "engine/filter_spec.h"

namespace ondela {

// A value typed as in the window's frequency and level fields: a decimal comma is accepted and
// "kHz" anywhere multiplies by 1000. Unlike a field, text that holds no number at all (NaN and
// infinities included) is refused: nullopt.
std::optional<double> ReadFieldValue(const std::string& text);
// A whole integer: optional blanks and sign, digits, optional trailing blanks; nothing else.
std::optional<int> ReadWholeInt(const std::string& text);
// A coefficient format by name: flt64, flt32, int32 or int16, in any letter case; nullopt for any
// other word.
std::optional<int> CoefFormatFromWord(const std::string& word);
// A filter type by name: lowpass, highpass, bandpass, bandstop or halfband, in any letter case.
std::optional<FilterType> FilterTypeFromWord(const std::string& word);

}  // namespace ondela
