"""Each kind of error raises its exception with the program's own message: the message
`ondela-cli` gives for the same values (its usage lines in the module's argument names)."""

import errno
import re

import pytest

import ondela
from conftest import bits, cli_args, read_report

PY_NAMES = {"--max-coefs": "max_coefs", "--word-bits": "word_bits",
            "--meet-in-format": "meet_in_format", "--att": "attenuation", "--f1": "f1",
            "--f2": "f2", "--fs": "fs", "--type": "type", "--format": "format",
            "--ripple": "ripple", "--bands": "bands", "--taps": "taps"}


def in_python_words(line):
    """A line of the command line without its prefix, in the module's argument names."""
    line = re.sub(r"^ondela-cli \w+: ", "", line)
    return re.sub(r"--[a-z0-9-]+", lambda m: PY_NAMES.get(m.group(0), m.group(0)), line)


def last_error_line(run):
    return run.stderr.strip().splitlines()[-1]


LOW_PASS = dict(type="lowpass", fs=48000, f1=8000, attenuation=60, ripple=0.5, max_coefs=63)

DESIGN_ERRORS = {
    "invalid specification": (dict(LOW_PASS, fs=0), ValueError),
    "not possible": (dict(LOW_PASS, f1=1, attenuation=120, ripple=0.001, max_coefs=5),
                     RuntimeError),
    "half band edge": (dict(type="halfband", fs=48000, f1=10000, attenuation=60, max_coefs=63),
                       ValueError),
    "equal band edges": (dict(LOW_PASS, type="bandstop", f2=8000), ValueError),
    "second edge missing": (dict(LOW_PASS, type="bandpass"), ValueError),
    "word without the search": (dict(LOW_PASS, word_bits=12), ValueError),
    "no number": (dict(LOW_PASS, fs="fast"), ValueError),
    "unknown format": (dict(LOW_PASS, format="int8"), ValueError),
    "unknown type": (dict(LOW_PASS, type="comb"), ValueError),
}


@pytest.mark.parametrize("name", DESIGN_ERRORS)
def test_a_design_error_raises_with_the_programs_message(name, cli):
    arguments, kind = DESIGN_ERRORS[name]
    with pytest.raises(kind) as raised:
        ondela.design(**arguments)
    run = cli("design", *cli_args(arguments))
    assert run.returncode != 0
    assert str(raised.value) == in_python_words(last_error_line(run))


def test_a_missing_file_raises_os_error_with_loads_message(tmp_path, cli):
    missing = tmp_path / "missing.txt"
    with pytest.raises(OSError) as raised:
        ondela.load(missing)
    assert str(raised.value) == last_error_line(cli("analyse", str(missing)))


def test_a_file_that_holds_no_filter_raises_value_error(tmp_path, cli):
    path = tmp_path / "notes.txt"
    path.write_text("nothing to see here\n")
    with pytest.raises(ValueError) as raised:
        ondela.load(path)
    assert str(raised.value) == last_error_line(cli("analyse", str(path)))


def test_save_where_no_file_can_be_created_raises_os_error(tmp_path):
    filt = ondela.design(**LOW_PASS)
    with pytest.raises(OSError) as raised:
        filt.save(tmp_path / "no such folder" / "lowpass.txt")
    assert raised.value.errno == errno.ENOENT
    assert raised.value.strerror == "Could not create File!"


EXCHANGES = {
    "broken down": ((101, [0, 0.02, 0.3, 0.5], [1, 0], [1, 1], 16), RuntimeError),
    "grid too sparse": ((101, [0.1, 0.1001], [1], [1], 1), RuntimeError),
    "edges not rising": ((31, [0, 0.3, 0.25, 0.5], [1, 0], [1, 1], 16), ValueError),
}


@pytest.mark.parametrize("name", EXCHANGES)
def test_an_exchange_error_raises_with_the_programs_message(name, cli):
    (taps, bands, desired, weights, density), kind = EXCHANGES[name]
    with pytest.raises(kind) as raised:
        ondela.remez(taps, bands, desired, weights, density)
    run = cli("remez", "--taps", str(taps), "--bands", ",".join(map(str, bands)),
              "--desired", ",".join(map(str, desired)), "--weights", ",".join(map(str, weights)),
              "--density", str(density))
    assert run.returncode != 0
    assert str(raised.value) == in_python_words(last_error_line(run))


def test_an_exchange_gives_the_coefficients_of_the_command_line(cli):
    coefs, deviation = ondela.remez(31, [0, 0.2, 0.25, 0.5], [1, 0], [1, 10])
    run = cli("remez", "--taps", "31", "--bands", "0,0.2,0.25,0.5", "--desired", "1,0",
              "--weights", "1,10", "--json")
    report = read_report(run.stdout)
    assert bits(coefs) == bits(report["coefficients"])
    assert float(deviation).hex() == float(report["deviation"]).hex()
