#!/usr/bin/env python3
"""Prints the benchmark table of `make bench` from Google Benchmark's JSON.

Benchmarks are named <workload>/<side>/<width>x<height>[/real_time], side one
of ours, opencv, memcpy. For each workload and size the table shows the
median real time of each side (the "median" aggregate when the run had
repetitions, else the single run) and the ratios ours/OpenCV and ours/memcpy.
A side that was not run (no OpenCV equivalent, library not landed yet) or that
failed shows "-".

usage: report.py bench.json [--markdown]
"""
import json
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load(path):
    with open(path) as f:
        data = json.load(f)
    rows, times = [], {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        aggregate = b.get("aggregate_name")
        if aggregate not in (None, "median"):
            continue
        parts = b.get("run_name", b["name"]).split("/")
        if len(parts) < 3:
            continue
        workload, side, size = parts[0], parts[1], parts[2]
        key = (workload, size)
        if key not in times:
            rows.append(key)
            times[key] = {}
        # A median beats the single runs of the same benchmark.
        if aggregate == "median" or side not in times[key]:
            times[key][side] = b["real_time"] * UNIT_NS[b.get("time_unit", "ns")]
    return data.get("context", {}), rows, times


def fmt_time(ns):
    if ns is None:
        return "-"
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return "%.3g %s" % (ns / scale, unit)
    return "%.3g ns" % ns


def fmt_ratio(a, b):
    return "-" if a is None or b is None or b == 0 else "%.2f" % (a / b)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    markdown = "--markdown" in sys.argv
    if len(args) != 1:
        sys.exit(__doc__)
    context, rows, times = load(args[0])
    header = ["workload", "size", "ours", "OpenCV", "memcpy", "ours/OpenCV", "ours/memcpy"]
    table = []
    for workload, size in rows:
        t = times[(workload, size)]
        ours, cv, mc = t.get("ours"), t.get("opencv"), t.get("memcpy")
        table.append([workload, size, fmt_time(ours), fmt_time(cv), fmt_time(mc),
                      fmt_ratio(ours, cv), fmt_ratio(ours, mc)])
    if markdown:
        print("| " + " | ".join(header) + " |")
        print("|" + "|".join("---" if i < 2 else "---:" for i in range(len(header))) + "|")
        for r in table:
            print("| " + " | ".join(r) + " |")
    else:
        widths = [max(len(h), *(len(r[i]) for r in table)) if table else len(h)
                  for i, h in enumerate(header)]
        line = lambda cells: "  ".join(c.ljust(w) if i < 2 else c.rjust(w)
                                       for i, (c, w) in enumerate(zip(cells, widths)))
        print(line(header))
        print("  ".join("-" * w for w in widths))
        for r in table:
            print(line(r))
    print("\nmedian real time per call; OpenCV %s, single-threaded; %s CPUs at %s MHz (%s)"
          % (context.get("opencv", "?"), context.get("num_cpus", "?"),
             context.get("mhz_per_cpu", "?"), context.get("date", "")))


if __name__ == "__main__":
    main()
