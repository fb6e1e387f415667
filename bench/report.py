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


LARGE = "2592x1944"

# Workloads held to ours/OpenCV <= 1.0 at every size.
VS_OPENCV = {
    "GlobalBinarize_fixed", "GlobalBinarize_otsu", "RNK_BinarizeAll", "RNK_MedianFilter",
    "RNK_Smoothing_r1", "RNK_Smoothing_r2", "RNK_SmoothingII", "RNK_Sobel", "RNK_Sharpen1",
    "RNK_HistogramEqualize", "RNK_Rotate", "RNK_ThinningWithDeutschAlgorithm", "RNK_UnionImage",
    "DuvlinDilate_bin3x3", "DuvlinErode_bin3x3", "DuvlinDilate_disc5", "DuvlinErode_disc5",
    "DuvlinDilate_gray3x3", "FDV_LineFittingByLS",
}
# Point operators held to ours/memcpy <= 1.5 at 2592 x 1944.
VS_MEMCPY = {"GlobalBinarize_fixed", "RNK_BinarizeAll", "RNK_UnionImage"}
# Workloads with an absolute time limit (ns).
ABSOLUTE_NS = {"FDV_CircleFitting": 50e3, "VesmarFindMarker": 50e3}
# Cost that does not grow with the window: workload, its small-window form, factor.
WINDOW = {"RNK_Smoothing_r8": ("RNK_Smoothing_r1", 2.0)}


def targets(workload, size, times):
    """[(label, holds or None when a figure is missing, figure text)] of a row."""
    t = times.get((workload, size), {})
    ours, cv, mc = t.get("ours"), t.get("opencv"), t.get("memcpy")
    out = []

    def ratio(label, a, b, limit, what):
        if a is None or b is None or b == 0:
            out.append((label, None, what + " not measured"))
        else:
            out.append((label, a / b <= limit, "%s %.2f (limit %.1f)" % (what, a / b, limit)))

    if workload in VS_OPENCV:
        ratio("cv<=1.0", ours, cv, 1.0, "ours/OpenCV")
    if workload in VS_MEMCPY and size == LARGE:
        ratio("mc<=1.5", ours, mc, 1.5, "ours/memcpy")
    if workload in WINDOW:
        small, factor = WINDOW[workload]
        ratio("r8<=2*r1", ours, times.get((small, size), {}).get("ours"), factor,
              "time / %s time" % small)
    if workload in ABSOLUTE_NS:
        limit = ABSOLUTE_NS[workload]
        if ours is None:
            out.append(("<=50us", None, "not measured"))
        else:
            out.append(("<=50us", ours <= limit, "%s (limit %s)" % (fmt_time(ours), fmt_time(limit))))
    return out


def fmt_targets(marks):
    return "; ".join("%s %s" % (label, "n/a" if ok is None else "ok" if ok else "MISS")
                     for label, ok, _ in marks)


def load(path):
    with open(path) as f:
        data = json.load(f)
    rows, times, errors, order = [], {}, {}, {}
    for b in data.get("benchmarks", []):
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
        # Registration order (runs may be interleaved): the first side's family.
        family = b.get("family_index", len(order))
        order[key] = min(order.get(key, family), family)
        if b.get("error_occurred"):
            errors[(workload, side, size)] = b.get("error_message", "")
            continue
        # A median beats the single runs of the same benchmark.
        if aggregate == "median" or side not in times[key]:
            times[key][side] = b["real_time"] * UNIT_NS[b.get("time_unit", "ns")]
    rows.sort(key=lambda k: order[k])
    return data.get("context", {}), rows, times, errors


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
    context, rows, times, errors = load(args[0])
    header = ["workload", "size", "ours", "OpenCV", "memcpy", "ours/OpenCV", "ours/memcpy", "target"]
    table, misses, held, total = [], [], 0, 0
    for workload, size in rows:
        t = times[(workload, size)]
        ours, cv, mc = t.get("ours"), t.get("opencv"), t.get("memcpy")
        cell = lambda side, ns: "error" if (workload, side, size) in errors else fmt_time(ns)
        marks = targets(workload, size, times)
        for label, ok, figure in marks:
            total += 1
            held += ok is True
            if ok is not True:
                misses.append("%s %s: %s %s, %s" % (workload, size, label,
                                                     "n/a" if ok is None else "MISS", figure))
        table.append([workload, size, cell("ours", ours), cell("opencv", cv), cell("memcpy", mc),
                      fmt_ratio(ours, cv), fmt_ratio(ours, mc), fmt_targets(marks)])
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
    bullet = "- " if markdown else "  "
    print("\ntargets: %d of %d hold" % (held, total))
    for m in misses:
        print(bullet + m)
    if errors:
        print("\nfailed sides:")
        for (workload, side, size), message in errors.items():
            print("%s%s/%s/%s: %s" % (bullet, workload, side, size, message))


if __name__ == "__main__":
    main()
