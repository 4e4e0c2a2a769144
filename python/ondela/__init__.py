"""Equiripple linear-phase FIR filters, designed as Ondela designs them.

ondela.design() chooses the length itself within max_coefs, measures what the
coefficients achieve in their number format and says when the targets are
missed; the same values give the same filter as `ondela-cli design`, bit for
bit. ondela.design_many() designs a list of specifications on several threads
at once. ondela.load() reads a description file as the designer's Load does;
Filter.save() writes one as Save does. Filter.quantise() and Filter.export()
give fixed-point words and coefficient files for toolchains (COE, MIF, VHDL,
Verilog, CMSIS-DSP, CSV, .npy, JSON). ondela.remez() runs one exchange of a
given length.

Errors raise ValueError (an invalid specification or use), RuntimeError (a
design that is not possible, an exchange that broke down) or OSError (files),
each with the program's own message. A design that misses its targets is no
error: Filter.met is False and Filter.messages says why.
"""

from ondela import _ondela
from ondela._ondela import Achieved, Entered, Exported, Filter, Words, __version__

__all__ = [
    "Achieved",
    "Entered",
    "Exported",
    "Filter",
    "Words",
    "default_workers",
    "design",
    "design_many",
    "load",
    "remez",
]


def design(type, fs, f1=None, f2=None, attenuation=None, ripple=None, max_coefs=None,
           format="flt64", meet_in_format=False, word_bits=None, frac_bits=None, rounding=None):
    """Designs an equiripple linear-phase FIR filter, choosing its length within max_coefs.

    The values are read and corrected as the designer window's fields read them,
    so the same values give the same filter as the window and as
    `ondela-cli design`, bit for bit. A value the fields would correct without a
    word (an edge above 0.4999 fs, a second edge not above the first, a count
    outside 3 to 4096) is corrected, and a message says so, first in
    Filter.messages.

    Arguments:
        type: "lowpass", "highpass", "bandpass", "bandstop" or "halfband".
        fs: sampling frequency in Hz.
        f1: cut-off frequency (low pass, high pass) or lower band edge (band pass,
            band stop) in Hz. A half band has its edge at fs/4: leave f1 out or
            give exactly fs/4.
        f2: upper band edge in Hz; required for band pass and band stop, ignored by
            the other types.
        attenuation: minimum stop-band attenuation in dB (its magnitude, at most
            120; a half band takes at least 30).
        ripple: maximum pass-band ripple in dB (its magnitude, 0.001 to 2); not
            used by a half band.
        max_coefs: the longest filter allowed, 3 to 4096 coefficients.
        format: the coefficient format the achieved values are measured in:
            "flt64", "flt32", "int32" or "int16".
        meet_in_format: design again (longer, for more attenuation, or shorter)
            until the coefficients rounded to the format, or to the word of
            word_bits, meet the targets; the closest design is kept otherwise, with
            a message that says what would meet them.
        word_bits, frac_bits, rounding: with meet_in_format, meet the targets in
            signed words of word_bits bits (2 to 32), frac_bits fraction bits (by
            default the most that keep every coefficient inside the word), rounded
            "nearest" (ties away from zero) or "floor"; the achieved values are
            then those of the words, and Filter.fixed_point holds them.

    Frequencies and levels may be numbers or text read as the window's fields
    read it ("44,1 kHz"); max_coefs an integer or its text.

    Returns a Filter. Raises ValueError for an invalid specification or use
    ("SORRY: Invalid Specifications"), RuntimeError when the design is not
    possible. A filter that misses its targets is returned with met False.
    """
    return _ondela.design(type, fs, f1, f2, attenuation, ripple, max_coefs, format,
                          meet_in_format, word_bits, frac_bits, rounding)


def design_many(designs, workers=None):
    """Designs many filters at once on native threads, with the GIL released.

    designs: dicts of design()'s arguments by name, e.g.
        {"type": "lowpass", "fs": 48000, "f1": 8000, "attenuation": 60,
         "ripple": 0.5, "max_coefs": 127}
    workers: the threads that design at once (default: one per processor).

    Returns one Filter per specification, in the order given, each the filter
    design(**arguments) returns. An entry that design(**arguments) would refuse gives a Filter
    whose error is the exception design() would raise (ValueError, RuntimeError,
    TypeError), without stopping the others; the Filter of a design is never
    affected by the others designed beside it.
    """
    return _ondela.design_many(designs, workers)


def load(path):
    """Loads a filter description file as the designer's Load does.

    A file that holds a complete specification is designed again from it (the
    stored coefficients are compared with the new design, and a message says
    when they differ); a file of coefficients only is measured. Returns a Filter
    whose redesigned says which. Raises OSError when the file cannot be read,
    ValueError when it holds no filter, RuntimeError when its design is not
    possible.
    """
    return _ondela.load(path)


def remez(taps, bands, desired, weights, density=16):
    """One equiripple (Remez) exchange of a given length, without the length search.

    taps: the number of coefficients, odd, 3 to 4095.
    bands: the band edges as fractions of the sampling frequency, two per band,
        rising within 0 to 0.5, for 1 to 8 bands (e.g. [0, 0.2, 0.25, 0.5]).
    desired: the desired amplitude of each band.
    weights: the weight of each band, greater than 0.
    density: grid points per cosine term, 1 to 40.

    Returns (coefficients, deviation): the symmetric coefficients as a NumPy array
    and the weighted deviation. Warnings (an exchange that did not settle) are
    issued as UserWarning. Raises ValueError for unusable bands, RuntimeError when
    the grid does not suit the length or the exchange broke down.
    """
    return _ondela.remez(taps, bands, desired, weights, density)


def default_workers():
    """The threads design_many uses when not told: one per processor."""
    return _ondela.default_workers()
