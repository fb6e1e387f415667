"""Batch runs: records in input order for good, unlocated, broken and
missing files; local spawned workers and a Dask LocalCluster give the
in-process results; a killed worker's file is retried once and nothing is
lost or duplicated; the command line; the shared reader equals visiontool's."""
import csv
import json
import os
import subprocess
import sys

import numpy as np
import pytest
from PIL import Image

import visionsuite as vs
from batch_helpers import DIE_ALWAYS, DIE_ONCE, ROI
from conftest import BIN_DIR, HERE, band_image

pytestmark = pytest.mark.skipif(not vs.have_image_reader, reason="this build has no image reader (vision_image_io)")


def _save(path, array):
    Image.fromarray(array).save(path)
    return str(path)


@pytest.fixture
def frames(tmp_path):
    """Natural order f1, f2, ..., f10, f11; every third frame holds no band;
    one broken file."""
    folder = tmp_path / "frames"
    folder.mkdir()
    for i in range(1, 12):
        img = band_image(100, 80, 30 + i, 50 + i) if i % 3 else np.full((80, 100), 40, np.uint8)
        _save(folder / f"f{i}.png", img)
    (folder / "f5b.png").write_bytes(b"\x89PNG\r\n\x1a\n broken")
    (folder / "notes.txt").write_text("not an image")
    return folder


def _check_records(records, folder):
    names = [os.path.basename(r["path"]) for r in records]
    assert names == ["f1.png", "f2.png", "f3.png", "f4.png", "f5.png", "f5b.png", "f6.png", "f7.png", "f8.png",
                     "f9.png", "f10.png", "f11.png"]
    by_name = dict(zip(names, records))
    assert not by_name["f5b.png"]["ok"] and "f5b.png" in by_name["f5b.png"]["error"]
    for i in range(1, 12):
        r = by_name[f"f{i}.png"]
        assert r["ok"]
        if i % 3 == 0:
            assert r["result"] is None  # not located
        else:
            assert r["result"]["width"] == pytest.approx(20.0, abs=0.01)
            assert r["result"]["center"]["start"][0] == pytest.approx(40 + i, abs=0.6)


def test_in_process_and_local_workers_give_the_same_records(frames, capsys):
    serial = vs.batch.run("measure_band", [frames], roi=ROI, progress=False)
    _check_records(serial, frames)
    assert capsys.readouterr().err == ""
    assert vs.batch.run("measure_band", [frames], roi=ROI, progress=True) == serial
    assert "12/12" in capsys.readouterr().err  # the progress bar
    assert vs.batch.run(vs.measure_band, [frames], workers=3, roi=ROI, progress=False) == serial
    missing = vs.batch.run("measure_band", [frames / "f1.png", frames / "nope.png"], roi=ROI)
    assert missing[0] == serial[0] and not missing[1]["ok"] and "nope.png" in missing[1]["error"]
    bad_param = vs.batch.run("measure_band", [frames / "f1.png"], roi=(0, 0, 500, 5))
    assert not bad_param[0]["ok"] and "roi" in bad_param[0]["error"]
    with pytest.raises(ValueError, match="func"):
        vs.batch.run("no_such_function", [frames])


def test_recursive_folders_in_natural_order(tmp_path):
    for sub in ("b10", "b2"):
        (tmp_path / sub).mkdir()
        _save(tmp_path / sub / "x.png", band_image())
    _save(tmp_path / "a.png", band_image())
    assert [os.path.relpath(p, tmp_path) for p in vs.batch.expand_paths([tmp_path], recursive=True)] == \
        ["a.png", os.path.join("b2", "x.png"), os.path.join("b10", "x.png")]
    assert vs.batch.expand_paths([tmp_path]) == [str(tmp_path / "a.png")]


def _killer_frames(folder, markers):
    paths = []
    for i, marker in enumerate(markers):
        img = band_image(100, 80, 30 + i, 50 + i)
        img[0, 0] = marker
        paths.append(_save(folder / f"k{i}.png", img))
    return paths


def test_a_killed_local_worker_loses_and_duplicates_nothing(tmp_path):
    markers = [40] * 3 + [DIE_ONCE] + [40] * 3 + [DIE_ALWAYS] + [40] * 3
    paths = _killer_frames(tmp_path, markers)
    records = vs.batch.run("batch_helpers:band_or_die", paths, workers=2, flag=str(tmp_path / "flag"))
    assert [r["path"] for r in records] == paths
    for i, r in enumerate(records):
        if markers[i] == DIE_ALWAYS:
            assert not r["ok"] and "died" in r["error"]
        else:
            assert r["ok"] and r["result"]["center"]["start"][0] == pytest.approx(40 + i, abs=0.05)


@pytest.fixture
def cluster(monkeypatch):
    distributed = pytest.importorskip("distributed")
    import dask

    monkeypatch.setenv("PYTHONPATH", HERE + os.pathsep + os.environ.get("PYTHONPATH", ""))
    with dask.config.set({"distributed.scheduler.allowed-failures": 0}):
        with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                      silence_logs=50) as lc, distributed.Client(lc) as client:
            yield client


