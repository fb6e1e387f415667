#!/usr/bin/env python3
"""Prints the benchmark tables of `make bench` from Google Benchmark's JSON.

Benchmarks are named <workload>/<side>/<width>x<height>[/real_time], side one
of ours, opencv, memcpy or a further side of the workload (the band
measurement's stages, the circle fit's moments pass). Every figure is the
median real time of a side (the "median" aggregate when the run had
repetitions, else the single run). The report prints:

- the main table: each workload at its camera sizes, ours beside OpenCV and
  the equal-traffic copy (a memcpy moving as many bytes as the operation must
  read and write), their ratios and the targets of the row;
- the further sides, each with ours / side;
- the scaling table: our time per pixel (and ours / memcpy) at 640 x 480,
  1280 x 1024, 2592 x 1944 and 5120 x 5120;
- one line per target: what is compared, the measured ratio, the limit, and
  ok or MISS ("n/a" when a side was not measured).

A side that was not run (no OpenCV equivalent, library not landed yet) or that
failed shows "-" or "error".

usage: report.py bench.json [--markdown]
"""
import json
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

LARGE = "2592x1944"
CAMERA = ("640x480", LARGE)
SCALING = ("640x480", "1280x1024", LARGE, "5120x5120")

BOX = ["RNK_Smoothing_r1", "RNK_Smoothing_r2", "RNK_Smoothing_r8", "RNK_Smoothing_r16"]
MORPHOLOGY = ["DuvlinDilate_bin3x3", "DuvlinErode_bin3x3", "DuvlinDilate_disc5", "DuvlinErode_disc5",
              "DuvlinDilate_gray3x3", "DuvlinErode_gray3x3"]
# 1: neighbourhood and histogram operators at most 0.5 x OpenCV's time, both sizes.
VS_OPENCV = BOX + ["RNK_SmoothingII", "RNK_Smoothing5x5", "RNK_MedianFilter", "RNK_Sobel", "RNK_Sharpen1",
                   "RNK_HistogramEqualize", "RNK_Rotate"] + MORPHOLOGY
# 2: ours / equal-traffic copy at 2592 x 1944, by workload.
VS_COPY = dict([(w, 4.0) for w in BOX] +
               [(w, 3.0) for w in ["RNK_SmoothingII", "RNK_Sharpen1", "RNK_MedianFilter", "RNK_Sobel"]] +
               [(w, 3.0) for w in MORPHOLOGY] +
               [("GlobalBinarize_otsu", 3.0), ("RNK_HistogramEqualize", 6.0), ("RNK_Rotate", 20.0),
                ("RNK_ThinningWithDeutschAlgorithm", 15.0)] +
               [(w, 1.2) for w in ["GlobalBinarize_fixed", "RNK_BinarizeAll", "RNK_UnionImage",
                                   "RNK_GetImageBlock", "RNK_VertProjection", "RNK_HorizProjection"]])
# 2: the box mean flat in the radius: each radius at most this much radius 1's time.
FLAT = 1.25
# (target, label, workload, side, size, reference workload, reference side, limit)
# for the targets that compare two sides directly.
PAIRS = [
    ("3", "band / caliper", "VesmarFindMarker", "ours", "640x480", "VesmarFindMarker", "opencv", 0.25),
    ("3", "method 4 / method 0", "VesmarFindMarkerSubPixel", "ours", "640x480", "VesmarFindMarker", "ours", 1.05),
    ("4", "fit / moments pass", "FDV_ComputeCircleByLS", "ours", "10000x1", "FDV_ComputeCircleByLS", "moments",
     2.0),
]
OWN_SIDES = ("ours", "opencv", "memcpy")


def checks(times):
    """[(target, label, workload, size, ratio or None, limit)] in target order."""
    out = []

    def get(workload, size, side):
        return times.get((workload, size), {}).get(side)

    def add(target, label, workload, size, a, b, limit):
        out.append((target, label, workload, size, None if a is None or not b else a / b, limit))

    for w in VS_OPENCV:
        for size in CAMERA:
            add("1", "ours / OpenCV", w, size, get(w, size, "ours"), get(w, size, "opencv"), 0.5)
    for w, limit in VS_COPY.items():
        add("2", "ours / copy", w, LARGE, get(w, LARGE, "ours"), get(w, LARGE, "memcpy"), limit)
    for w in BOX[1:]:
        add("2 flat", "time / r1 time", w, LARGE, get(w, LARGE, "ours"), get(BOX[0], LARGE, "ours"), FLAT)
    for target, label, w, side, size, rw, rside, limit in PAIRS:
        add(target, label, w, size, get(w, size, side), get(rw, size, rside), limit)
    return out


