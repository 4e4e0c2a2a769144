/*
 * Turns the Python values handed to the module into the typed values of a filter design, a
 * fixed-point word and the choices of an export. DesignArgumentsFrom copies a dict's values into
 * the DesignArguments slot at the same index as the key's entry in kDesignArgumentNames.
 * ReadDesign then reads each slot with ReadFieldArgument, ReadWhole, ReadCoefFormat and ReadWord,
 * and checks the whole design with TypedDesignProblem. A value of the wrong Python kind raises
 * py::type_error. A value of the right kind that cannot be read or used raises UsageError with a
 * message that starts with the argument's name.
 */
#include "python/python_arguments.h"

#include <climits>
#include <cmath>

#include "numbers/number_text.h"
#include "python/filter_data.h"
#include "workspace/typed_values.h"

namespace py = pybind11;

namespace ondela::python {

// The order must match the slots array in DesignArgumentsFrom, whose slot i takes the value of
// name i; the trailing nullptr ends the search loop there.
const char* const kDesignArgumentNames[13] = {"type",      "fs",          "f1",
                                              "f2",        "attenuation", "ripple",
                                              "max_coefs", "format",      "meet_in_format",
                                              "word_bits", "frac_bits",   "rounding",
                                              nullptr};

namespace {

// The Python type's own name, used in every TypeError message, e.g. "list" for [48000].
std::string TypeName(const py::handle& value) {
    return py::str(py::type::handle_of(value).attr("__name__"));
}

// A null handle counts as None, so an argument left out and one given as None read alike.
bool IsNone(const py::handle& value) {
    return !value || value.is_none();
}

// A frequency or a level: a number, or text read as the window's fields read it.
double ReadFieldArgument(const py::handle& value, const char* name) {
    // Strings are tried first, so text such as "8kHz" goes to ReadFieldValue and never to Python's
    // number protocol.
    if (py::isinstance<py::str>(value)) {
        const std::string text = value.cast<std::string>();
        const auto read = ReadFieldValue(text);
        if (!read) throw UsageError(std::string(name) + ": '" + text + "' is not a number");
        return *read;
    }
    // bool is refused even though True passes PyNumber_Check, so fs=True raises TypeError instead
    // of reading as 1.0.
    if (py::isinstance<py::bool_>(value) || !PyNumber_Check(value.ptr())) {
        throw py::type_error(std::string(name) + ": a number or a string is expected, not " +
                             TypeName(value));
    }
    const double number = py::float_(py::reinterpret_borrow<py::object>(value));
    // inf and nan pass the number check but are refused here; %g prints them as, e.g., "fs: inf is
    // not a number".
    if (!std::isfinite(number)) {
        throw UsageError(std::string(name) + ": " + FormatText("%g", number) + " is not a number");
    }
    return number;
}

// An empty result leaves the field to the design's own rules; any other value must read as a
// number.
std::optional<double> ReadOptionalField(const py::handle& value, const char* name) {
    if (IsNone(value)) return std::nullopt;
    return ReadFieldArgument(value, name);
}

}  // namespace

// The checks run in this order: str, then float, then anything with __index__; a float 63.0 is
// taken as 63, while 63.5 is refused.
int ReadWhole(const py::handle& value, const char* name) {
    if (py::isinstance<py::str>(value)) {
        const std::string text = value.cast<std::string>();
        const auto read = ReadWholeInt(text);
        if (!read) throw UsageError(std::string(name) + ": '" + text + "' is not a whole number");
        return *read;
    }
    if (py::isinstance<py::float_>(value)) {
        const double number = value.cast<double>();
        // The negated comparison also refuses NaN, since NaN == floor(NaN) is false; infinities
        // equal their floor and are clamped, so 1e300 gives INT_MAX.
        if (!(number == std::floor(number))) {
            throw UsageError(std::string(name) + ": " + FormatText("%g", number) +
                             " is not a whole number");
        }
        return static_cast<int>(std::clamp(number, double{INT_MIN}, double{INT_MAX}));
    }
    if (py::isinstance<py::bool_>(value) || !PyIndex_Check(value.ptr())) {
        throw py::type_error(std::string(name) + ": a whole number is expected, not " +
                             TypeName(value));
    }
    // A number beyond the range of a count is taken as the nearer end of it.
    const py::int_ whole = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
    int overflow = 0;
    // Beyond long long the overflow flag is set to +1 or -1 instead of raising, so 2**70 gives
    // INT_MAX; inside long long but beyond int the value is clamped, so 2**40 also gives INT_MAX.
    const long long n = PyLong_AsLongLongAndOverflow(whole.ptr(), &overflow);
    if (overflow != 0) return overflow > 0 ? INT_MAX : INT_MIN;
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

// Only a str is accepted. The name parameter lets each caller report the error under its own
// argument name.
std::optional<int> ReadCoefFormat(const py::handle& format, const char* name) {
    if (IsNone(format)) return std::nullopt;
    if (!py::isinstance<py::str>(format)) {
        throw py::type_error(std::string(name) + ": a format's name is expected, not " +
                             TypeName(format));
    }
    const std::string word = format.cast<std::string>();
    const auto read = CoefFormatFromWord(word);
    if (!read) {
        throw UsageError(std::string(name) + ": unknown coefficient format '" + word +
                         "' (flt64, flt32, int32 or int16)");
    }
    return read;
}

std::optional<FixedPointRequest> ReadWord(const py::handle& wordBits, const py::handle& fracBits,
                                          const py::handle& rounding) {
    // word_bits decides whether there is a request at all; frac_bits or rounding given without it
    // are refused, not ignored.
    if (IsNone(wordBits)) {
        if (!IsNone(fracBits) || !IsNone(rounding)) {
            throw UsageError("frac_bits and rounding need word_bits");
        }
        return std::nullopt;
    }
    FixedPointRequest request;
    request.wordBits = ReadWhole(wordBits, "word_bits");
    // Each count is checked against its own range first. fracBits and rounding keep the
    // FixedPointRequest defaults when left None.
    if (request.wordBits < kMinWordBits || request.wordBits > kMaxWordBits) {
        throw UsageError(FormatText("word_bits: %d is outside %d to %d", request.wordBits,
                                    kMinWordBits, kMaxWordBits));
    }
    if (!IsNone(fracBits)) {
        const int f = ReadWhole(fracBits, "frac_bits");
        if (f < kMinFracBits || f > kMaxFracBits) {
            throw UsageError(
                FormatText("frac_bits: %d is outside %d to %d", f, kMinFracBits, kMaxFracBits));
        }
        request.fracBits = f;
    }
    if (!IsNone(rounding)) {
        if (!py::isinstance<py::str>(rounding)) {
            throw py::type_error("rounding: \"nearest\" or \"floor\" is expected, not " +
                                 TypeName(rounding));
        }
        const std::string mode = rounding.cast<std::string>();
        if (mode == "nearest") {
            request.rounding = Rounding::Nearest;
        } else if (mode == "floor") {
            request.rounding = Rounding::Floor;
        } else {
            throw UsageError("rounding: unknown mode '" + mode + "' (nearest or floor)");
        }
    }
    // FixedPointProblem judges the combination; an empty string means usable, and any other text
    // is raised as the message.
    if (const std::string problem = FixedPointProblem(request); !problem.empty()) {
        throw UsageError(problem);
    }
    return request;
}

std::optional<ExportFormat> ReadExportFormat(const py::handle& format) {
    if (IsNone(format)) return std::nullopt;
    if (!py::isinstance<py::str>(format)) {
        throw py::type_error("to: a format's name is expected, not " + TypeName(format));
    }
    const std::string word = format.cast<std::string>();
    const auto read = ExportFormatFromName(word);
    if (!read) {
        throw UsageError("to: unknown format '" + word +
                         "' (coe, mif, vhdl, verilog, cmsis, csv, npy or json)");
    }
    return read;
}

std::optional<CmsisType> ReadCmsisType(const py::handle& type) {
    if (IsNone(type)) return std::nullopt;
    // Unlike the other readers, any object is accepted and compared by its str() form, so a
    // non-string whose text is not one of the three names raises UsageError, not TypeError.
    const std::string word = py::str(type);
    if (word == "q15") return CmsisType::Q15;
    if (word == "q31") return CmsisType::Q31;
    if (word == "f32") return CmsisType::F32;
    throw UsageError("cmsis_type: unknown type '" + word + "' (q15, q31 or f32)");
}

// Slots whose keys are absent keep the struct's defaults: None, or "flt64" for format and False
// for meet_in_format.
DesignArguments DesignArgumentsFrom(const py::handle& arguments) {
    if (!py::isinstance<py::dict>(arguments)) {
        throw py::type_error("each design is a dict of design's arguments, not " +
                             TypeName(arguments));
    }
    const py::dict dict = py::reinterpret_borrow<py::dict>(arguments);
    DesignArguments a;
    py::object* slots[] = {&a.type,         &a.fs,       &a.f1,       &a.f2,
                           &a.attenuation,  &a.ripple,   &a.maxCoefs, &a.format,
                           &a.meetInFormat, &a.wordBits, &a.fracBits, &a.rounding};
    for (const auto& [key, value] : dict) {
        const std::string name = py::str(key);
        bool known = false;
        // Every entry is compared, so a key that matches none stays unknown and raises the same
        // TypeError Python gives for an unexpected keyword.
        for (int i = 0; kDesignArgumentNames[i] != nullptr; ++i) {
            if (name == kDesignArgumentNames[i]) {
                *slots[i] = py::reinterpret_borrow<py::object>(value);
                known = true;
            }
        }
        if (!known) {
            throw py::type_error("design() got an unexpected keyword argument '" + name + "'");
        }
    }
    // Only presence is checked here: a key given as None passes, and ReadDesign then judges its
    // value.
    for (const char* required : {"type", "fs"}) {
        if (!dict.contains(required)) {
            throw py::type_error(std::string("design() missing required argument: '") + required +
                                 "'");
        }
    }
    return a;
}

TypedDesign ReadDesign(const DesignArguments& a) {
    TypedDesign d;
    // The type is read first because it decides which of the other fields are read.
    if (!py::isinstance<py::str>(a.type)) {
        throw py::type_error("type: a filter type's name is expected, not " + TypeName(a.type));
    }
    const std::string typeWord = a.type.cast<std::string>();
    const auto type = FilterTypeFromWord(typeWord);
    if (!type) {
        throw UsageError("type: unknown filter type '" + typeWord +
                         "' (lowpass, highpass, bandpass, bandstop or halfband)");
    }
    d.type = *type;
    const bool band = HasTwoEdges(d.type);
    const bool halfBand = d.type == HalfBand;
    d.fs = ReadFieldArgument(a.fs, "fs");
    d.f1 = ReadOptionalField(a.f1, "f1");
    // The types without a second edge ignore one given.
    if (band) d.f2 = ReadOptionalField(a.f2, "f2");
    // Both are required although the struct allows None; the check comes before reading, so None
    // raises UsageError rather than TypeError.
    if (IsNone(a.attenuation)) throw UsageError("attenuation is required");
    d.attenuation = ReadFieldArgument(a.attenuation, "attenuation");
    // A half band's ripple is never read, so even unreadable ripple text is accepted for it.
    if (!halfBand) d.ripple = ReadOptionalField(a.ripple, "ripple");
    if (IsNone(a.maxCoefs)) throw UsageError("max_coefs is required");
    d.maxCoefs = ReadWhole(a.maxCoefs, "max_coefs");
    d.format = ReadCoefFormat(a.format, "format");
    // py::bool_ converts by Python truth value, so any object, e.g. the string "no", counts as
    // true.
    d.meetInFormat = py::bool_(a.meetInFormat);
    d.word = ReadWord(a.wordBits, a.fracBits, a.rounding);
    // Only after every field is read is the design checked as a whole; a non-empty problem text is
    // raised as UsageError.
    if (const std::string problem = TypedDesignProblem(d, kPythonNames); !problem.empty()) {
        throw UsageError(problem);
    }
    return d;
}

}  // namespace ondela::python
