#!/usr/bin/env python3
"""Benchmarks of the Python module and of ondela-cli batch. Nothing here asserts a time.

    bench/python_bench.py [--build BUILD_DIR] [--rounds N] [many] [overhead] [batch]

BUILD_DIR (default build/default) holds python/ondela (the package), bench/ondela_design_call_rounds
and cli/ondela-cli. Each part runs its two sides alternately, round by round, first one side then
the other and the other way round in the next round, so that load that drifts during the run
weighs on both sides alike; it prints both sides' medians over the rounds and the median of the
per-round ratios with their range. The output starts with the processor model and the load.

many      design_many of 64 designs of 1023 taps (low passes and high passes, 60 to 90 dB, every
          one of the longest length) on the default number of threads, against the same designs
          one after another (ondela.design in a loop).
overhead  the module's time per call of ondela.design for a 127-tap low pass against the C++ call
          it makes (DesignTyped, a designer of its own for a report), timed in a process of its own
          that stays up (ondela_design_call_rounds); CALLS calls a round on each side. The
          overhead is taken from the processor time each side spent (on a machine that other
          work shares, wall times vary by more than the overhead), as the median of the rounds'
          ratios and as the ratio of each side's least disturbed round (its shortest); the wall
          times are shown too.
batch     ondela-cli batch over 200 lines of design options against 200 ondela-cli design --json
          processes, one after the other (as a build script that regenerates 200 headers would).
"""

import argparse
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time


def machine():
    model = "unknown processor"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    return f"{model}, {os.cpu_count()} processors, load {os.getloadavg()[0]:.2f}"


def summary(name_a, times_a, name_b, times_b):
    ratios = [b / a for a, b in zip(times_a, times_b)]
    return (f"{name_a} {statistics.median(times_a) * 1e3:.3f} ms, "
            f"{name_b} {statistics.median(times_b) * 1e3:.3f} ms; "
            f"{name_b} / {name_a} = {statistics.median(ratios):.3f} "
            f"(rounds {min(ratios):.3f} to {max(ratios):.3f})")


def alternate(rounds, side_a, side_b):
    """Times side_a and side_b once a round, in alternating order."""
    times_a, times_b = [], []
    for r in range(rounds):
        for side in ((side_a, side_b) if r % 2 == 0 else (side_b, side_a)):
            start = time.perf_counter()
            side()
            (times_a if side is side_a else times_b).append(time.perf_counter() - start)
    return times_a, times_b


def bench_many(ondela, rounds):
    designs = []
    for i in range(64):
        arguments = dict(type="lowpass" if i % 2 == 0 else "highpass", fs=48000,
                         f1=6000 + 97 * i if i % 2 == 0 else 18000 - 97 * i,
                         attenuation=60 + (i % 7) * 5, ripple=0.1, max_coefs=1023)
        designs.append(arguments)
    lengths = {len(f.taps) for f in ondela.design_many(designs)}
    print(f"many: 64 designs of {sorted(lengths)} taps on {ondela.default_workers()} threads")

    def one_after_another():
        for arguments in designs:
            ondela.design(**arguments)

    def at_once():
        ondela.design_many(designs)

    serial, parallel = alternate(rounds, one_after_another, at_once)
    ratios = [s / p for s, p in zip(serial, parallel)]
    print(f"many: one after another {statistics.median(serial):.3f} s, design_many "
          f"{statistics.median(parallel):.3f} s; speed-up {statistics.median(ratios):.2f}x "
          f"(rounds {min(ratios):.2f}x to {max(ratios):.2f}x)")


def bench_overhead(ondela, build, rounds, calls=200):
    arguments = dict(type="lowpass", fs=48000, f1=8000, attenuation=60, ripple=0.1, max_coefs=127)
    taps = len(ondela.design(**arguments).taps)
    rounds_program = build / "bench" / "ondela_design_call_rounds"
    process = subprocess.Popen([str(rounds_program)], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, text=True, bufsize=1)
    request = f"{calls} lowpass 48000 8000 60 0.1 127 flt64\n"
    cpp_wall, cpp_cpu, py_wall, py_cpu = [], [], [], []

    def cpp():
        process.stdin.write(request)
        process.stdin.flush()
        wall, cpu, _ = process.stdout.readline().split()
        cpp_wall.append(float(wall))
        cpp_cpu.append(float(cpu))

    def python():
        start, cpu_start = time.perf_counter(), time.process_time()
        for _ in range(calls):
            ondela.design(**arguments)
        py_cpu.append((time.process_time() - cpu_start) / calls)
        py_wall.append((time.perf_counter() - start) / calls)

    cpp()  # warm-up, both sides
    python()
    for series in (cpp_wall, cpp_cpu, py_wall, py_cpu):
        series.clear()
    alternate(rounds, cpp, python)
    process.stdin.close()
    process.wait()
    overheads = [100.0 * (p / c - 1.0) for c, p in zip(cpp_cpu, py_cpu)]
    print(f"overhead: a {taps}-tap low pass, {calls} calls a round; processor time a call: C++ "
          f"{statistics.median(cpp_cpu) * 1e6:.1f} us, Python "
          f"{statistics.median(py_cpu) * 1e6:.1f} us; overhead "
          f"{statistics.median(overheads):+.2f} % (rounds {min(overheads):+.2f} % to "
          f"{max(overheads):+.2f} %), between the least disturbed rounds "
          f"{100.0 * (min(py_cpu) / min(cpp_cpu) - 1.0):+.2f} %; wall time a call: C++ "
          f"{statistics.median(cpp_wall) * 1e6:.1f} us, Python "
          f"{statistics.median(py_wall) * 1e6:.1f} us")


def bench_batch(build, rounds, lines=200):
    cli = str(build / "cli" / "ondela-cli")
    options = []
    for i in range(lines):
        options.append(dict(type="lowpass", fs=48000, f1=2000 + 50 * i, att=40 + i % 30,
                            ripple=0.5, **{"max-coefs": 63 + 2 * (i % 60)}))
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "designs.jsonl"
        path.write_text("".join(json.dumps(o) + "\n" for o in options))

        def batch():
            subprocess.run([cli, "batch", str(path)], check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)

        def processes():
            for o in options:
                args = [cli, "design", "--json"]
                for name, value in o.items():
                    args += ["--" + name, str(value)]
                subprocess.run(args, check=True, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)

        batch_times, process_times = alternate(rounds, batch, processes)
    ratios = [p / b for b, p in zip(batch_times, process_times)]
    print(f"batch: {lines} designs; ondela-cli batch {statistics.median(batch_times):.3f} s, "
          f"{lines} ondela-cli design processes {statistics.median(process_times):.3f} s; "
          f"batch {statistics.median(ratios):.1f}x faster (rounds {min(ratios):.1f}x to "
          f"{max(ratios):.1f}x)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build/default")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("parts", nargs="*", default=["many", "overhead", "batch"])
    args = parser.parse_args()
    build = pathlib.Path(args.build).resolve()
    sys.path.insert(0, str(build / "python"))
    import ondela

    print(machine())
    if "many" in args.parts:
        bench_many(ondela, args.rounds)
    if "overhead" in args.parts:
        bench_overhead(ondela, build, args.rounds)
    if "batch" in args.parts:
        bench_batch(build, args.rounds)


if __name__ == "__main__":
    main()