def verdict(ratio, limit):
    return "n/a" if ratio is None else "ok" if ratio <= limit else "MISS"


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


def pixels(size):
    w, h = size.split("x")
    return int(w) * int(h)


def print_table(header, table, markdown, right_from=2):
    if markdown:
        print("| " + " | ".join(header) + " |")
        print("|" + "|".join("---" if i < right_from else "---:" for i in range(len(header))) + "|")
        for r in table:
            print("| " + " | ".join(r) + " |")
        return
    widths = [max(len(h), *(len(r[i]) for r in table)) if table else len(h) for i, h in enumerate(header)]
    line = lambda cells: "  ".join(c.ljust(w) if i < right_from else c.rjust(w)
                                   for i, (c, w) in enumerate(zip(cells, widths)))
    print(line(header))
    print("  ".join("-" * w for w in widths))
    for r in table:
        print(line(r))


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    markdown = "--markdown" in sys.argv
    if len(args) != 1:
        sys.exit(__doc__)
    context, rows, times, errors = load(args[0])
    marks = checks(times)
    by_row = {}
    for target, label, w, size, ratio, limit in marks:
        by_row.setdefault((w, size), []).append("%s %s" % (target, verdict(ratio, limit)))

    main_rows = [k for k in rows if k[1] not in SCALING or k[1] in CAMERA]
    table = []
    for workload, size in main_rows:
        t = times[(workload, size)]
        if not any(s in t or (workload, s, size) in errors for s in ("ours", "opencv")):
            continue  # a row of further sides only
        ours, cv, mc = t.get("ours"), t.get("opencv"), t.get("memcpy")
        cell = lambda side, ns: "error" if (workload, side, size) in errors else fmt_time(ns)
        table.append([workload, size, cell("ours", ours), cell("opencv", cv), cell("memcpy", mc),
                      fmt_ratio(ours, cv), fmt_ratio(ours, mc), "; ".join(by_row.get((workload, size), []))])
    print_table(["workload", "size", "ours", "OpenCV", "copy", "ours/OpenCV", "ours/copy", "targets"],
                table, markdown)

    extra = []
    for workload, size in rows:
        t = times[(workload, size)]
        for side, ns in t.items():
            if side not in OWN_SIDES:
                extra.append([workload, size, side, fmt_time(ns), fmt_ratio(t.get("ours"), ns)])
    if extra:
        print("\nfurther sides")
        print_table(["workload", "size", "side", "time", "ours/side"], extra, markdown, right_from=3)

    scaling = []
    for workload in dict.fromkeys(w for w, _ in rows):
        if not all((workload, s) in times for s in SCALING):
            continue
        cells = []
        for s in SCALING:
            t = times[(workload, s)]
            ours = t.get("ours")
            cells.append("-" if ours is None else "%.3g (%s)" % (ours / pixels(s), fmt_ratio(ours, t.get("memcpy"))))
        scaling.append([workload] + cells)
    if scaling:
        print("\nours: ns per pixel (ours / copy) by frame size")
        print_table(["workload"] + list(SCALING), scaling, markdown, right_from=1)

    print("\nmedian real time per call; OpenCV %s, single-threaded; %s CPUs at %s MHz (%s)"
          % (context.get("opencv", "?"), context.get("num_cpus", "?"),
             context.get("mhz_per_cpu", "?"), context.get("date", "")))
    held = sum(1 for m in marks if verdict(m[4], m[5]) == "ok")
    print("\ntargets: %d of %d hold" % (held, len(marks)))
    target_rows = [[target, label, w, size, "-" if ratio is None else "%.2f" % ratio, "%.2f" % limit,
                    verdict(ratio, limit)] for target, label, w, size, ratio, limit in marks]
    print_table(["target", "compared", "workload", "size", "ratio", "limit", "verdict"], target_rows, markdown,
                right_from=4)
    if errors:
        bullet = "- " if markdown else "  "
        print("\nfailed sides:")
        for (workload, side, size), message in errors.items():
            print("%s%s/%s/%s: %s" % (bullet, workload, side, size, message))


if __name__ == "__main__":
    main()
