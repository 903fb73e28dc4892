#!/usr/bin/env python3
"""Runs the benchmark driver under Wine, prints one table of Tapwren beside its yardsticks (the plain
repeater and the work floor) with the ratios, and writes the raw samples' summary as CSV and a picture
of the cadence as PNG. Usage: bench.py BUILD_DIR OUT_DIR [driver arguments]."""
import csv
import os
import platform
import random
import statistics
import subprocess
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

PROGRAMS = ["Tapwren", "PlainRepeater", "WorkFloor"]
# The Wine that runs the chosen build (bench/run.sh sets it, with the build's name).
WINE = os.environ.get("TAPWREN_WINE", "wine")
COLUMNS = {"Tapwren": "Tapwren", "PlainRepeater": "plain repeater", "WorkFloor": "work floor"}


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def interval(a, b, stat, compare, resamples=2000):
    """The 95% interval of compare(stat(a), stat(b)), by resampling both sets of samples: how far the
    two programs' figures could differ by the chance of which hiccups a run met."""
    if not a or not b:
        return None
    rng = random.Random(1)
    draws = sorted(compare(stat(rng.choices(a, k=len(a))), stat(rng.choices(b, k=len(b))))
                   for _ in range(resamples))
    return draws[int(0.025 * resamples)], draws[int(0.975 * resamples) - 1]


def run_driver(build, args, samples, failures):
    driver = subprocess.Popen([WINE, str(build / "tapwren_bench.exe"), *args], stdout=subprocess.PIPE, text=True)
    for line in driver.stdout:
        parts = line.strip().split(",")
        if len(parts) == 4 and parts[0] == "FAILED":
            failures.append(parts[1:])
        elif len(parts) == 3:
            samples.setdefault((parts[0], parts[1]), []).append(float(parts[2]))
    driver.wait()
    return driver.returncode


def run_beside_busy_loops(count, build, args, samples, failures):
    """The driver with `count` busy loops beside the programs, as on a machine that is doing
    something else."""
    loops = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(count)]
    try:
        return run_driver(build, args, samples, failures)
    finally:
        for loop in loops:
            loop.kill()
            loop.wait()


def p95(values):
    return percentile(values, 95)