def test_dask_local_cluster_gives_the_same_records_and_survives_a_killed_worker(frames, tmp_path, cluster):
    serial = vs.batch.run("measure_band", [frames], roi=ROI)
    assert vs.batch.run("measure_band", [frames], client=cluster, roi=ROI) == serial
    out = tmp_path / "dask.jsonl"
    subprocess.run([sys.executable, "-m", "visionsuite.batch", "measure_band", str(frames), "--roi", "10,10,89,69",
                    "--scheduler", cluster.scheduler.address, "--no-progress", "--jsonl", str(out)],
                   capture_output=True, text=True, timeout=120)
    assert [json.loads(line) for line in open(out)] == serial
    markers = [40] * 4 + [DIE_ONCE] + [40] * 4
    paths = _killer_frames(tmp_path, markers)
    records = vs.batch.run("batch_helpers:band_or_die", paths, client=cluster, flag=str(tmp_path / "flag"))
    assert os.path.exists(tmp_path / "flag")  # a worker did die
    assert [r["path"] for r in records] == paths
    assert all(r["ok"] for r in records)
    assert [round(r["result"]["center"]["start"][0]) for r in records] == [40 + i for i in range(len(paths))]


def test_command_line_writes_jsonl_and_csv(frames, tmp_path):
    env = dict(os.environ)
    cmd = [sys.executable, "-m", "visionsuite.batch", "measure_band", str(frames), "--roi", "10,10,89,69",
           "--edges", "whole", "--workers", "2", "--no-progress"]
    out = subprocess.run(cmd + ["--jsonl", str(tmp_path / "r.jsonl")], env=env, capture_output=True, text=True)
    assert out.returncode == 1, out.stderr  # the broken file
    records = [json.loads(line) for line in open(tmp_path / "r.jsonl")]
    _check_records(records, frames)
    assert records[0]["result"]["edges"] == "whole"
    assert records == vs.batch.run("measure_band", [frames], roi=ROI, edges="whole")
    subprocess.run(cmd + ["--csv", str(tmp_path / "r.csv")], env=env, check=False, capture_output=True)
    rows = list(csv.DictReader(open(tmp_path / "r.csv")))
    assert len(rows) == 12 and float(rows[0]["result.width"]) == pytest.approx(20.0, abs=0.01)
    assert rows[0]["result.center.start.0"] and rows[5]["ok"] == "False"
    bad = subprocess.run(cmd[:5] + ["--roi"], env=env, capture_output=True, text=True)
    assert bad.returncode == 2 and "--name value" in bad.stderr


def test_read_image_equals_visiontool_on_the_same_files(tmp_path):
    rng = np.random.default_rng(5)
    rgb = rng.integers(0, 256, size=(9, 13, 3), dtype=np.uint8)
    files = {
        "rgb.png": Image.fromarray(rgb),
        "rgba.png": Image.fromarray(np.dstack([rgb, rng.integers(0, 256, size=(9, 13), dtype=np.uint8)])),
        "palette.png": Image.fromarray(rgb).convert("P", palette=Image.ADAPTIVE, colors=16),
        "gray16.png": Image.fromarray(rng.integers(0, 65536, size=(9, 13), dtype=np.uint16)),
        "gray.pgm": Image.fromarray(rgb[:, :, 1]),
    }
    visiontool = os.path.join(BIN_DIR, "visiontool")
    compared = []
    for name, picture in files.items():
        path = str(tmp_path / name)
        picture.save(path)
        ours = vs.read_image(path)
        assert ours.shape == (9, 13) and ours.dtype == np.uint8
        out = str(tmp_path / (name + ".out.pgm"))
        # A zoom by 1 x 1 writes the image as read.
        done = subprocess.run([visiontool, "filter", "--op", "zoom", "--factor", "1x1", path, out],
                              capture_output=True, text=True)
        assert done.returncode == 0, done.stderr
        assert np.array_equal(ours, np.asarray(Image.open(out))), name
        compared.append(name)
    assert compared == list(files)

    def gray(colour):
        c = colour.astype(int)
        return (299 * c[..., 0] + 587 * c[..., 1] + 114 * c[..., 2] + 500) // 1000

    assert np.array_equal(vs.read_image(tmp_path / "rgb.png"), gray(rgb))
    assert np.array_equal(vs.read_image(tmp_path / "rgba.png"), gray(rgb))  # alpha dropped, not composited
    assert np.array_equal(vs.read_image(tmp_path / "palette.png"),
                          gray(np.asarray(files["palette.png"].convert("RGB"))))
    sixteen = np.asarray(files["gray16.png"]).astype(int)
    assert np.array_equal(vs.read_image(tmp_path / "gray16.png"), sixteen >> 8)
    assert np.array_equal(vs.read_image(tmp_path / "gray16.png", bits=12), np.minimum(sixteen >> 4, 255))
    pages = [rgb[:, :, 0], rgb[:, :, 2]]
    Image.fromarray(pages[0]).save(tmp_path / "pages.tif", save_all=True, append_images=[Image.fromarray(pages[1])])
    assert np.array_equal(vs.read_image(tmp_path / "pages.tif", page=1), pages[1])
    with pytest.raises(ValueError, match="page"):
        vs.read_image(tmp_path / "pages.tif", page=2)
    with pytest.raises(ValueError):
        vs.read_image(tmp_path / "missing.png")
    with pytest.raises(TypeError, match="bits"):
        vs.read_image(tmp_path / "rgb.png", bits=8.0)
