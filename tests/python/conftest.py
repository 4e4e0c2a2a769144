"""What the tests of the Python module share: the module built beside the command line, the
command line itself (the oracle of the designs), and reading its JSON reports exactly."""

import decimal
import json
import os
import pathlib
import subprocess

import pytest

import ondela  # noqa: F401  (found through PYTHONPATH, set by ctest)

CLI = os.environ.get("ONDELA_CLI", "")

# design()'s argument names and the command line's options.
OPTION = {
    "type": "--type",
    "fs": "--fs",
    "f1": "--f1",
    "f2": "--f2",
    "attenuation": "--att",
    "ripple": "--ripple",
    "max_coefs": "--max-coefs",
    "format": "--format",
    "word_bits": "--word-bits",
    "frac_bits": "--frac-bits",
    "rounding": "--rounding",
}


def option_text(value):
    """A value as typed on the command line: floats with every digit (repr round-trips)."""
    return repr(value) if isinstance(value, float) else str(value)


def cli_args(arguments):
    """The options of `ondela-cli design` for the arguments of ondela.design() (whose format is
    flt64 unless given)."""
    args = [] if "format" in arguments else ["--format", "flt64"]
    for name, value in arguments.items():
        if name == "meet_in_format":
            if value:
                args.append("--meet-in-format")
        elif value is not None:
            args += [OPTION[name], option_text(value)]
    return args


def run_cli(*args, input=None):
    if not CLI:
        pytest.skip("ONDELA_CLI names no ondela-cli")
    return subprocess.run([CLI, *args], capture_output=True, text=True, input=input,
                          timeout=600)


def read_report(text):
    """A JSON report with every number read exactly (a negative zero keeps its sign)."""
    return json.loads(text, parse_float=decimal.Decimal, parse_int=decimal.Decimal)


def bits(values):
    """Numbers as the exact bits of their doubles, for comparisons bit for bit."""
    return [float(v).hex() for v in values]


@pytest.fixture
def cli():
    return run_cli
