"""ondela.design gives the filter `ondela-cli design --json` gives for the same values, bit for
bit: taps, entered and achieved values, status words, messages (in the module's argument names),
format, title, cursor and the words of a design met in a word."""

import re

import pytest

import ondela
from conftest import bits, cli_args, read_report

CASES = {
    "low pass": dict(type="lowpass", fs=48000, f1=8000, attenuation=60, ripple=0.5, max_coefs=63),
    "high pass in int16": dict(type="highpass", fs=44100.0, f1=12000.5, attenuation=70,
                               ripple=0.1, max_coefs=127, format="int16"),
    "band pass in flt32": dict(type="bandpass", fs=48000, f1=4000, f2=9000, attenuation=55,
                               ripple=0.3, max_coefs=101, format="flt32"),
    "band stop in int32": dict(type="bandstop", fs=8000, f1=1000, f2=2000, attenuation=40,
                               ripple=1.0, max_coefs=81, format="int32"),
    "half band": dict(type="halfband", fs=96000, attenuation=80, max_coefs=99),
    "entries as the fields read them": dict(type="lowpass", fs="44,1 kHz", f1="8kHz",
                                            attenuation="-60 dB", ripple="0.5", max_coefs="63"),
    "corrected entries": dict(type="bandpass", fs=48000, f1=8000, f2=30000, attenuation=60,
                              ripple=0.5, max_coefs=5000),
    "reversed edges": dict(type="bandstop", fs=48000, f1=9000, f2=3000, attenuation=50,
                           ripple=0.5, max_coefs=91),
    "missed targets": dict(type="lowpass", fs=48000, f1=8000, attenuation=90, ripple=0.01,
                           max_coefs=31),
    "met in a word": dict(type="lowpass", fs=48000, f1=2000, attenuation=55, ripple=0.5,
                          max_coefs=127, meet_in_format=True, word_bits=12),
    "met in the format": dict(type="lowpass", fs=48000, f1=10000, attenuation=60, ripple=0.5,
                              max_coefs=127, format="int16", meet_in_format=True),
}


def in_cli_words(message):
    """A message of the module in the command line's option names."""
    return re.sub(r"\b(f1|f2|max_coefs)\b", lambda m: "--" + m.group(1).replace("_", "-"),
                  message)


def value_members(values, entered):
    """The members of a report's "entered" or "achieved" object as design()'s values."""
    if entered:
        return dict(type=values.type, fs=values.fs, f1=values.f1, f2=values.f2,
                    attenuation=values.attenuation, ripple=values.ripple,
                    maxCoefs=values.max_coefs)
    return dict(f1=values.f1, f2=values.f2, attenuation=values.attenuation,
                ripple=values.ripple, bandwidth=values.bandwidth, numCoefs=values.num_coefs)


def exact(members):
    return {k: (v if isinstance(v, str) else float(v).hex()) for k, v in members.items()}


@pytest.mark.parametrize("name", CASES)
def test_design_equals_the_command_line_bit_for_bit(name, cli):
    arguments = CASES[name]
    filt = ondela.design(**arguments)
    run = cli("design", *cli_args(arguments), "--json")
    assert run.returncode == 0, run.stderr
    report = read_report(run.stdout)

    assert report["status"] == 0
    assert filt.status == report["engineStatus"]
    assert bits(filt.taps) == bits(report["coefficients"])
    assert [in_cli_words(m) for m in filt.messages] == report["messages"]
    assert filt.format.upper() == report["format"]
    assert filt.title == report["title"]
    assert float(filt.cursor).hex() == float(report["cursor"]).hex()
    entered = dict(report["entered"], type=report["entered"]["type"].lower())
    assert exact(value_members(filt.entered, True)) == exact(entered)
    assert exact(value_members(filt.achieved, False)) == exact(report["achieved"])
    if "fixedPoint" in report:
        words = report["fixedPoint"]
        assert filt.fixed_point.word_bits == words["wordBits"]
        assert filt.fixed_point.frac_bits == words["fracBits"]
        assert filt.fixed_point.saturated == words["saturated"]
        assert filt.fixed_point.values.tolist() == [int(v) for v in words["values"]]
    else:
        assert filt.fixed_point is None


def test_a_missed_target_is_no_error_but_says_why():
    filt = ondela.design(**CASES["missed targets"])
    assert not filt.met
    assert filt.status & 0x40  # the engine's "targets not met"
    assert "Warning: Original specifications not met" in filt.messages
    assert filt.achieved.attenuation < 90 - 1


def test_a_design_that_meets_its_targets_says_so():
    filt = ondela.design(**CASES["low pass"])
    assert filt.met
    assert filt.achieved.attenuation >= 60 - 1
    assert filt.achieved.ripple <= 0.5 * 1.1


def test_corrections_come_first_in_the_modules_names():
    filt = ondela.design(**CASES["corrected entries"])
    assert filt.messages[:2] == [
        "max_coefs: 5000 is outside 3 to 4096; 4096 is used",
        "f2: 30000 Hz is above 0.4999 fs; 15998 Hz is used, halfway from f1 to 0.4999 fs",
    ]
    assert filt.entered.max_coefs == 4096
    assert filt.entered.f2 == 15998
