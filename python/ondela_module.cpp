// The compiled part of the Python package ondela (ondela._ondela; ondela/__init__.py gives its
// functions their signatures and docstrings): equiripple linear-phase FIR filters designed as the
// designer window's Create designs them (the length chosen to meet the targets, the achieved values
// measured in the coefficient format), loaded and saved as its description files, their response,
// fixed-point words and coefficient files for toolchains, one exchange of a given length, and many
// designs at once on native threads.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cctype>
#include <cmath>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "python/filter_data.h"
#include "python/python_arguments.h"
#include "workspace/coef_format.h"
#include "workspace/description_writer.h"
#include "workspace/parallel_jobs.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace ondela::python {

namespace {

// ---- values handed out ----

// What a filter achieves (or what was entered): a FilterSpec seen from Python.
struct Achieved {
    FilterSpec values;
};
// A second wrapper around the same FilterSpec, so that Python sees entered values as a class of
// their own, with other properties, equality and repr than Achieved.
struct Entered {
    FilterSpec values;
};

std::string TypeWord(int type) {
    // The Python word for a filter type; an unknown value gives an empty string, which EnteredRepr
    // then shows as type=''.
    switch (type) {
        case LowPass:
            return "lowpass";
        case HighPass:
            return "highpass";
        case BandPass:
            return "bandpass";
        case BandStop:
            return "bandstop";
        case HalfBand:
            return "halfband";
        default:
            return "";
    }
}

std::string FormatWord(int format) {
    std::string word = CoefFormatName(format);
    // Each character passes through unsigned char, as std::tolower requires, so the format name
    // reads in lower case, as the format property's documentation lists it.
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

py::array_t<double> DoubleArray(const std::vector<double>& values) {
    // Allocates a new one-dimensional NumPy array of the vector's length and copies the values in,
    // so the array holds its own data apart from the C++ vector.
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

py::array_t<int64_t> IntArray(const std::vector<int>& values) {
    // Integers are widened from int to int64 element by element as they are copied.
    py::array_t<int64_t> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

std::vector<double> DoubleList(const py::handle& values, const char* name) {
    // A failed conversion becomes a TypeError that names the argument, such as "bands: a sequence
    // of numbers is expected".
    try {
        return values.cast<std::vector<double>>();
    } catch (const py::cast_error&) {
        throw py::type_error(std::string(name) + ": a sequence of numbers is expected");
    }
}

// Equal as far as Python sees them: the values each shows.
bool SameAchieved(const FilterSpec& a, const FilterSpec& b) {
    // Copying a but taking fs, type and maxCoefs from b lets only the fields that Achieved shows
    // decide equality: two achieved values that differ only in sampling frequency compare equal.
    FilterSpec x = a;
    x.fs = b.fs;
    x.type = b.type;
    x.maxCoefs = b.maxCoefs;
    return SameValues(x, b);
}
bool SameEntered(const FilterSpec& a, const FilterSpec& b) {
    // Here bandwidth and numCoefs, which Entered does not show, are taken from b, so they never
    // decide equality.
    FilterSpec x = a;
    x.bandwidth = b.bandwidth;
    x.numCoefs = b.numCoefs;
    return SameValues(x, b);
}

// ---- pickling: every value as a tuple of plain Python values ----

py::tuple ValuesState(const FilterSpec& s) {
    // Nine entries in a fixed order that ValuesFromState reads back index by index; the type is
    // stored as its integer.
    return py::make_tuple(s.fs, s.attenuation, s.ripple, s.f1, s.f2, s.bandwidth,
                          static_cast<int>(s.type), s.maxCoefs, s.numCoefs);
}

FilterSpec ValuesFromState(const py::handle& state) {
    // The tuple is read by index in ValuesState's order; each cast raises when its entry is of the
    // wrong kind.
    const py::tuple t = py::reinterpret_borrow<py::tuple>(state);
    FilterSpec s;
    s.fs = t[0].cast<double>();
    s.attenuation = t[1].cast<double>();
    s.ripple = t[2].cast<double>();
    s.f1 = t[3].cast<double>();
    s.f2 = t[4].cast<double>();
    s.bandwidth = t[5].cast<double>();
    s.type = static_cast<FilterType>(t[6].cast<int>());
    s.maxCoefs = t[7].cast<int>();
    s.numCoefs = t[8].cast<int>();
    return s;
}

py::object WordRequestState(const std::optional<FixedPointRequest>& word) {
    // No request pickles as None. A request without fraction bits keeps None in the second place,
    // so (16, None, rounding) comes back with fracBits unset rather than zero.
    if (!word) return py::none();
    return py::make_tuple(word->wordBits, word->fracBits ? py::cast(*word->fracBits) : py::none(),
                          static_cast<int>(word->rounding));
}

std::optional<FixedPointRequest> WordRequestFromState(const py::handle& state) {
    // None restores no request; otherwise the three entries are read back in WordRequestState's
    // order.
    if (state.is_none()) return std::nullopt;
    const py::tuple t = py::reinterpret_borrow<py::tuple>(state);
    FixedPointRequest word;
    word.wordBits = t[0].cast<int>();
    if (!t[1].is_none()) word.fracBits = t[1].cast<int>();
    word.rounding = static_cast<Rounding>(t[2].cast<int>());
    return word;
}

// Nine entries: both value sets, both tap lists, format, origin, validity, the bands as one tuple
// of type, rate and four edges, and the targets-met record as (format, word state) or None.
py::tuple CurrentState(const CurrentFilter& f) {
    const DesignBands& b = f.designBands;
    py::object met = py::none();
    if (f.targetsMetIn) {
        met = py::make_tuple(f.targetsMetIn->format, WordRequestState(f.targetsMetIn->word));
    }
    return py::make_tuple(
        ValuesState(f.request), ValuesState(f.achieved), f.taps, f.referenceTaps,
        static_cast<int>(f.format), static_cast<int>(f.origin), f.valid,
        py::make_tuple(static_cast<int>(b.type), b.fs, b.edge[0], b.edge[1], b.edge[2], b.edge[3]),
        met);
}

CurrentFilter CurrentFromState(const py::handle& state) {
    // Reads CurrentState's nine entries back in the same order; the targets-met record is restored
    // only when its entry is not None.
    const py::tuple t = py::reinterpret_borrow<py::tuple>(state);
    CurrentFilter f;
    f.request = ValuesFromState(t[0]);
    f.achieved = ValuesFromState(t[1]);
    f.taps = t[2].cast<std::vector<double>>();
    f.referenceTaps = t[3].cast<std::vector<double>>();
    f.format = static_cast<CoefFormat>(t[4].cast<int>());
    f.origin = static_cast<FilterOrigin>(t[5].cast<int>());
    f.valid = t[6].cast<bool>();
    const py::tuple b = t[7].cast<py::tuple>();
    f.designBands.type = static_cast<FilterType>(b[0].cast<int>());
    f.designBands.fs = b[1].cast<double>();
    // The edges sit after the type and the rate, at indices 2 to 5 of the bands tuple.
    for (int i = 0; i < 4; ++i)
        f.designBands.edge[i] = b[static_cast<std::size_t>(i + 2)].cast<double>();
    if (!t[8].is_none()) {
        const py::tuple met = t[8].cast<py::tuple>();
        f.targetsMetIn = TargetsMetIn{met[0].cast<int>(), WordRequestFromState(met[1])};
    }
    return f;
}

py::object ReportedWordsState(const std::optional<ReportedWords>& w) {
    // The format's three fields are stored flat, followed by the saturation count and the values;
    // absent words pickle as None.
    if (!w) return py::none();
    return py::make_tuple(w->format.wordBits, w->format.fracBits,
                          static_cast<int>(w->format.rounding), w->saturated, w->values);
}

std::optional<ReportedWords> ReportedWordsFromState(const py::handle& state) {
    if (state.is_none()) return std::nullopt;
    const py::tuple t = py::reinterpret_borrow<py::tuple>(state);
    ReportedWords w;
    // The format is rebuilt in the same order: word bits, fraction bits, rounding.
    w.format = {t[0].cast<int>(), t[1].cast<int>(), static_cast<Rounding>(t[2].cast<int>())};
    w.saturated = t[3].cast<int>();
    w.values = t[4].cast<std::vector<int>>();
    return w;
}

// The first entry of every pickled Filter; FilterFromState refuses any state whose version or
// length differs from the current layout.
constexpr int kStateVersion = 1;

py::tuple FilterState(const FilterData& f) {
    // Eighteen entries, the version first and then each FilterData field in declaration order; the
    // entry at index k is read back as t[k] by FilterFromState.
    return py::make_tuple(kStateVersion, CurrentState(f.filter), ValuesState(f.entered),
                          ValuesState(f.achieved), f.title, f.cursorHz, f.status, f.engineStatus,
                          f.produced, f.designed, f.messages, ReportedWordsState(f.words),
                          f.descriptionRefusal, f.redesigned, f.rate, f.unreadableFields,
                          static_cast<int>(f.error), f.errorMessage);
}

FilterData FilterFromState(const py::tuple& t) {
    // Both the length and the version must match before any field is read; the UsageError reaches
    // Python as a ValueError through the translator.
    if (t.size() != 18 || t[0].cast<int>() != kStateVersion) {
        throw UsageError("not the pickled state of an ondela.Filter");
    }
    FilterData f;
    f.filter = CurrentFromState(t[1]);
    f.entered = ValuesFromState(t[2]);
    f.achieved = ValuesFromState(t[3]);
    f.title = t[4].cast<std::optional<std::string>>();
    f.cursorHz = t[5].cast<double>();
    f.status = t[6].cast<int>();
    f.engineStatus = t[7].cast<std::optional<int>>();
    f.produced = t[8].cast<bool>();
    f.designed = t[9].cast<bool>();
    f.messages = t[10].cast<std::vector<std::string>>();
    f.words = ReportedWordsFromState(t[11]);
    f.descriptionRefusal = t[12].cast<std::optional<std::string>>();
    f.redesigned = t[13].cast<std::optional<bool>>();
    f.rate = t[14].cast<double>();
    f.unreadableFields = t[15].cast<std::vector<std::string>>();
    f.error = static_cast<ErrorKind>(t[16].cast<int>());
    f.errorMessage = t[17].cast<std::string>();
    return f;
}

py::tuple WordsState(const WordsData& w) {
    // Words pickle without a version: eight entries, with the format's three fields first.
    return py::make_tuple(w.format.wordBits, w.format.fracBits, static_cast<int>(w.format.rounding),
                          w.values, w.saturated, w.measured, ValuesState(w.achieved), w.messages);
}

WordsData WordsFromState(const py::tuple& t) {
    WordsData w;
    w.format = {t[0].cast<int>(), t[1].cast<int>(), static_cast<Rounding>(t[2].cast<int>())};
    w.values = t[3].cast<std::vector<int>>();
    w.saturated = t[4].cast<int>();
    w.measured = t[5].cast<bool>();
    w.achieved = ValuesFromState(t[6]);
    w.messages = t[7].cast<std::vector<std::string>>();
    return w;
}

// ---- errors ----

py::object ErrorObject(ErrorKind kind, const std::string& message) {
    // Builds, without raising it, the exception a failed entry stands for: kRuntime gives a
    // RuntimeError, kType a TypeError, kMemory a MemoryError, and kValue or any other kind a
    // ValueError, each with the stored message.
    PyObject* type = PyExc_ValueError;
    if (kind == ErrorKind::kRuntime) type = PyExc_RuntimeError;
    if (kind == ErrorKind::kType) type = PyExc_TypeError;
    if (kind == ErrorKind::kMemory) type = PyExc_MemoryError;
    return py::reinterpret_borrow<py::object>(type)(message);
}

// A path as the system takes it: text, bytes or a path object, in the file system's encoding.
std::string FilePath(const py::handle& path) {
    // os.fsencode passes bytes through, encodes str with the file system's encoding and error
    // handler, and calls __fspath__ on path objects, so the C++ side always receives bytes.
    return py::module_::import("os").attr("fsencode")(path).cast<std::string>();
}

// ---- reprs ----

std::string Number(double value) {
    // Python's own repr of a float is used, so reprs show 0.1 as "0.1" and infinity as "inf".
    return py::repr(py::float_(value));
}

std::string AchievedRepr(const FilterSpec& s) {
    // Shows the same six values that the Achieved properties expose.
    return "Achieved(f1=" + Number(s.f1) + ", f2=" + Number(s.f2) +
           ", attenuation=" + Number(s.attenuation) + ", ripple=" + Number(s.ripple) +
           ", bandwidth=" + Number(s.bandwidth) + ", num_coefs=" + std::to_string(s.numCoefs) + ")";
}

std::string EnteredRepr(const FilterSpec& s) {
    // The type is quoted and the numbers are written through Number, so the text reads like a
    // Python call.
    return "Entered(type='" + TypeWord(s.type) + "', fs=" + Number(s.fs) + ", f1=" + Number(s.f1) +
           ", f2=" + Number(s.f2) + ", attenuation=" + Number(s.attenuation) +
           ", ripple=" + Number(s.ripple) + ", max_coefs=" + std::to_string(s.maxCoefs) + ")";
}

// The POSIX time a date argument stands for: None is now; a datetime (naive ones in local
// time) or a number of seconds since the epoch.
std::time_t TimeOf(const py::handle& date) {
    // None means the current time.
    if (date.is_none()) return std::time(nullptr);
    // Anything with a timestamp method is treated as a datetime and checked first; the seconds are
    // floored, so 1.9 becomes 1 and -0.5 becomes -1.
    if (py::hasattr(date, "timestamp"))
        return static_cast<std::time_t>(std::floor(date.attr("timestamp")().cast<double>()));
    // Any other number is converted through float before flooring; ints, floats and other numeric
    // types pass PyNumber_Check.
    if (PyNumber_Check(date.ptr()))
        return static_cast<std::time_t>(
            std::floor(py::float_(py::reinterpret_borrow<py::object>(date)).cast<double>()));
    // Anything else, such as a string, is refused with a TypeError.
    throw py::type_error("date: a datetime or a number of seconds is expected");
}

void Warn(const std::vector<std::string>& warnings) {
    // warnings.warn is looked up once per call rather than once per warning; with no warnings the
    // loop does nothing.
    const py::object warn = py::module_::import("warnings").attr("warn");
    // Each text is issued as its own UserWarning, and stacklevel 2 attributes it to the frame one
    // above the Python code that called into the module.
    for (const std::string& w : warnings)
        warn(w, py::reinterpret_borrow<py::object>(PyExc_UserWarning), 2);
}

}  // namespace

}  // namespace ondela::python

using namespace ondela;
using namespace ondela::python;

PYBIND11_MODULE(_ondela, m) {
    m.doc() = "The compiled part of the module ondela; import ondela instead.";
    // The classes are ondela's own: defined under the package's name, so that help() and the
    // signatures show ondela.Filter and pickles find them there.
    const py::object importedAs = m.attr("__name__");
    // Set before any class is defined, so pybind11 records ondela as the module of each class.
    m.attr("__name__") = "ondela";
    m.attr("__version__") = ONDELA_PRODUCT_VERSION;

    // Translates the module's three C++ exceptions; any other exception is rethrown past this
    // translator and handled by pybind11's own translators, which turn std::bad_alloc into
    // MemoryError.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const FileError& e) {
            // With an error number, OSError(errno, message, filename) is built, and Python turns
            // it into the subclass that number maps to, such as FileNotFoundError for ENOENT; the
            // path is decoded with os.fsdecode so filename reads as text.
            py::object error =
                e.error != 0 ? py::reinterpret_borrow<py::object>(PyExc_OSError)(
                                   e.error, e.what(),
                                   py::module_::import("os").attr("fsdecode")(py::bytes(e.path)))
                             : py::reinterpret_borrow<py::object>(PyExc_OSError)(e.what());
            // Raised with the type of the built object, so the subclass chosen by the error number
            // is the one that Python code catches.
            PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
        } catch (const UsageError& e) {
            // UsageError is a std::invalid_argument and DesignError a std::runtime_error; each is
            // caught by its own type and raised as ValueError or RuntimeError with the program's
            // message.
            PyErr_SetString(PyExc_ValueError, e.what());
        } catch (const DesignError& e) {
            PyErr_SetString(PyExc_RuntimeError, e.what());
        }
    });

    // Read-only properties over the wrapped FilterSpec; equality goes through SameAchieved and
    // pickling through ValuesState's nine-entry tuple.
    py::class_<Achieved>(m, "Achieved",
                         "What a filter's coefficients achieve, measured in its coefficient format "
                         "(or in its words): edges in Hz, attenuation and ripple in dB, the "
                         "transition width in Hz and the number of coefficients.")
        .def_property_readonly("f1", [](const Achieved& a) { return a.values.f1; })
        .def_property_readonly("f2", [](const Achieved& a) { return a.values.f2; })
        .def_property_readonly("attenuation",
                               [](const Achieved& a) { return a.values.attenuation; })
        .def_property_readonly("ripple", [](const Achieved& a) { return a.values.ripple; })
        .def_property_readonly("bandwidth", [](const Achieved& a) { return a.values.bandwidth; })
        .def_property_readonly("num_coefs", [](const Achieved& a) { return a.values.numCoefs; })
        .def(
            "__eq__",
            [](const Achieved& a, const Achieved& b) { return SameAchieved(a.values, b.values); },
            py::is_operator())
        .def("__repr__", [](const Achieved& a) { return AchievedRepr(a.values); })
        .def(py::pickle([](const Achieved& a) { return ValuesState(a.values); },
                        [](const py::tuple& t) { return Achieved{ValuesFromState(t)}; }));
    // Since __eq__ compares by value, hashing is switched off, so instances cannot be set members
    // or dictionary keys.
    m.attr("Achieved").attr("__hash__") = py::none();

    // Built like Achieved, but with the entered fields, type as a word, and equality through
    // SameEntered.
    py::class_<Entered>(m, "Entered",
                        "The specification as entered, after the fields' corrections: type, "
                        "sampling frequency, edges in Hz, attenuation and ripple in dB, the "
                        "longest length allowed.")
        .def_property_readonly("type", [](const Entered& e) { return TypeWord(e.values.type); })
        .def_property_readonly("fs", [](const Entered& e) { return e.values.fs; })
        .def_property_readonly("f1", [](const Entered& e) { return e.values.f1; })
        .def_property_readonly("f2", [](const Entered& e) { return e.values.f2; })
        .def_property_readonly("attenuation", [](const Entered& e) { return e.values.attenuation; })
        .def_property_readonly("ripple", [](const Entered& e) { return e.values.ripple; })
        .def_property_readonly("max_coefs", [](const Entered& e) { return e.values.maxCoefs; })
        .def(
            "__eq__",
            [](const Entered& a, const Entered& b) { return SameEntered(a.values, b.values); },
            py::is_operator())
        .def("__repr__", [](const Entered& e) { return EnteredRepr(e.values); })
        .def(py::pickle([](const Entered& e) { return ValuesState(e.values); },
                        [](const py::tuple& t) { return Entered{ValuesFromState(t)}; }));
    // Unhashable for the same reason as Achieved.
    m.attr("Entered").attr("__hash__") = py::none();

    // Wraps WordsData directly; its pickle is the eight-entry WordsState tuple and its equality is
    // WordsData's operator==.
    py::class_<WordsData>(m, "Words",
                          "A filter's coefficients as signed fixed-point words: the integers q "
                          "(each standing for q / 2**frac_bits), the word, the rounding, the "
                          "coefficients saturated at the word's limits and what the words achieve.")
        .def_property_readonly(
            "values", [](const WordsData& w) { return IntArray(w.values); },
            "The integers, one per coefficient (a NumPy int64 array).")
        .def_property_readonly("word_bits", [](const WordsData& w) { return w.format.wordBits; })
        .def_property_readonly("frac_bits", [](const WordsData& w) { return w.format.fracBits; })
        .def_property_readonly("rounding",
                               [](const WordsData& w) { return RoundingName(w.format.rounding); })
        .def_property_readonly(
            "q_format",
            [](const WordsData& w) -> py::object {
                // QFormatName gives an empty text when the fraction bits lie outside 0 to
                // word_bits, and that becomes None.
                const std::string q = QFormatName(w.format);
                if (q.empty()) return py::none();
                return py::str(q);
            },
            "\"Q1.15\", or None when frac_bits lies outside 0 to word_bits.")
        .def_property_readonly("saturated", [](const WordsData& w) { return w.saturated; })
        .def_property_readonly(
            "achieved",
            [](const WordsData& w) -> py::object {
                // Words that hold no measurable filter have no achieved values to show.
                if (!w.measured) return py::none();
                return py::cast(Achieved{w.achieved});
            },
            "What the words achieve; None when they hold no measurable filter.")
        .def_property_readonly("messages", [](const WordsData& w) { return w.messages; })
        .def(
            "__eq__", [](const WordsData& a, const WordsData& b) { return a == b; },
            py::is_operator())
        .def("__repr__",
             [](const WordsData& w) {
                 // The repr gives the count of the values rather than the values themselves.
                 return "Words(word_bits=" + std::to_string(w.format.wordBits) +
                        ", frac_bits=" + std::to_string(w.format.fracBits) + ", rounding='" +
                        RoundingName(w.format.rounding) +
                        "', saturated=" + std::to_string(w.saturated) +
                        ", count=" + std::to_string(w.values.size()) + ")";
             })
        .def(py::pickle([](const WordsData& w) { return WordsState(w); },
                        [](const py::tuple& t) { return WordsFromState(t); }));
    // Unhashable, like the other value classes.
    m.attr("Words").attr("__hash__") = py::none();

    // Exported defines no equality and no pickling of its own; its properties read the ExportData
    // as ExportFilter filled it in.
    py::class_<ExportData>(m, "Exported",
                           "What Filter.export wrote: the file, its format, the words, the "
                           "targets and what the words achieve, and the export's warnings.")
        .def_property_readonly("path", [](const ExportData& e) { return e.path; })
        .def_property_readonly("to", [](const ExportData& e) { return ExportFormatName(e.format); })
        .def_property_readonly(
            "values",
            [](const ExportData& e) {
                // The words' values are copied into a vector of int, so that IntArray can hand
                // them out as int64.
                return IntArray(std::vector<int>(e.words.values.begin(), e.words.values.end()));
            })
        .def_property_readonly("word_bits",
                               [](const ExportData& e) { return e.words.format.wordBits; })
        .def_property_readonly("frac_bits",
                               [](const ExportData& e) { return e.words.format.fracBits; })
        .def_property_readonly(
            "rounding", [](const ExportData& e) { return RoundingName(e.words.format.rounding); })
        .def_property_readonly("saturated", [](const ExportData& e) { return e.words.saturated; })
        .def_property_readonly("target_attenuation",
                               [](const ExportData& e) { return e.targetAttenuation; })
        .def_property_readonly("target_ripple", [](const ExportData& e) { return e.targetRipple; })
        .def_property_readonly("achieved_attenuation",
                               [](const ExportData& e) { return e.achievedAttenuation; })
        .def_property_readonly("achieved_ripple",
                               [](const ExportData& e) { return e.achievedRipple; })
        .def_property_readonly("holds_filter", [](const ExportData& e) { return e.holdsFilter; })
        .def_property_readonly("targets_met", [](const ExportData& e) { return e.targetsMet; })
        .def_property_readonly("warnings", [](const ExportData& e) { return e.warnings; })
        .def("__repr__", [](const ExportData& e) {
            // The path is quoted through Python's repr of a str, so quotes and backslashes in it
            // read as Python would show them.
            return "Exported(path=" + std::string(py::repr(py::str(e.path))) + ", to='" +
                   ExportFormatName(e.format) +
                   "', word_bits=" + std::to_string(e.words.format.wordBits) +
                   ", frac_bits=" + std::to_string(e.words.format.fracBits) + ")";
        });

    // Wraps FilterData: pickling goes through the eighteen-entry FilterState tuple, equality
    // through FilterData's operator==, and each method hands its work to the functions of
    // filter_data.
    py::class_<FilterData>(m, "Filter",
                           "A filter designed or loaded: its taps, the entered and the achieved "
                           "values, the engine's status word, whether it meets its targets, the "
                           "messages the designer showed, and its description, response, words "
                           "and coefficient files. It pickles (plain data) and compares by value.")
        .def_property_readonly(
            "taps",
            [](const FilterData& f) {
                // Taps gives a view of the filter's coefficients, which is copied into a vector
                // and then into a new array.
                const auto taps = f.filter.Taps();
                return DoubleArray(std::vector<double>(taps.begin(), taps.end()));
            },
            "The coefficients at full precision, impulse-response order (a "
            "NumPy float64 array; empty when no filter was produced).")
        .def_property_readonly(
            "achieved",
            [](const FilterData& f) -> py::object {
                // A filter that was not produced has no achieved values, so the property is None
                // rather than a set of zeros.
                if (!f.produced) return py::none();
                return py::cast(Achieved{f.achieved});
            },
            "What the coefficients achieve in the format (in the words, with "
            "word_bits); None without a filter.")
        .def_property_readonly(
            "entered",
            [](const FilterData& f) -> py::object {
                // designed is false for an entry whose arguments could not be read and for a typed
                // design that reported a problem; its entered values would all be defaults.
                if (!f.designed) return py::none();
                return py::cast(Entered{f.entered});
            },
            "The specification as entered, after the fields' corrections; None for an entry of "
            "design_many whose arguments could not be read.")
        .def_property_readonly(
            "status", [](const FilterData& f) { return f.engineStatus; },
            "The engine's status word (0: a filter that meets its targets; "
            "bits: 0x08 not fully optimised, 0x10 deviation stalled, 0x40 "
            "targets not met, ...); None when the engine did not run.")
        .def_property_readonly("met", &FilterData::Met,
                               "Whether the achieved values meet the entered targets: at most 1 "
                               "dB of attenuation short, at most a tenth of the ripple over.")
        .def_property_readonly(
            "messages", [](const FilterData& f) { return f.messages; },
            "Every message the designer showed, in order; the corrections of "
            "the entries first.")
        .def_property_readonly(
            "format", [](const FilterData& f) { return FormatWord(f.filter.format); },
            "The coefficient format: \"flt64\", \"flt32\", \"int32\" or \"int16\".")
        .def_property_readonly(
            "title", [](const FilterData& f) { return f.title; },
            "The filter's one-line title, as the editor's caption shows it.")
        .def_property_readonly(
            "cursor", [](const FilterData& f) { return f.cursorHz; },
            "The frequency in Hz where the window puts its cursor.")
        .def_property_readonly(
            "fixed_point",
            [](const FilterData& f) -> py::object {
                // Only a filter whose targets were met in words carries them; they are rebuilt
                // here as a Words value.
                if (!f.words) return py::none();
                WordsData w;
                w.format = f.words->format;
                w.values = f.words->values;
                w.saturated = f.words->saturated;
                // Marked as measured and given the filter's achieved values, which for such a
                // filter are those of the words; no messages are copied.
                w.measured = true;
                w.achieved = f.achieved;
                return py::cast(w);
            },
            "The words the targets were met in (meet_in_format with "
            "word_bits); None otherwise.")
        .def_property_readonly(
            "redesigned", [](const FilterData& f) { return f.redesigned; },
            "Of a loaded file: True when it was designed again from its "
            "specification, False when its coefficients were measured; None "
            "for a design.")
        .def_property_readonly(
            "error",
            [](const FilterData& f) -> py::object {
                // Returns the exception object without raising it, so a caller of design_many can
                // inspect it or raise it.
                if (f.error == ErrorKind::kNone) return py::none();
                return ErrorObject(f.error, f.errorMessage);
            },
            "Of an entry of design_many that produced no filter: the exception "
            "design() raises for it; None otherwise.")
        .def(
            "description",
            [](const FilterData& f, const py::object& date) { return DescribeAt(f, TimeOf(date)); },
            "date"_a = py::none(),
            "The description text Save writes (CR LF line ends), dated at date (a datetime or "
            "seconds since the epoch; None: now). Raises ValueError when Save would refuse it.")
        .def(
            "save", [](const FilterData& f, const py::object& path) { SaveTo(f, FilePath(path)); },
            "path"_a,
            "Writes the description to path as Save does: a file already there is replaced only "
            "once the new text is completely written. Raises OSError when it cannot be.")
        .def(
            "response",
            [](const FilterData& f, int points, const py::object& format,
               const py::object& wordBits, const py::object& fracBits, const py::object& rounding) {
                // Asking for both a coefficient format and a word is refused before anything is
                // evaluated.
                if (!format.is_none() && !wordBits.is_none()) {
                    throw UsageError("format and word_bits: give one coefficient format");
                }
                // ResponseOf runs with the GIL held; its warnings are issued only after the arrays
                // have been computed, one UserWarning each.
                const ResponseData r = ResponseOf(f, points, ReadCoefFormat(format, "format"),
                                                  ReadWord(wordBits, fracBits, rounding));
                Warn(r.warnings);
                // Returned as a (frequencies, levels) pair of NumPy arrays.
                return py::make_tuple(DoubleArray(r.frequencies), DoubleArray(r.levels));
            },
            "points"_a = 2048, "format"_a = py::none(), "word_bits"_a = py::none(),
            "frac_bits"_a = py::none(), "rounding"_a = py::none(),
            "The magnitude response at points frequencies from 0 up to (not including) fs/2: "
            "(freq_hz, level_db) as NumPy arrays. The coefficients are rounded to format (None: "
            "the filter's), or quantised to words of word_bits bits (frac_bits, rounding as in "
            "quantise). Levels below the evaluation's floor read -240 dB.")
        .def(
            "quantise",
            [](const FilterData& f, const py::object& wordBits, const py::object& fracBits,
               const py::object& rounding) {
                // ReadWord gives no word when word_bits describes none, and quantising needs one.
                const auto word = ReadWord(wordBits, fracBits, rounding);
                if (!word) throw UsageError("word_bits is required");
                return QuantiseFilter(f, *word);
            },
            "word_bits"_a, "frac_bits"_a = py::none(), "rounding"_a = "nearest",
            "The coefficients as signed words of word_bits bits (2 to 32) with frac_bits fraction "
            "bits (None: the most that keep every coefficient inside the word), rounded "
            "\"nearest\" (ties away from zero) or \"floor\"; values beyond the word saturate. "
            "The words are measured as the designer measures a filter (Words.achieved).")
        .def(
            "export",
            [](const FilterData& f, const py::object& path, const py::object& to,
               const py::object& wordBits, const py::object& fracBits, const py::object& rounding,
               const std::string& name, const py::object& radix, const py::object& cmsisType,
               bool real) {
                // An export needs a word just as quantise does; the remaining options are read
                // into ExportChoices.
                const auto word = ReadWord(wordBits, fracBits, rounding);
                if (!word) throw UsageError("word_bits is required");
                ExportChoices choices;
                choices.format = ReadExportFormat(to);
                choices.name = name;
                // A radix of None leaves the choice empty, so ExportFilter applies no radix check
                // at all.
                if (!radix.is_none()) choices.radix = ReadWhole(radix, "radix");
                choices.cmsisType = ReadCmsisType(cmsisType);
                choices.realValues = real;
                const std::string file = FilePath(path);
                // ExportFilter runs with the GIL held throughout, the file write included.
                return ExportFilter(f, file, *word, choices);
            },
            "path"_a, "to"_a = py::none(), py::kw_only(), "word_bits"_a, "frac_bits"_a = py::none(),
            "rounding"_a = "nearest", "name"_a = "fir", "radix"_a = py::none(),
            "cmsis_type"_a = py::none(), "real"_a = false,
            "Writes the coefficients quantised to words (as quantise) as a file a toolchain "
            "reads, exactly as `ondela-cli export` writes it, replacing a file there only once it "
            "is complete. to: \"coe\", \"mif\", \"vhdl\", \"verilog\", \"cmsis\", \"csv\", "
            "\"npy\" or \"json\" (None: from the extension of path). name: the identifier of "
            "the declarations. radix: 10 or 16 (coe, mif). cmsis_type: \"q15\", \"q31\" or "
            "\"f32\" (cmsis; by default q15 for 16 bits, q31 for 32). real: the values q / 2**F "
            "instead of the integers (csv, npy). Returns an Exported; its warnings say when "
            "coefficients saturate or the words miss the targets.")
        .def(
            "__eq__", [](const FilterData& a, const FilterData& b) { return a == b; },
            py::is_operator())
        .def("__repr__",
             [](const FilterData& f) {
                 // A failed entry shows its error message where a title would go.
                 if (f.error != ErrorKind::kNone) {
                     return "<ondela.Filter: no filter (" + f.errorMessage + ")>";
                 }
                 // Without a title, the entered values' repr is shown in its place; the tap count
                 // comes from the achieved numCoefs and met from Met().
                 return "<ondela.Filter " + f.title.value_or(EnteredRepr(f.entered)) + ", " +
                        std::to_string(f.achieved.numCoefs) +
                        " taps, met=" + (f.Met() ? "True" : "False") + ">";
             })
        .def(py::pickle([](const FilterData& f) { return FilterState(f); },
                        [](const py::tuple& t) { return FilterFromState(t); }));
    // Unhashable, since Filter compares by value.
    m.attr("Filter").attr("__hash__") = py::none();

    m.def(
        "design",
        [](const py::object& type, const py::object& fs, const py::object& f1, const py::object& f2,
           const py::object& attenuation, const py::object& ripple, const py::object& maxCoefs,
           const py::object& format, const py::object& meetInFormat, const py::object& wordBits,
           const py::object& fracBits, const py::object& rounding) {
            // The twelve arguments are gathered in parameter order for ReadDesign.
            DesignArguments a{type,     fs,     f1,           f2,       attenuation, ripple,
                              maxCoefs, format, meetInFormat, wordBits, fracBits,    rounding};
            // Reading the arguments touches Python objects, so it happens before the GIL is
            // released.
            const TypedDesign design = ReadDesign(a);
            // The GIL is released only for the design itself; it is taken back when release goes
            // out of scope, before pybind11 converts the returned FilterData or translates an
            // exception that DesignOne throws.
            py::gil_scoped_release release;
            return DesignOne(design);
        },
        "type"_a, "fs"_a, "f1"_a = py::none(), "f2"_a = py::none(), "attenuation"_a = py::none(),
        "ripple"_a = py::none(), "max_coefs"_a = py::none(), "format"_a = "flt64",
        "meet_in_format"_a = false, "word_bits"_a = py::none(), "frac_bits"_a = py::none(),
        "rounding"_a = py::none(), "design() of the module ondela.");

    m.def(
        "design_many",
        [](const py::iterable& requested, const py::object& workers) {
            // When workers is None, 0 is passed on and DesignTypedMany chooses the thread count.
            unsigned threads = 0;
            if (!workers.is_none()) {
                const int n = ReadWhole(workers, "workers");
                // A count of zero or less is refused.
                if (n < 1) throw UsageError("workers: at least one thread designs");
                threads = static_cast<unsigned>(n);
            }
            // The arguments read with the GIL held; an entry that cannot be read is its own
            // result.
            std::vector<FilterData> results;
            std::vector<TypedDesign> designs;
            std::vector<std::size_t> designed;  // the entry of each design
            // Every entry gets a slot in results in order, and designed records the slot of each
            // entry that was read. With entries A (read), B (refused) and C (read), designs holds
            // A and C, designed holds 0 and 2, and B keeps its error in slot 1.
            for (const py::handle arguments : requested) {
                FilterData entry;
                try {
                    designs.push_back(ReadDesign(DesignArgumentsFrom(arguments)));
                    // The slot index is taken before the entry is pushed below, so it is that
                    // entry's own index.
                    designed.push_back(results.size());
                } catch (const UsageError& e) {
                    // A refused value becomes a ValueError entry.
                    entry.error = ErrorKind::kValue;
                    entry.errorMessage = e.what();
                } catch (const py::type_error& e) {
                    entry.error = ErrorKind::kType;
                    entry.errorMessage = e.what();
                } catch (py::error_already_set& e) {
                    // A Python exception raised while reading keeps its kind only when it is a
                    // TypeError; any other becomes a ValueError entry carrying the exception's
                    // text.
                    entry.error = e.matches(PyExc_TypeError) ? ErrorKind::kType : ErrorKind::kValue;
                    entry.errorMessage = py::str(e.value());
                }
                // A read entry is pushed as a default placeholder, which the design's result
                // replaces later.
                results.push_back(std::move(entry));
            }
            std::vector<TypedDesignResult> made;
            {
                // All the designs run with the GIL released, and their results come back in the
                // order of designs.
                py::gil_scoped_release release;
                made = DesignTypedMany(designs, kPythonNames, threads);
            }
            for (std::size_t i = 0; i < made.size(); ++i) {
                // Failed designs are kept as entries with their error set rather than raised,
                // unlike design().
                results[designed[i]] = FromTypedDesign(made[i]);
            }
            return results;
        },
        "designs"_a, "workers"_a = py::none(), "design_many() of the module ondela.");

    m.def(
        "load",
        [](const py::object& path) {
            // The path is encoded with the GIL held; the load itself, file reading included, runs
            // without it.
            const std::string file = FilePath(path);
            py::gil_scoped_release release;
            return LoadFile(file);
        },
        "path"_a, "load() of the module ondela.");

    m.def(
        "remez",
        [](int taps, const py::object& bands, const py::object& desired, const py::object& weights,
           int density) {
            // Each of the three sequences is read as numbers and raises a TypeError under its own
            // name otherwise.
            const std::vector<double> edges = DoubleList(bands, "bands");
            const std::vector<double> d = DoubleList(desired, "desired");
            const std::vector<double> w = DoubleList(weights, "weights");
            // Edges come in pairs: [0, 0.2, 0.25, 0.5] is two bands, so desired and weights then
            // need two values each.
            if (edges.size() % 2 != 0) {
                throw UsageError("bands: give two edges per band (" + std::to_string(edges.size()) +
                                 " edges given)");
            }
            const std::size_t count = edges.size() / 2;
            if (d.size() != count) {
                throw UsageError("desired: one value per band is needed (" + std::to_string(count) +
                                 " bands, " + std::to_string(d.size()) + " given)");
            }
            if (w.size() != count) {
                throw UsageError("weights: one value per band is needed (" + std::to_string(count) +
                                 " bands, " + std::to_string(w.size()) + " given)");
            }
            std::vector<ExchangeBand> exchange;
            for (std::size_t b = 0; b < count; ++b) {
                // Band b takes edges 2b and 2b+1 together with its desired value and its weight.
                exchange.push_back({edges[2 * b], edges[2 * b + 1], d[b], w[b]});
            }
            RemezData r;
            {
                py::gil_scoped_release release;
                // The exchange, its validation included, runs without the GIL; its exceptions are
                // translated once the GIL is held again.
                r = RemezExchange(taps, exchange, density);
            }
            // Warnings are issued only after the GIL is held again, since warnings.warn is Python
            // code.
            Warn(r.warnings);
            return py::make_tuple(DoubleArray(r.coefs), r.deviation);
        },
        "taps"_a, "bands"_a, "desired"_a, "weights"_a, "density"_a = 16,
        "remez() of the module ondela.");

    // Exposes DefaultWorkers directly; design_many asks for no particular count when workers is
    // None.
    m.def("default_workers", &DefaultWorkers,
          "The threads design_many uses when not told: one per processor.");
    // Restoring the name the module was imported under leaves the classes recorded as ondela's,
    // while the module object keeps its real name for the import system.
    m.attr("__name__") = importedAs;
}
