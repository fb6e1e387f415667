"""Figures of the Python package (docs/PERFORMANCE.md, section Python),
measured outside the tests.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/bench_visionsuite.py overhead
    PYTHONPATH=build/python /usr/bin/python3 python/bench/bench_visionsuite.py threads
    PYTHONPATH=build/python /usr/bin/python3 python/bench/bench_visionsuite.py batch [FRAMES]

overhead: mean microseconds per call of the C++ call (cxx_call_time.cpp,
compiled here against build/lib), the exact layer and the Python layer, on a
small (64 x 48) and a 5-Mpx (2592 x 1944) band image. threads [NAME]: a
Ranoke filter (RNK_Smoothing5x5 or NAME: a filter of src, width, height, or
RNK_Rotate by 17 degrees, RNK_Sharpen4 by 1.5) on 8
distinct 5-Mpx images from 1 and 8 threads.
batch: measure_band over FRAMES (200) generated 5-Mpx PNG frames with 1, 2,
4 and 8 local workers and LocalCluster workers.
"""
import os
import subprocess
import sys
import tempfile
import threading
import time

import numpy as np

import visionsuite as vs

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BUILD = os.environ.get("VISION_BUILD_DIR", os.path.join(ROOT, "build"))
SIZES = {"small": (64, 48), "5 Mpx": (2592, 1944)}


def band(w, h):
    img = np.full((h, w), 40, np.uint8)
    img[:, w * 2 // 5:w * 3 // 5] = 200
    return img


def per_call(fn, repeats):
    fn()
    t0 = time.perf_counter()
    for _ in range(repeats):
        fn()
    return (time.perf_counter() - t0) / repeats * 1e6


def overhead():
    exe = os.path.join(tempfile.mkdtemp(), "cxx_call_time")
    subprocess.run(["g++", "-O2", "-std=c++17", os.path.join(HERE, "cxx_call_time.cpp"), "-I",
                    os.path.join(ROOT, "include"), "-L", os.path.join(BUILD, "lib"), "-lRanoke", "-lLumbro",
                    "-lVesmar", "-Wl,-rpath," + os.path.join(BUILD, "lib"), "-o", exe], check=True)
    print("| call | image | C++ us | exact layer us | Python layer us |")
    print("|---|---|---|---|---|")
    for label, (w, h) in SIZES.items():
        repeats = 2000 if label == "small" else 20
        cxx = dict(line.split() for line in subprocess.run([exe, str(w), str(h), str(repeats)], check=True,
                                                           capture_output=True, text=True).stdout.splitlines())
        img = band(w, h)
        roi = (w // 10, h // 10, w - 1 - w // 10, h - 1 - h // 10)

        def exact_band():
            m = vs.vesmar
            _, handle = m.VesmarAlloc(2, w, h)
            m.VesmarSetParam(handle, 4, roi[0], roi[1])
            m.VesmarSetParam(handle, 5, roi[2], roi[3])
            m.VesmarSetParam(handle, 9, 0)
            m.VesmarSetParam(handle, 7, 2)
            m.VesmarSetParam(handle, 2, 0)
            m.VesmarSetParam(handle, 1, 4)
            m.VesmarFindMarker(handle, img)
            for i in range(7):
                m.VesmarInquire(handle, i)
            m.VesmarFree(handle)

        rows = [
            ("sobel", lambda: vs.ranoke.RNK_Sobel(img, (0, 0, w, h), w, 40), lambda: vs.sobel(img, threshold=40)),
            ("threshold", lambda: vs.lumbro.GlobalBinarize(img, w, h, 1), lambda: vs.threshold(img, "otsu")),
            ("measure_band", exact_band, lambda: vs.measure_band(img, roi)),
        ]
        for name, exact, layer in rows:
            e, p = per_call(exact, repeats), per_call(layer, repeats)
            c = float(cxx[name])
            print(f"| {name} | {label} | {c:.1f} | {e:.1f} (+{e - c:.1f}) | {p:.1f} (+{p - c:.1f}) |")


def threads(name="RNK_Smoothing5x5"):
    w, h = SIZES["5 Mpx"]
    fn = getattr(vs.ranoke, name)
    extra = (17.0,) if name == "RNK_Rotate" else (1.5,) if name == "RNK_Sharpen4" else ()
    rng = np.random.default_rng(0)
    images = [rng.integers(0, 256, size=(h, w), dtype=np.uint8) for _ in range(8)]
    # Enough rounds that starting the threads is a small part of the time.
    rounds = 30 if name == "RNK_Smoothing5x5" else 10

    def work(img):
        for _ in range(rounds):
            fn(img, w, h, *extra)

    t0 = time.perf_counter()
    for img in images:
        work(img)
    one = time.perf_counter() - t0
    ts = [threading.Thread(target=work, args=(img,)) for img in images]
    t0, c0 = time.perf_counter(), os.times()
    for t in ts:
        t.start()
    for t in ts:
        t.join()
    eight, c1 = time.perf_counter() - t0, os.times()
    busy = (c1.user + c1.system - c0.user - c0.system) / eight
    n = len(images) * rounds
    print(f"{name}, 5 Mpx, {n} calls: 1 thread {n / one:.1f} calls/s, 8 threads {n / eight:.1f} calls/s, "
          f"scaling {one / eight:.2f}x; the 8 threads kept {busy:.1f} cores busy")


def batch(frames=200):
    from PIL import Image
    from distributed import Client, LocalCluster

    w, h = SIZES["5 Mpx"]
    folder = tempfile.mkdtemp(prefix="vs-frames-")
    base = band(w, h)
    for i in range(frames):
        img = base.copy()
        img[:, w * 2 // 5 - 1 - i % 7] = 120  # a slightly different frame each time
        Image.fromarray(img).save(os.path.join(folder, f"frame{i}.png"), compress_level=1)
    roi = (w // 10, h // 10, w - 1 - w // 10, h - 1 - h // 10)
    print(f"| workers | local processes, images/s | LocalCluster, images/s |")
    print("|---|---|---|")
    base_rate = {}
    for n in (1, 2, 4, 8):
        t0 = time.perf_counter()
        records = vs.batch.run("measure_band", [folder], workers=n, roi=roi, progress=False)
        local = frames / (time.perf_counter() - t0)
        assert all(r["ok"] for r in records)
        with LocalCluster(n_workers=n, threads_per_worker=1, processes=True, dashboard_address=None,
                          silence_logs=50) as lc, Client(lc) as client:
            client.wait_for_workers(n)
            t0 = time.perf_counter()
            records = vs.batch.run("measure_band", [folder], client=client, roi=roi, progress=False)
            dask = frames / (time.perf_counter() - t0)
        assert all(r["ok"] for r in records)
        base_rate.setdefault("local", local)
        base_rate.setdefault("dask", dask)
        print(f"| {n} | {local:.1f} ({local / base_rate['local']:.2f}x) | {dask:.1f} ({dask / base_rate['dask']:.2f}x) |")


if __name__ == "__main__":
    what = sys.argv[1] if len(sys.argv) > 1 else "overhead"
    print(f"# {what}: {os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f} at start")
    if what == "batch":
        batch(int(sys.argv[2]) if len(sys.argv) > 2 else 200)
    else:
        globals()[what](*sys.argv[2:])
    print(f"# load average {os.getloadavg()[0]:.1f} at the end")
