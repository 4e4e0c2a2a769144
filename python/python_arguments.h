// Reading the module's arguments: Python values become the typed values of a design, a word of a
// fixed-point format, the choices of an export. Numbers are taken as they are; text is read as
// the window's fields read it ("44,1 kHz"). A value of the wrong kind raises TypeError, one the
// designer cannot use raises UsageError (ValueError) with the program's message.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "export/coef_export.h"
#include "export/fixed_point.h"
#include "workspace/typed_design.h"

namespace ondela::python {

// The arguments of ondela.design, as given (None where left out).
struct DesignArguments {
    pybind11::object type, fs, f1, f2, attenuation, ripple, maxCoefs;
    pybind11::object format = pybind11::str("flt64");
    pybind11::object meetInFormat = pybind11::bool_(false);
    pybind11::object wordBits, fracBits, rounding;
};

// The names of design's arguments, in the order of its signature.
extern const char* const kDesignArgumentNames[13];

// The arguments of a dict given to design_many (its keys design's argument names). Raises
// TypeError as design(**arguments) would for an unknown or a missing argument.
DesignArguments DesignArgumentsFrom(const pybind11::handle& arguments);

// The design the arguments stand for (checked as ondela-cli design checks its options).
TypedDesign ReadDesign(const DesignArguments& arguments);

// A word of W bits with F fraction bits and a rounding, or none without word_bits (then frac_bits
// and rounding must be None too).
std::optional<FixedPointRequest> ReadWord(const pybind11::handle& wordBits,
                                          const pybind11::handle& fracBits,
                                          const pybind11::handle& rounding);
// A coefficient format by name (flt64, flt32, int32, int16); none for None.
std::optional<int> ReadCoefFormat(const pybind11::handle& format, const char* name);
// An export format by name (coe, mif, vhdl, verilog, cmsis, csv, npy, json); none for None.
std::optional<ExportFormat> ReadExportFormat(const pybind11::handle& format);
// A CMSIS array type by name (q15, q31, f32); none for None.
std::optional<CmsisType> ReadCmsisType(const pybind11::handle& type);
// A whole number; text is read as the fields read a count.
int ReadWhole(const pybind11::handle& value, const char* name);

}  // namespace ondela::python
