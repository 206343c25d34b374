#!/usr/bin/env python3
"""Prints the benchmark figures that have targets, each beside its target, from the JSON that
orvi_bench writes (--benchmark_out). It reads and reports; it never fails on a figure."""
import json
import sys

US_PER = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def cpu_us(bench):
    return bench["cpu_time"] * US_PER[bench["time_unit"]]


def row(figure, value, target, met):
    print(f"  {figure:<52} {value:>14}   target {target:<12} {'within' if met else 'MISSED'}")


def n_arg(name):
    """The first argument in a benchmark's name (Name/ARG/...), or ""."""
    parts = name.split("/")
    return parts[1] if len(parts) > 1 else ""


def main(path):
    with open(path, encoding="utf-8") as f:
        runs = json.load(f)["benchmarks"]
    # With --benchmark_repetitions the medians stand for each benchmark.
    medians = [dict(b, name=b["run_name"]) for b in runs if b.get("aggregate_name") == "median"]
    benches = medians or [b for b in runs if b.get("run_type", "iteration") == "iteration"]
    by_name = {b["name"]: b for b in benches}

    print("Host CPU per exchange (OrviFuncDoCommand)")
    for name, what in (("DoCommandOnCannedReplies", "library alone"),
                       ("DoCommandOnVirtualInstrument", "with the virtual instrument's work")):
        if name in by_name:
            value = cpu_us(by_name[name])
            row(what, f"{value:.3f} us", "< 2 us", value < 2.0)

    print("Export without an exchange: handle look-up, pin and locks, uncontended")
    if "ExportWithoutExchange" in by_name:
        value = cpu_us(by_name["ExportWithoutExchange"]) * 1e3
        # The whole frame, so an upper bound of what its locks add.
        row("whole frame (bounds the locks' cost)", f"{value:.1f} ns", "< 50 ns", value < 50.0)

    print("Instruments measured at once, each from its own thread (real time, latency model on)")
    rounds = sorted((b for b in benches if b["name"].startswith("ParallelInstruments/")),
                    key=lambda b: b["instruments"])
    alone = next((b for b in rounds if b["instruments"] == 1), None)
    for b in rounds if alone else []:
        count = int(b["instruments"])
        ratio = b["real_time"] / alone["real_time"]
        what = f"round of {count} at once, wall time / one alone"
        if count == 8:
            row(what, f"{ratio:.3f}", "<= 1.1", ratio <= 1.1)
        else:
            print(f"  {what:<52} {ratio:>14.3f}")
        print(f"  {'':<52} {b['real_time'] * US_PER[b['time_unit']] / 1e3:>11.1f} ms a round")

    print("Host CPU as a share of instrument time, latency model on")
    for b in benches:
        if b["name"].endswith("latency") and "host_share_pct" in b:
            share = b["host_share_pct"]
            detail = f"{share:.4f} %"
            row(b["name"], detail, "< 0.1 %", share < 0.1)
            print(f"  {'':<52} {cpu_us(b):>11.1f} us CPU / {b['instrument_us'] / 1e3:.1f} ms instrument")

    print("Library allocations per measurement, instrument open")
    for b in benches:
        if b["name"].startswith(("MeasureXYZ", "MeasureAmbient", "MeasureBacklightFrequency")):
            row(b["name"], f"{b['allocs']:.3f}", "0", b["allocs"] == 0)

    print("Memory of one open instrument object")
    footprint = next((b for b in benches if b["name"].startswith("OpenInstrumentFootprint")), None)
    if footprint:
        for key, what in (("heap_bytes", "library heap per instrument"),
                          ("resident_bytes", "process resident growth per instrument")):
            value = footprint.get(key, 0.0)
            row(what, f"{value / 1024:.0f} KiB", "< 1 MiB", value < 1024 * 1024)

    print("The patch loop (liborvi-colour), virtual display")
    for b in (b for n, b in by_name.items() if n.startswith("PatchLoopOwnCost")):
        ratio = b["loop_cost_per_exchange"]
        row("own cost per patch / one exchange (real time, USB)", f"{ratio:.3f}", "<= 0.5",
            ratio <= 0.5)
    runs = [b for n, b in by_name.items() if n.startswith("PatchSetAtRepeatability")]
    for b in runs:
        print(f"  {'display-normal.ti1 at 0.1 % of Y, --precision':<52} "
              f"{b['precision_instrument_s']:>12.1f} s")
        print(f"  {'one fixed time (%.2f s) for the darkest patch' % b['fixed_integration_s']:<52} "
              f"{b['fixed_instrument_s']:>12.1f} s   ratio {b['fixed_over_precision']:.1f}")

    print("Display evaluations against the virtual display's truth (greys above 5 % of white)")
    for b in (b for n, b in by_name.items() if n.startswith("GreyscaleGammaOf240/")):
        display = "no interaction" if n_arg(b["name"]) == "0" else "interaction .01"
        value = b["worst_gamma_deviation"]
        row(f"greys at γ 2.40, {display}: worst |γ − 2.40|", f"{value:.4f}", "<= 0.02",
            value <= 0.02)
        what = "  from the display's own gamma"
        print(f"  {what:<52} {b['worst_against_truth']:>14.4f}")
    for b in (b for n, b in by_name.items() if n.startswith("ProfilePredictsTheDisplay")):
        value = b["average_delta_e2000"]
        row("profile on display-normal.ti1: ΔE2000 average", f"{value:.2f}", "<= 1.0",
            value <= 1.0)
        what = "  ΔE2000 maximum"
        print(f"  {what:<52} {b['maximum_delta_e2000']:>14.2f}")

    print("Peak library heap per byte of a hostile input")
    for name, target, limit in (("DisplayBufferPeakHeap", "<= 1.1", 1.1),
                                ("CMFLongNumberPeakHeap", "< 0.01", 0.01)):
        if name in by_name and "peak_heap_per_input_byte" in by_name[name]:
            value = by_name[name]["peak_heap_per_input_byte"]
            row(name, f"{value:.3f}", target, value <= limit if "=" in target else value < limit)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
