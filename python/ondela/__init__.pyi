"""Equiripple linear-phase FIR filters, designed as Ondela designs them.

ondela.design() chooses the length itself within max_coefs, measures what the
coefficients achieve in their number format and says when the targets are
missed; the same values give the same filter as `ondela-cli design`, bit for
bit. ondela.design_many() designs many on several threads at once.

Errors raise ValueError (an invalid specification or use), RuntimeError (a
design that is not possible, an exchange that broke down) or OSError (files),
each with the program's own message.
"""

import datetime
import os
from typing import Iterable, Literal, Mapping, Optional, Union

import numpy as np
import numpy.typing as npt

__version__: str

FilterType = Literal["lowpass", "highpass", "bandpass", "bandstop", "halfband"]
CoefFormat = Literal["flt64", "flt32", "int32", "int16"]
RoundingMode = Literal["nearest", "floor"]
ExportFormat = Literal["coe", "mif", "vhdl", "verilog", "cmsis", "csv", "npy", "json"]
# A frequency in Hz or a level in dB: a number, or text as the window's fields read it
# ("44,1 kHz").
Value = Union[float, int, str]
PathLike = Union[str, os.PathLike[str]]

class Achieved:
    """What a filter's coefficients achieve, measured in its coefficient format (or its words)."""

    @property
    def f1(self) -> float:
        """The first edge (-3 dB), Hz."""
    @property
    def f2(self) -> float:
        """The second edge of a band pass or band stop, Hz; 0 otherwise."""
    @property
    def attenuation(self) -> float:
        """The stop-band attenuation, dB."""
    @property
    def ripple(self) -> float:
        """The pass-band ripple, dB."""
    @property
    def bandwidth(self) -> float:
        """The transition width, Hz."""
    @property
    def num_coefs(self) -> int:
        """The number of coefficients."""

class Entered:
    """The specification as entered, after the fields' corrections."""

    @property
    def type(self) -> FilterType: ...
    @property
    def fs(self) -> float: ...
    @property
    def f1(self) -> float: ...
    @property
    def f2(self) -> float: ...
    @property
    def attenuation(self) -> float: ...
    @property
    def ripple(self) -> float: ...
    @property
    def max_coefs(self) -> int: ...

class Words:
    """A filter's coefficients as signed fixed-point words (integer q stands for q / 2**frac_bits)."""

    @property
    def values(self) -> npt.NDArray[np.int64]: ...
    @property
    def word_bits(self) -> int: ...
    @property
    def frac_bits(self) -> int: ...
    @property
    def rounding(self) -> RoundingMode: ...
    @property
    def q_format(self) -> Optional[str]:
        """"Q1.15", or None when frac_bits lies outside 0 to word_bits."""
    @property
    def saturated(self) -> int:
        """Coefficients clipped at the limits of the word."""
    @property
    def achieved(self) -> Optional[Achieved]:
        """What the words achieve; None when they hold no measurable filter."""
    @property
    def messages(self) -> list[str]: ...

class Exported:
    """What Filter.export wrote."""

    @property
    def path(self) -> str: ...
    @property
    def to(self) -> ExportFormat: ...
    @property
    def values(self) -> npt.NDArray[np.int64]: ...
    @property
    def word_bits(self) -> int: ...
    @property
    def frac_bits(self) -> int: ...
    @property
    def rounding(self) -> RoundingMode: ...
    @property
    def saturated(self) -> int: ...
    @property
    def target_attenuation(self) -> Optional[float]: ...
    @property
    def target_ripple(self) -> Optional[float]: ...
    @property
    def achieved_attenuation(self) -> Optional[float]:
        """Of the quantised filter; None when not measured or when the words hold no filter."""
    @property
    def achieved_ripple(self) -> Optional[float]: ...
    @property
    def holds_filter(self) -> bool: ...
    @property
    def targets_met(self) -> Optional[bool]:
        """None for coefficients without targets."""
    @property
    def warnings(self) -> list[str]:
        """Saturated coefficients, targets missed in the words, words that hold no filter."""