def table_rows(samples, exe_bytes):
    """Rows of (figure, [Tapwren, plain repeater, work floor], Tapwren / floor, 95% interval, goal)."""

    def values(figure, program):
        return samples.get((figure, program), [])

    def cells(figure, programs=PROGRAMS, pick=statistics.median):
        return [pick(values(figure, p)) if p in programs and values(figure, p) else None for p in PROGRAMS]

    def against_floor(name, figure):
        tapwren, floor = values(figure, "Tapwren"), values(figure, "WorkFloor")
        ratio = statistics.median(tapwren) / statistics.median(floor) if tapwren and floor else None
        span = interval(tapwren, floor, statistics.median, lambda t, f: t / f if f else float("inf"))
        verdict = None if ratio is None else "met" if ratio <= 1.05 else \
            "not measurably above" if span[0] <= 1.05 else "not met"
        return (name, cells(figure, ["Tapwren", "WorkFloor"]), ratio, span and f"{span[0]:.2f} to {span[1]:.2f}",
                f"<= 1.05: {verdict}" if verdict else "<= 1.05")

    def against_plain(name, figure, pick):
        row = cells(figure, both, pick)
        span = interval(values(figure, "Tapwren"), values(figure, "PlainRepeater"), pick, lambda t, p: t - p)
        verdict = None if None in row[:2] else "met" if row[0] <= row[1] else \
            "not measurably above" if span[0] <= 0 else "not met"
        return (name, row, None, span and f"{span[0]:+.2f} to {span[1]:+.2f}",
                f"<= plain: {verdict}" if verdict else "<= plain")

    def hundredth(figure, program):
        # The 100th press of each round the program ran (a round gives 100), their median.
        ends = values(figure, program)[99::100]
        return statistics.median(ends) if ends else None

    both = ["Tapwren", "PlainRepeater"]
    rows = [
        against_floor("start-up to dialog visible, median (ms)", "startup_ms"),
        against_floor("exit after WM_CLOSE, idle, median (ms)", "exit_idle_ms"),
        against_floor("exit in the middle of a pause (the floor's at the same moment), median (ms)",
                      "exit_pausing_ms"),
    ]

    def plain_row(name, figure, programs, goal):
        rows.append((name, cells(figure, programs), None, None, goal))

    plain_row("idle CPU (% of a core over 10 s)", "idle_cpu_percent", both, "0.0")
    plain_row("CPU while a press waits for a held Ctrl (% over 10 s)", "held_modifier_cpu_percent", ["Tapwren"],
              "0.0")
    plain_row("CPU while a press waits for Ctrl held on a keyboard that repeats it 30 times a second (% over 10 s)",
              "repeated_modifier_cpu_percent", ["Tapwren"], "as stopped")
    plain_row("the same repeated Ctrl, stopped (% over 10 s)", "repeated_modifier_stopped_cpu_percent", ["Tapwren"],
              "")
    plain_row("CPU in a pause of 2147483647 ms (% over 5 s)", "longest_pause_cpu_percent", ["Tapwren"], "0.0")
    plain_row("CPU repeating an empty key at interval 0 (% over 5 s)", "empty_key_cpu_percent", ["Tapwren"], "0.0")
    for suffix, busy in (("", ""), ("_one_busy", ", one busy loop beside"), ("_loaded", ", two busy loops beside")):
        for name, pick in (("median", statistics.median), ("95th percentile", p95)):
            rows.append(against_plain(
                f"start of a running program, hotkey typed as a chord, to the first press{busy}, {name} (ms)",
                f"start_latency_ms{suffix}", pick))
        # Tapwren presses only once the chord's own Ctrl is up, and how soon that comes depends on what
        # the program beside it keeps awake.
        plain_row(f"the same{busy}, when the chord's own Ctrl reached the hook after F12, median (ms)",
                  f"chord_ctrl_up_ms{suffix}", both, "")
        sleeping = values(f"start_latency_ms{suffix}", "PlainRepeaterSleeping")
        rows.append((f"the same{busy}, the plain repeater's idle loop sleeping 1 ms instead of spinning, median (ms)",
                     [None, statistics.median(sleeping) if sleeping else None, None], None, None, ""))
    for suffix, busy in (("", ""), ("_loaded", ", two busy loops beside")):
        rows.append((f"100th press at interval 20 against its nominal time{busy} (ms)",
                     [hundredth(f"press_error_ms_20{suffix}", p) for p in both] + [None], None, None, "within 0.5"))
        for interval_ms in (20, 250, 1000) if not suffix else (20,):
            figure = f"period_error_ms_{interval_ms}{suffix}"
            plain_row(f"period error at interval {interval_ms}{busy}, median (ms)", figure, both, "within 0.1")
            rows.append(against_plain(f"period error at interval {interval_ms}{busy}, 95th percentile (ms)", figure,
                                      p95))
        plain_row(f"hold of every later press{busy}, median (ms)", f"hold_ms{suffix}", both, "100 +- 0.1")
        rows.append(against_plain(f"hold of every later press{busy}, 95th percentile (ms)", f"hold_ms{suffix}", p95))
    plain_row("hold of the first press after start-up, median (ms)", "first_hold_ms", both, "100 +- 1")
    plain_row("first press after the hotkey's Ctrl is let go (held 250 ms), median (ms)",
              "first_press_after_release_ms", ["Tapwren"], "")
    rows.append(("size of Tapwren.exe (bytes)", [exe_bytes, None, None], None, None, ""))
    return rows


def fmt(value):
    if value is None:
        return ""
    if abs(value) >= 10000:
        return f"{value:,.0f}"
    return f"{value:.2f}"


