#include "workspace/typed_values.h"

#include <algorithm>
#include <cctype>

#include "numbers/number_text.h"
#include "workspace/coef_format.h"
#include "workspace/display_numbers.h"

namespace ondela {

namespace {

// The window's fields read at most this many characters of a value.
constexpr std::size_t kFieldTextLimit = 32;

bool OnlyBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return *p == '\0';
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::optional<double> ReadFieldValue(const std::string& text) {
    // The same characters the field reading converts, with the decimal comma made a point: when
    // they begin with no number, the field would silently read 0.
    std::string head = text.substr(0, kFieldTextLimit);
    for (char& c : head)
        if (c == ',') c = '.';
    if (!ReadDouble(head.c_str())) return std::nullopt;
    return ParseFrequency(text.c_str());
}

std::optional<int> ReadWholeInt(const std::string& text) {
    const auto read = ReadInt(text.c_str());
    if (!read || !OnlyBlanks(text.c_str() + read->end)) return std::nullopt;
    return static_cast<int>(read->value);
}

std::optional<int> CoefFormatFromWord(const std::string& word) {
    const std::string w = Lower(word);
    for (int f = FLT64; f <= INT16; ++f) {
        if (w == Lower(CoefFormatName(f))) return f;
    }
    return std::nullopt;
}

std::optional<FilterType> FilterTypeFromWord(const std::string& word) {
    const std::string w = Lower(word);
    if (w == "lowpass") return LowPass;
    if (w == "highpass") return HighPass;
    if (w == "bandpass") return BandPass;
    if (w == "bandstop") return BandStop;
    if (w == "halfband") return HalfBand;
    return std::nullopt;
}

}  // namespace ondela
