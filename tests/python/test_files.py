"""Files: the description Save writes (against the description fixtures and Load), the
coefficient files of an export (read back by NumPy and JSON, and against the files
`ondela-cli export` writes), and Load of a file of coefficients (against `ondela-cli analyse`)."""

import json
import os
import pathlib
import time

import numpy as np
import pytest

import ondela
from conftest import bits, read_report

DATA = pathlib.Path(os.environ.get("ONDELA_TEST_DATA_DIR", "tests/data"))
SEVENTH_OF_MAY_2026_AT_0905_UTC = 1778144700

LOW_PASS = dict(type="lowpass", fs=48000, f1=8000, attenuation=60, ripple=0.5, max_coefs=63)


@pytest.fixture
def utc():
    """The description's time stamp is local time: the fixtures were written in UTC."""
    before = os.environ.get("TZ")
    os.environ["TZ"] = "UTC"
    time.tzset()
    yield
    if before is None:
        del os.environ["TZ"]
    else:
        os.environ["TZ"] = before
    time.tzset()


@pytest.mark.parametrize("fixture, arguments", [
    ("lowpass_flt64.txt", dict(LOW_PASS, format="flt64")),
    ("lowpass_flt32.txt", dict(LOW_PASS, format="flt32")),
    ("lowpass_int32.txt", dict(LOW_PASS, format="int32")),
    ("lowpass_int16.txt", dict(LOW_PASS, format="int16")),
    ("bandpass_flt32.txt", dict(type="bandpass", fs=44100, f1=4000, f2=8000, attenuation=50,
                                ripple=0.3, max_coefs=81, format="flt32")),
    ("halfband_flt64.txt", dict(type="halfband", fs=96000, attenuation=70, max_coefs=43)),
])
def test_the_description_is_the_fixture_byte_for_byte(fixture, arguments, utc):
    text = ondela.design(**arguments).description(date=SEVENTH_OF_MAY_2026_AT_0905_UTC)
    assert text.encode("ascii") == (DATA / fixture).read_bytes()


def test_a_saved_filter_loads_back_to_itself(tmp_path):
    filt = ondela.design(**dict(LOW_PASS, format="int16"))
    path = tmp_path / "lowpass.txt"
    filt.save(path)
    assert path.read_bytes().count(b"\r\n") > 10  # CR LF line ends, as Save writes them
    loaded = ondela.load(path)
    assert loaded.redesigned is True
    assert bits(loaded.taps) == bits(filt.taps)
    assert loaded.achieved == filt.achieved
    assert loaded.entered == filt.entered
    assert loaded.format == "int16"
    assert loaded.messages == filt.messages  # the int16 design misses its attenuation
    assert loaded.title == filt.title


def test_load_of_coefficients_measures_them_as_analyse_does(tmp_path, cli):
    taps = ondela.design(**LOW_PASS).taps
    rows = ",".join(f"{t:.17e}" for t in taps)
    path = tmp_path / "coefficients.txt"
    path.write_text("Ondela\nType = LowPass, fs = 48000\n\n#define NBCOEFS 63\n\n"
                    f"static double m_firCoefs[NBCOEFS] = {{\n{rows} }};\n")
    loaded = ondela.load(path)
    run = cli("analyse", str(path), "--json")
    assert run.returncode == 0, run.stderr
    report = read_report(run.stdout)
    assert loaded.redesigned is False and report["redesigned"] is False
    assert bits(loaded.taps) == bits(report["coefficients"])
    assert loaded.messages == report["messages"]
    assert float(loaded.achieved.attenuation).hex() == float(
        report["achieved"]["attenuation"]).hex()
    assert loaded.achieved.num_coefs == 63


@pytest.mark.parametrize("to, extension, options", [
    ("coe", ".coe", dict(radix=16)),
    ("mif", ".mif", {}),
    ("vhdl", ".vhd", dict(name="lowpass")),
    ("verilog", ".vh", dict(name="lowpass")),
    ("cmsis", ".h", dict(name="lowpass")),
    ("csv", ".csv", dict(rounding="floor")),
    ("npy", ".npy", {}),
    ("json", ".json", dict(frac_bits=15)),
])
def test_an_export_is_the_file_the_command_line_writes(to, extension, options, tmp_path, cli):
    filt = ondela.design(**LOW_PASS)
    saved = tmp_path / "lowpass.txt"
    filt.save(saved)
    ours = tmp_path / ("ours" + extension)
    exported = filt.export(ours, word_bits=16, **options)  # the format from the extension
    assert exported.to == to
    theirs = tmp_path / ("theirs" + extension)
    args = ["export", str(saved), "--to", to, "--word-bits", "16",
            "--output", str(theirs)]
    for name, value in options.items():
        args += ["--" + name.replace("_", "-"), str(value)]
    run = cli(*args)
    assert run.returncode == 0, run.stderr
    assert ours.read_bytes() == theirs.read_bytes()
    # A q15_t header holds its words in Q1.15, whatever fits.
    frac_bits = 15 if to == "cmsis" else options.get("frac_bits")
    words = filt.quantise(16, frac_bits, options.get("rounding", "nearest"))
    assert exported.values.tolist() == words.values.tolist()
    assert exported.frac_bits == words.frac_bits


def test_exported_words_read_back_by_numpy_and_json(tmp_path):
    filt = ondela.design(**LOW_PASS)
    words = filt.quantise(14).values
    filt.export(tmp_path / "w.npy", word_bits=14)
    filt.export(tmp_path / "w.csv", word_bits=14)
    filt.export(tmp_path / "r.npy", word_bits=14, real=True)
    filt.export(tmp_path / "w.json", word_bits=14)
    stored = np.load(tmp_path / "w.npy")
    assert stored.dtype == np.int16
    assert stored.tolist() == words.tolist()
    assert np.loadtxt(tmp_path / "w.csv", comments="#", dtype=np.int64).tolist() == words.tolist()
    frac_bits = filt.quantise(14).frac_bits
    assert np.load(tmp_path / "r.npy").tolist() == (words / 2.0 ** frac_bits).tolist()
    document = json.loads((tmp_path / "w.json").read_text())
    assert document["values"] == words.tolist()
    assert document["wordBits"] == 14 and document["fracBits"] == frac_bits


def test_an_export_warns_when_the_words_miss_the_targets(tmp_path):
    filt = ondela.design(**LOW_PASS)
    exported = filt.export(tmp_path / "short.csv", word_bits=6)
    assert exported.targets_met is False
    assert exported.achieved_attenuation < 59
    assert any(w.startswith("warning: in 6-bit words") for w in exported.warnings)