class Filter:
    """A filter designed or loaded. It pickles (plain data) and compares by value."""

    @property
    def taps(self) -> npt.NDArray[np.float64]:
        """The coefficients at full precision, impulse-response order."""
    @property
    def achieved(self) -> Optional[Achieved]:
        """What the coefficients achieve in the format (in the words, with word_bits)."""
    @property
    def entered(self) -> Optional[Entered]: ...
    @property
    def status(self) -> Optional[int]:
        """The engine's status word (0x08 not fully optimised, 0x10 deviation stalled, 0x40
        targets not met, ...); None when the engine did not run."""
    @property
    def met(self) -> bool:
        """Whether the achieved values meet the targets (at most 1 dB of attenuation short, a
        tenth of the ripple over)."""
    @property
    def messages(self) -> list[str]:
        """Every message the designer showed, in order; the entries' corrections first."""
    @property
    def format(self) -> CoefFormat: ...
    @property
    def title(self) -> Optional[str]: ...
    @property
    def cursor(self) -> float:
        """Where the window puts its cursor, Hz."""
    @property
    def fixed_point(self) -> Optional[Words]:
        """The words the targets were met in (meet_in_format with word_bits)."""
    @property
    def redesigned(self) -> Optional[bool]:
        """Of a loaded file: designed again from its specification (True) or its coefficients
        measured (False); None for a design."""
    @property
    def error(self) -> Optional[Exception]:
        """Of an entry of design_many that produced no filter: the exception design() raises."""
    def description(self, date: Union[datetime.datetime, float, None] = None) -> str:
        """The description text Save writes (CR LF line ends), dated at date (None: now)."""
    def save(self, path: PathLike) -> None:
        """Writes the description as Save does; a file there is replaced only once complete."""
    def response(
        self,
        points: int = 2048,
        format: Optional[CoefFormat] = None,
        word_bits: Optional[int] = None,
        frac_bits: Optional[int] = None,
        rounding: Optional[RoundingMode] = None,
    ) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64]]:
        """(freq_hz, level_db) at points frequencies from 0 up to fs/2, in format or in words."""
    def quantise(
        self,
        word_bits: int,
        frac_bits: Optional[int] = None,
        rounding: RoundingMode = "nearest",
    ) -> Words:
        """The coefficients as signed words of word_bits bits, and what they achieve."""
    def export(
        self,
        path: PathLike,
        to: Optional[ExportFormat] = None,
        *,
        word_bits: int,
        frac_bits: Optional[int] = None,
        rounding: RoundingMode = "nearest",
        name: str = "fir",
        radix: Optional[Literal[10, 16]] = None,
        cmsis_type: Optional[Literal["q15", "q31", "f32"]] = None,
        real: bool = False,
    ) -> Exported:
        """Writes the words as a file a toolchain reads, as `ondela-cli export` writes it."""
    def __eq__(self, other: object) -> bool: ...

def design(
    type: FilterType,
    fs: Value,
    f1: Optional[Value] = None,
    f2: Optional[Value] = None,
    attenuation: Optional[Value] = None,
    ripple: Optional[Value] = None,
    max_coefs: Union[int, str, None] = None,
    format: CoefFormat = "flt64",
    meet_in_format: bool = False,
    word_bits: Optional[int] = None,
    frac_bits: Optional[int] = None,
    rounding: Optional[RoundingMode] = None,
) -> Filter:
    """Designs an equiripple linear-phase FIR filter, choosing its length within max_coefs.

    type: the filter type. fs: the sampling frequency, Hz. f1: the cut-off (low pass,
    high pass) or lower band edge, Hz; a half band's is fs/4 (leave it out). f2: the upper
    band edge of a band pass or band stop, Hz. attenuation: the minimum stop-band
    attenuation, dB (required). ripple: the maximum pass-band ripple, dB (not for a half
    band). max_coefs: the longest filter allowed, 3 to 4096 (required). format: the
    coefficient format the achieved values are measured in. meet_in_format: design again
    until the rounded coefficients (or words of word_bits bits, frac_bits fraction bits,
    rounding) meet the targets.

    Raises ValueError for an invalid specification or use, RuntimeError when the design is
    not possible; a filter that misses its targets has met False.
    """

def design_many(
    designs: Iterable[Mapping[str, object]], workers: Optional[int] = None
) -> list[Filter]:
    """Designs each dict of design()'s arguments on native threads (workers: one per
    processor by default), results in the order given; an entry that fails holds its
    exception in Filter.error without stopping the others."""

def load(path: PathLike) -> Filter:
    """Loads a description file as the designer's Load does (designed again from its
    specification, else its coefficients measured)."""

def remez(
    taps: int,
    bands: Iterable[float],
    desired: Iterable[float],
    weights: Iterable[float],
    density: int = 16,
) -> tuple[npt.NDArray[np.float64], float]:
    """One equiripple exchange of taps coefficients over bands (edges as fractions of fs):
    (coefficients, weighted deviation)."""

def default_workers() -> int:
    """The threads design_many uses when not told: one per processor."""
