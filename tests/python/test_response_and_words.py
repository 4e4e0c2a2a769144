"""The response and the words of a filter against oracles written here: the magnitude response
of the taps by NumPy's FFT, and words rounded by hand."""

import math

import numpy as np
import pytest

import ondela

LOW_PASS = dict(type="lowpass", fs=48000, f1=8000, attenuation=60, ripple=0.5, max_coefs=63)
BAND_STOP = dict(type="bandstop", fs=8000, f1=1000, f2=2000, attenuation=40, ripple=1.0,
                 max_coefs=81)


def levels_db(taps, points):
    """|H| in dB at k fs/(2 points), k = 0 .. points-1: the zero-padded DFT of the taps."""
    spectrum = np.fft.rfft(np.asarray(taps, dtype=float), 2 * points)[:points]
    return 20.0 * np.log10(np.abs(spectrum))


def round_by_hand(taps, frac_bits, rounding):
    """The integers a word holds, rounded as the designer rounds: to nearest with ties away from
    zero, or toward minus infinity."""
    scaled = [t * 2.0 ** frac_bits for t in taps]
    if rounding == "floor":
        return [math.floor(s) for s in scaled]
    return [int(math.copysign(math.floor(abs(s) + 0.5), s)) for s in scaled]


def largest_fitting_frac_bits(taps, word_bits, rounding):
    """The most fraction bits that keep every rounded coefficient inside the word."""
    low, high = -(2 ** (word_bits - 1)), 2 ** (word_bits - 1) - 1
    for frac_bits in range(128, -65, -1):
        if all(low <= q <= high for q in round_by_hand(taps, frac_bits, rounding)):
            return frac_bits
    raise AssertionError("no fraction bits fit")


@pytest.mark.parametrize("arguments", [LOW_PASS, BAND_STOP], ids=["low pass", "band stop"])
def test_the_response_is_the_transform_of_the_taps(arguments):
    filt = ondela.design(**arguments)
    points = 512
    freq, level = filt.response(points=points)
    assert np.array_equal(freq, np.arange(points) * (arguments["fs"] / 2) / points)
    expected = levels_db(filt.taps, points)
    # Away from the response's zeros, where a level is the logarithm of rounding residue.
    seen = expected > -150
    assert seen.sum() > points * 0.9
    assert np.max(np.abs(level[seen] - expected[seen])) < 1e-9


@pytest.mark.parametrize("word_bits, frac_bits, rounding",
                         [(12, None, "nearest"), (10, 9, "floor"), (16, None, "floor")])
def test_the_response_in_words_is_that_of_the_integers(word_bits, frac_bits, rounding):
    filt = ondela.design(**LOW_PASS)
    points = 256
    _, level = filt.response(points=points, word_bits=word_bits, frac_bits=frac_bits,
                             rounding=rounding)
    f = frac_bits if frac_bits is not None else largest_fitting_frac_bits(filt.taps, word_bits,
                                                                          rounding)
    values = np.array(round_by_hand(filt.taps, f, rounding)) / 2.0 ** f
    expected = levels_db(values, points)
    seen = expected > -150
    assert np.max(np.abs(level[seen] - expected[seen])) < 1e-9


@pytest.mark.parametrize("word_bits, frac_bits, rounding", [
    (16, None, "nearest"),
    (8, None, "floor"),
    (12, 11, "nearest"),
    (5, 3, "floor"),
])
def test_quantise_gives_the_integers_rounded_by_hand(word_bits, frac_bits, rounding):
    filt = ondela.design(**LOW_PASS)
    words = filt.quantise(word_bits, frac_bits, rounding)
    f = frac_bits if frac_bits is not None else largest_fitting_frac_bits(filt.taps, word_bits,
                                                                          rounding)
    assert words.word_bits == word_bits
    assert words.frac_bits == f
    assert words.rounding == rounding
    assert words.saturated == 0
    assert words.values.tolist() == round_by_hand(filt.taps, f, rounding)


def test_words_beyond_the_word_saturate_and_are_counted():
    filt = ondela.design(**LOW_PASS)
    word_bits, frac_bits = 8, 10  # the largest taps need 8 bits and a sign at 10 fraction bits
    words = filt.quantise(word_bits, frac_bits)
    low, high = -(2 ** (word_bits - 1)), 2 ** (word_bits - 1) - 1
    by_hand = round_by_hand(filt.taps, frac_bits, "nearest")
    clipped = [min(max(q, low), high) for q in by_hand]
    assert words.values.tolist() == clipped
    assert words.saturated == sum(q != c for q, c in zip(by_hand, clipped)) > 0
    assert any("saturated" in m for m in words.messages)


def test_the_achieved_values_of_words_are_those_of_their_response():
    filt = ondela.design(**LOW_PASS)
    words = filt.quantise(10)
    stop_edge = filt.achieved.f1 + filt.achieved.bandwidth
    points = 8192
    level = levels_db(words.values / 2.0 ** words.frac_bits, points)
    freq = np.arange(points) * 24000 / points
    stop = level[freq >= stop_edge + 50]
    # The dense measurement finds the peaks within 0.01 dB; the grid here is far finer than
    # the ripples of 63 taps.
    assert words.achieved.attenuation == pytest.approx(-stop.max(), abs=0.05)
    assert words.achieved.attenuation < filt.achieved.attenuation