def draw(samples, path):
    fig, (cadence, holds) = plt.subplots(1, 2, figsize=(11, 4))
    for program, colour in (("Tapwren", "tab:blue"), ("PlainRepeater", "tab:orange")):
        errors = samples.get(("press_error_ms_20", program), [])
        cadence.plot(range(1, len(errors) + 1), errors, ".-", color=colour, label=COLUMNS[program], markersize=3)
        values = samples.get(("hold_ms", program), [])
        if values:
            holds.hist(values, bins=40, range=(98, 104), color=colour, alpha=0.6, label=COLUMNS[program])
    cadence.set_title("Interval 20 ms: each press against its nominal time")
    cadence.set_xlabel("press")
    cadence.set_ylabel("late by (ms)")
    cadence.legend()
    holds.set_title("Hold of each press")
    holds.set_xlabel("key down to key up (ms)")
    holds.set_ylabel("presses")
    holds.legend()
    fig.tight_layout()
    fig.savefig(path, dpi=100)


def main():
    build, out_dir = Path(sys.argv[1]), Path(sys.argv[2])
    samples, failures = {}, []
    code = run_driver(build, sys.argv[3:], samples, failures)
    repeating = len(sys.argv) <= 4 or sys.argv[4] != "0"
    if repeating:
        code = run_beside_busy_loops(2, build, ["0", "1", "loaded"], samples, failures) or code
        # The plain repeater's worker keeps a core busy, and with it awake: on a machine whose idle
        # cores sleep, every wake-up elsewhere is quicker for it. One busy loop keeps a core awake
        # for both programs.
        code = run_beside_busy_loops(1, build, ["40", "start", "one_busy"], samples, failures) or code
    exe_bytes = (build / "Tapwren.exe").stat().st_size
    rows = table_rows(samples, exe_bytes)

    machine = f"{os.cpu_count()} cores {platform.machine()}, {platform.platform()}"
    wine = subprocess.run([WINE, "--version"], capture_output=True, text=True).stdout.strip()
    machine = f"{os.environ['TAPWREN_ARCH']} build ({os.environ['TAPWREN_BUILD_NAME']}) on {machine}"
    print(f"Measured: {machine}; {wine}. Under Wine, waits are not rounded to the 15.6 ms timer tick.")
    header = ["figure", COLUMNS["Tapwren"], COLUMNS["PlainRepeater"], COLUMNS["WorkFloor"], "Tapwren / floor",
              "95% interval", "goal"]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for name, values, ratio, span, goal in rows:
        print("| " + " | ".join([name] + [fmt(v) for v in values] + [fmt(ratio), span or "", goal]) + " |")
    print("95% interval: of Tapwren / floor, or of Tapwren - plain repeater in ms, over resamples of this run's "
          "samples. A goal is \"not measurably above\" when Tapwren's figure missed it here but that interval "
          "still reaches it: the run cannot tell the two programs apart there.")

    out_dir.mkdir(parents=True, exist_ok=True)
    with open(out_dir / "bench.csv", "w", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(["figure", "program", "median", "p95", "n", "machine"])
        for (figure, program), values in sorted(samples.items()):
            writer.writerow([figure, program, f"{statistics.median(values):.3f}", f"{percentile(values, 95):.3f}",
                             len(values), f"{machine}; {wine}"])
        writer.writerow(["exe_bytes", "Tapwren", exe_bytes, exe_bytes, 1, f"{machine}; {wine}"])
    draw(samples, out_dir / "cadence.png")
    print(f"CSV: {out_dir / 'bench.csv'}; picture: {out_dir / 'cadence.png'}")
    for figure, program, cause in failures:
        print(f"FAILED: {figure} of {program}: {cause}", file=sys.stderr)
    return code or (1 if failures else 0)


if __name__ == "__main__":
    sys.exit(main())
