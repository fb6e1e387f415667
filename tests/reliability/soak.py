#!/usr/bin/python3
"""Soak runs of the two batch front ends over generated band frames.

* visiontool: ``band --jobs N --json`` over FRAMES frames (default 10 000),
  its records read as they are printed;
* the Python batch: ``visionsuite.batch.run("measure_band", ...)`` over
  PY_FRAMES frames (default 2 000) on a Dask LocalCluster, in two runs of
  half the frames each on the same cluster.

Each frame is a PNG with one dark vertical band whose position, width and
levels change from frame to frame. A run passes when every frame has exactly
one record, in input order, none is an error record, each located its band
at the drawn width (to half a pixel), and the resident memory of the batch
process and of each worker at the end is within 5 % of its value after the
first 1 000 frames (for the Python batch: after the first run). The figures
are printed and written to <work>/soak-report.txt.

    /usr/bin/python3 tests/reliability/soak.py --build build --work build-soak
"""
import argparse
import gc
import json
import os
import subprocess
import sys
import time

import numpy as np
from PIL import Image

TOLERANCE = 0.05
ROI = (20, 10, 179, 139)  # inclusive, inside the 200 x 150 frames


def frame(index):
    """The frame's pixels and the band's drawn width."""
    width = 20 + index % 17
    left = 60 + (index * 7) % 50
    band, background = 30 + index % 40, 170 + index % 60
    img = np.full((150, 200), background, np.uint8)
    img[:, left:left + width] = band
    return img, width


def write_frames(folder, count):
    os.makedirs(folder, exist_ok=True)
    paths, widths = [], []
    for i in range(count):
        path = os.path.join(folder, f"frame{i:05d}.png")
        img, width = frame(i)
        if not os.path.exists(path):
            Image.fromarray(img).save(path)
        paths.append(path)
        widths.append(width)
    return paths, widths


def rss_kib(pid):
    """VmRSS of a process in KiB (None when it is gone)."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def children(pid):
    out = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[1]) == pid:
            out.append(int(entry))
    return sorted(out)


def check_growth(name, first, last, failures):
    """Each process's RSS at the end against its value after the first frames."""
    lines = []
    for key in sorted(first):
        a, b = first[key], last.get(key)
        if b is None:
            failures.append(f"{name}: {key} is gone at the end (it was replaced)")
            continue
        growth = (b - a) / a
        lines.append(f"  {key}: {a} KiB after the first frames, {b} KiB at the end ({growth:+.2%})")
        if abs(growth) > TOLERANCE:
            failures.append(f"{name}: {key} resident memory {a} -> {b} KiB ({growth:+.2%}, bound 5 %)")
    return lines


def check_records(name, records, paths, widths, path_of, failures):
    if len(records) != len(paths):
        failures.append(f"{name}: {len(records)} records for {len(paths)} frames")
    for i, (rec, path) in enumerate(zip(records, paths)):
        if path_of(rec) != path:
            failures.append(f"{name}: record {i} is for {path_of(rec)!r}, expected {path!r}")
            break
    errors = [r for r in records if "error" in r or r.get("ok") is False]
    if errors:
        failures.append(f"{name}: {len(errors)} error records, the first: {errors[0]}")
    return errors


