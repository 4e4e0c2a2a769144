"""design_many designs on native threads what design designs one call at a time: 32 mixed
specifications give the 32 filters of single calls, in order, with an entry that fails
reported in its own result; results pickle as plain data and travel between processes."""

import concurrent.futures
import itertools
import pickle

import pytest

import ondela

TYPES = [
    dict(type="lowpass", f1=6000),
    dict(type="highpass", f1=15000),
    dict(type="bandpass", f1=5000, f2=11000),
    dict(type="bandstop", f1=4000, f2=12000),
    dict(type="halfband"),
]
FORMATS = ["flt64", "flt32", "int32", "int16"]


def mixed_designs(count):
    designs = []
    for i, (edges, fmt) in enumerate(itertools.islice(
            itertools.cycle(itertools.product(TYPES, FORMATS)), count)):
        arguments = dict(edges, fs=48000, attenuation=40 + 5 * (i % 7),
                         max_coefs=31 + 16 * (i % 9), format=fmt)
        if arguments["type"] != "halfband":
            arguments["ripple"] = 0.1 + 0.1 * (i % 5)
        designs.append(arguments)
    return designs


def single(arguments):
    """What design(**arguments) gives: its filter, or the exception it raises."""
    try:
        return ondela.design(**arguments)
    except (ValueError, RuntimeError, TypeError) as error:
        return error


def same(result, expected):
    if isinstance(expected, Exception):
        return (result.error is not None and type(result.error) is type(expected)
                and str(result.error) == str(expected) and len(result.taps) == 0)
    return result.error is None and result == expected


@pytest.fixture(scope="module")
def designs():
    designs = mixed_designs(32)
    designs[7] = dict(designs[7], type="halfband", f1=1000)  # a half band's edge is fs/4: invalid
    designs[19] = dict(designs[19], type="lowpass", f1=1, attenuation=120, ripple=0.001,
                       max_coefs=5)  # not possible
    designs[25] = dict(designs[25], fs=0)  # SORRY: Invalid Specifications
    return designs


@pytest.fixture(scope="module")
def serial(designs):
    return [single(arguments) for arguments in designs]


@pytest.mark.parametrize("workers", [None, 1, 3, 8])
def test_design_many_equals_single_calls(designs, serial, workers):
    results = ondela.design_many(designs, workers=workers)
    assert len(results) == len(designs)
    for i, (result, expected) in enumerate(zip(results, serial)):
        assert same(result, expected), f"entry {i}: {designs[i]}"
    failed = [i for i, r in enumerate(results) if r.error is not None]
    assert failed == [7, 19, 25]
    assert isinstance(results[7].error, ValueError)
    assert isinstance(results[19].error, RuntimeError)
    assert str(results[25].error) == "SORRY: Invalid Specifications"


def test_entries_that_are_not_design_arguments_fail_alone():
    good = dict(type="lowpass", fs=48000, f1=8000, attenuation=60, ripple=0.5, max_coefs=63)
    results = ondela.design_many([good, dict(good, colour="red"), "lowpass", dict(good)])
    assert [type(r.error) for r in results] == [type(None), TypeError, TypeError, type(None)]
    assert str(results[1].error) == "design() got an unexpected keyword argument 'colour'"
    assert results[1].entered is None
    assert results[0] == results[3] == ondela.design(**good)
    assert results[0] != results[1] and results[0] != "a filter"


def test_a_filter_pickles_to_an_equal_filter(designs, serial):
    for result in ondela.design_many(designs[:10]) + [serial[0]]:
        copy = pickle.loads(pickle.dumps(result))
        assert copy == result
        assert copy.taps.tolist() == result.taps.tolist()
        assert copy.messages == result.messages
        assert copy.achieved == result.achieved
        if result.error is None:
            assert copy.description(date=0) == result.description(date=0)
    failed = ondela.design_many([designs[7]])[0]
    copy = pickle.loads(pickle.dumps(failed))
    assert copy == failed and str(copy.error) == str(failed.error)
    words = serial[0].quantise(12)
    assert pickle.loads(pickle.dumps(words)) == words


def test_a_process_pool_gives_the_serial_filters(designs, serial):
    designable = [s for s, e in zip(designs, serial) if not isinstance(e, Exception)][:12]
    expected = [e for e in serial if not isinstance(e, Exception)][:12]
    with concurrent.futures.ProcessPoolExecutor(max_workers=2) as pool:
        futures = [pool.submit(ondela.design, **arguments) for arguments in designable]
        results = [f.result() for f in futures]
    assert results == expected
