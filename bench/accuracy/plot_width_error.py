"""Width error against band width, one panel per method, from the CSV that
vesmar-accuracy writes (one row per band and method).

Usage: /usr/bin/python3 plot_width_error.py ACCURACY.csv OUT.png

Each point is one band; the colour is its sampling method. Drawn with
matplotlib's Agg backend (no display needed).
"""

import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

METHODS = [(0, "edge method 0 (whole-index steps)"),
           (4, "edge method 4 (moments)"),
           (-1, "caliper (derivative extremes + parabola)")]
SAMPLINGS = {0: "direct", 1: "bilinear", 2: "inverse distance", 3: "cubic"}


def main(source, out):
    rows = list(csv.DictReader(open(source, newline="")))
    fig, axes = plt.subplots(1, 3, figsize=(15, 4.8), sharey=True)
    for ax, (method, title) in zip(axes, METHODS):
        for sampling, name in SAMPLINGS.items():
            sel = [r for r in rows if int(r["method"]) == method and int(r["sampling"]) == sampling]
            ax.scatter([float(r["width"]) for r in sel], [float(r["width_error"]) for r in sel],
                       s=6, alpha=0.6, label=name)
        ax.axhline(0.0, color="black", linewidth=0.6)
        ax.set_title(title, fontsize=10)
        ax.set_xlabel("true band width (px)")
        ax.grid(True, linewidth=0.3)
    axes[0].set_ylabel("measured - true width (px)")
    axes[0].set_ylim(-1.0, 1.0)
    axes[2].legend(title="sampling", fontsize=8, loc="lower right")
    fig.suptitle("Vesmar band width error (blur 0.7-1.5 px, noise 0-5 gray levels, tilt 0-10 deg)", fontsize=11)
    fig.tight_layout()
    fig.savefig(out, dpi=110)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