def soak_visiontool(build, work, count, jobs, failures, report):
    paths, widths = write_frames(os.path.join(work, "frames"), count)
    tool = os.path.join(build, "bin", "visiontool")
    roi = ",".join(map(str, ROI))
    start = time.time()
    proc = subprocess.Popen([tool, "band", *[os.path.relpath(p, work) for p in paths], "--roi", roi, "--json",
                             "--jobs", str(jobs)], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    records, first, last = [], {}, {}

    def sample():
        procs = {"visiontool": proc.pid}
        procs.update({f"worker {pid}": pid for pid in children(proc.pid)})
        return {k: v for k, v in ((k, rss_kib(p)) for k, p in procs.items()) if v is not None}

    for line in proc.stdout:
        records.append(json.loads(line))
        if len(records) == min(1000, count):
            first = sample()
        # The end, sampled while the workers still run: the tool may be up to a
        # pipe's worth of records (about 70) ahead of this reader.
        if len(records) == max(count - 300, count * 9 // 10):
            last = sample()
    err = proc.stderr.read()
    code = proc.wait()
    seconds = time.time() - start
    if code != 0:
        failures.append(f"visiontool exited with {code}: {err.strip()[-500:]}")
    rel = [os.path.relpath(p, work) for p in paths]
    check_records("visiontool", records, rel, widths, lambda r: r.get("image"), failures)
    bad = [(i, r.get("width")) for i, r in enumerate(records)
           if not r.get("located") or abs(r.get("width", -1) - widths[i]) > 0.5]
    if bad:
        failures.append(f"visiontool: {len(bad)} frames without their band's width, the first: {bad[0]}")
    report.append(f"visiontool band --jobs {jobs}: {count} frames in {seconds:.1f} s "
                  f"({count / seconds:.0f} frames/s), {len(records)} records, exit {code}")
    report.extend(check_growth("visiontool", first, last, failures))


def _summary(record):
    """What the checks read of a batch record."""
    out = {k: record.get(k) for k in ("path", "ok", "error") if k in record}
    if record.get("result"):
        out["result"] = {"width": record["result"].get("width")}
    return out


def _settled_rss():
    """VmRSS of this process, settled: what it holds, not what it has freed.

    dask.utils.key_split keeps the names of the last 100 000 task keys it
    has split (an lru_cache), and the scheduler splits every new key: a few
    hundred bytes a task that stay until 100 000 tasks have run. The cache
    is emptied, garbage collected, and glibc's allocator returns the free
    pages it keeps (malloc_trim), so that the figure is the batch's own.
    """
    import ctypes

    import dask.utils

    dask.utils.key_split.cache_clear()
    gc.collect()
    ctypes.CDLL("libc.so.6").malloc_trim(0)
    return rss_kib(os.getpid())


def soak_python(build, work, count, workers, failures, report):
    sys.path.insert(0, os.path.join(build, "python"))
    import visionsuite.batch
    from distributed import Client, LocalCluster

    import dask

    paths, widths = write_frames(os.path.join(work, "frames"), count)
    half = count // 2
    start = time.time()
    # The scheduler of a LocalCluster lives in this process and keeps
    # histories that fill over minutes, not frames: its last 100 000 task
    # transitions and events (about 6 MB over 1 000 frames until the logs
    # are full), the last 100 computations, and the statistical profile of
    # its event loop, one more every second for 1 000 s. They are kept small
    # here (the profiler off) so that the figure shows the batch's own
    # memory.
    with dask.config.set({"distributed.scheduler.transition-log-length": 1000,
                          "distributed.scheduler.events-log-length": 1000,
                          "distributed.diagnostics.computations.max-history": 2,
                          "distributed.worker.profile.enabled": False}), LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=":0") as cluster, \
            Client(cluster) as client:
        # Both samples are taken while the records of one run are held (the
        # first run's are kept as their summary during the second), so the
        # batch process's figure compares like with like.
        batch = visionsuite.batch.run("measure_band", paths[:half], client=client, roi=ROI, progress=False)
        cached = dask.utils.key_split.cache_info().currsize
        first = {f"worker {k}": v for k, v in client.run(_settled_rss).items()}
        first["batch process"] = _settled_rss()
        records = [_summary(r) for r in batch]
        del batch
        batch = visionsuite.batch.run("measure_band", paths[half:], client=client, roi=ROI, progress=False)
        cached = max(cached, dask.utils.key_split.cache_info().currsize)
        last = {f"worker {k}": v for k, v in client.run(_settled_rss).items()}
        last["batch process"] = _settled_rss()
        records += [_summary(r) for r in batch]
    seconds = time.time() - start
    check_records("python batch", records, paths, widths, lambda r: r.get("path"), failures)
    bad = [(i, r) for i, r in enumerate(records)
           if not (r.get("ok") and r.get("result") and abs(r["result"]["width"] - widths[i]) <= 0.5)]
    if bad:
        failures.append(f"python batch: {len(bad)} frames without their band's width, the first: {bad[0]}")
    report.append(f"visionsuite.batch.run on a LocalCluster of {workers} workers: {count} frames in {seconds:.1f} s "
                  f"({count / seconds:.0f} frames/s), {len(records)} records; Dask's key-name cache held up to {cached} "
                  f"names before each sample; memory after {half} frames and at the end:")
    report.extend(check_growth("python batch", first, last, failures))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default="build")
    ap.add_argument("--work", default="build-soak")
    ap.add_argument("--frames", type=int, default=10000)
    ap.add_argument("--py-frames", type=int, default=2000)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--skip", choices=["visiontool", "python"], action="append", default=[])
    args = ap.parse_args()
    build, work = os.path.abspath(args.build), os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    failures, report = [], []
    if "visiontool" not in args.skip:
        soak_visiontool(build, work, args.frames, args.jobs, failures, report)
    if "python" not in args.skip:
        soak_python(build, work, args.py_frames, args.jobs, failures, report)
    report += [f"FAIL {f}" for f in failures] or ["all checks passed"]
    text = "\n".join(report) + "\n"
    sys.stdout.write(text)
    with open(os.path.join(work, "soak-report.txt"), "w") as f:
        f.write(text)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
