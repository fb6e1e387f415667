"""The exact layer: every export is there under its export name, and its
results equal those of the C call made as a host makes it (ctypes on the
built lib<Name>.so), bit for bit."""
import ctypes
import glob
import os

import numpy as np
import pytest

import visionsuite
from conftest import ROOT, Point, Rect, band_image, disc_image, u8p

c_int, c_double = ctypes.c_int, ctypes.c_double
SUBMODULES = {"marker": "vesmar", "imageproc": "ranoke", "fitting": "fendral", "morphology": "duvlin",
              "threshold": "lumbro"}


def test_every_export_is_bound_under_its_name():
    for folder, module in SUBMODULES.items():
        names = set()
        for path in glob.glob(os.path.join(ROOT, folder, "exports*.txt")):
            for line in open(path):
                line = line.strip()
                if line and not line.startswith("#"):
                    names.add(line.split("(")[0])
        missing = sorted(n for n in names if not callable(getattr(getattr(visionsuite, module), n, None)))
        assert names and not missing, f"{module}: {missing}"


@pytest.fixture
def gray():
    return np.random.default_rng(7).integers(0, 256, size=(37, 53), dtype=np.uint8)


def test_ranoke_rect_operators_equal_the_c_calls(host, gray):
    rnk = host["Ranoke"]
    rect = (3, 2, 47, 31)
    ours = visionsuite.ranoke.RNK_Sobel(gray, rect, 53, 40)
    theirs = np.zeros_like(gray)
    rnk.RNK_Sobel(u8p(gray), u8p(theirs), Rect(*rect), c_int(53), c_int(40))
    assert np.array_equal(ours, theirs)

    for direction in range(4):
        n, pts = visionsuite.ranoke.RNK_GetGradientEdgePoints(gray, rect, 53, 60, direction)
        buf = (Point * 64)()
        m = rnk.RNK_GetGradientEdgePoints(u8p(gray), Rect(*rect), c_int(53), buf, c_int(60), c_int(direction))
        assert n == m and pts.tolist() == [[p.x, p.y] for p in buf[:m]]


@pytest.mark.parametrize("name, extra", [("RNK_Smoothing5x5", ()), ("RNK_SmoothingII", ()),
                                         ("RNK_Sharpen3", ()), ("RNK_HistogramEqualize", ()),
                                         ("RNK_Rotate", (c_double(33.5),))])
def test_ranoke_whole_image_filters_equal_the_c_calls(host, gray, name, extra):
    h, w = gray.shape
    ours = getattr(visionsuite.ranoke, name)(gray, w, h, *[e.value for e in extra])
    theirs = np.zeros_like(gray)
    getattr(host["Ranoke"], name)(u8p(gray), u8p(theirs), c_int(w), c_int(h), *extra)
    assert np.array_equal(ours, theirs)


def test_ranoke_chain_code_and_in_place_thinning(host):
    img = np.zeros((8, 8), np.uint8)
    img[2:5, 2:5] = 255
    for max_count in (3, 20):
        codes, points, count = visionsuite.ranoke.RNK_ChainCode(img, 8, 8, (0, 0, 5, 7), max_count)
        c_codes, c_points, c_count = (c_int * (max_count + 1))(), (Point * (max_count + 1))(), c_int()
        host["Ranoke"].RNK_ChainCode(u8p(img), c_int(8), c_int(8), Rect(0, 0, 5, 7), c_codes, c_points,
                                     ctypes.byref(c_count), c_int(max_count))
        assert count == c_count.value and codes.tolist() == list(c_codes)
        assert points.tolist() == [[p.x, p.y] for p in c_points]
    assert codes[:count].tolist() == [6, 6, 0, 0, 2, 2, 4, 4]
    # The largest maxCount allocates only what a trace of this image can store.
    codes, points, count = visionsuite.ranoke.RNK_ChainCode(img, 8, 8, (0, 0, 5, 7), 2**31 - 1)
    assert count == 8 and len(codes) == len(points) == 8 * 8 * 8 + 1

    bar = np.zeros((6, 10), np.uint8)
    bar[2:4, 1:9] = 255
    src = bar.copy()
    dst = visionsuite.ranoke.RNK_ThinningWithDeutschAlgorithm(src, 10, 6, 0)
    theirs_src, theirs_dst = bar.copy(), np.zeros_like(bar)
    host["Ranoke"].RNK_ThinningWithDeutschAlgorithm(u8p(theirs_src), u8p(theirs_dst), c_int(10), c_int(6), c_int(0))
    assert np.array_equal(dst, theirs_dst) and np.array_equal(src, theirs_src)  # src changed in place
    assert np.argwhere(dst == 255).tolist() == [[3, c] for c in range(2, 8)]


def test_lumbro_binarize_and_parameters_equal_the_c_calls(host, gray):
    lum = host["Lumbro"]
    h, w = gray.shape
    for method in (0, 1, 4):
        result, ours = visionsuite.lumbro.GlobalBinarize(gray, w, h, method)
        _, ours_t = visionsuite.lumbro.GetThreshParam(0)
        theirs = np.zeros_like(gray)
        assert lum.GlobalBinarize(u8p(gray), u8p(theirs), w, h, method) == result == 1
        t = ctypes.c_int32()
        lum.GetThreshParam(0, ctypes.byref(t), None)
        assert np.array_equal(ours, theirs) and ours_t == t.value
    result, ours = visionsuite.lumbro.ROIBinarize(gray, w, h, 5, 6, 20, 30, 1)
    theirs = np.zeros_like(gray)
    lum.ROIBinarize(u8p(gray), u8p(theirs), w, h, 5, 6, 20, 30, 1)
    assert np.array_equal(ours, theirs)
    assert visionsuite.lumbro.SetThreshParam(5, 0.25) == 1 and visionsuite.lumbro.GetThreshParam(5) == (1, 0.25)
    visionsuite.lumbro.SetThreshParam(5, 0.0)
    assert visionsuite.lumbro.GetThreshParam(2) == (1, w, h)


def test_fendral_fits_equal_the_c_calls(host):
    fdv = host["Fendral"]
    disc = disc_image(radius=20)
    ours = visionsuite.fendral.FDV_CircleFittingByLS((0, 0, 100, 100), disc, 101, 0)
    cx, cy, r = c_double(), c_double(), c_double()
    res = fdv.FDV_CircleFittingByLS(Rect(0, 0, 100, 100), u8p(disc), c_int(101), ctypes.byref(cx), ctypes.byref(cy),
                                    ctypes.byref(r), c_int(0))
    assert ours == (res, cx.value, cy.value, r.value)
    data = visionsuite.fendral.FDV_CircleDataGet()
    assert (data.centerX, data.radius, data.pixelX) == (cx.value, r.value, 50)

    ring = disc_image(radius=30) & ~disc_image(radius=20)
    n, records = visionsuite.fendral.FDV_ComputeInnerRadius((0, 0, 100, 100), 50.0, 50.0, ring, 101)
    out = (ctypes.c_char * (24 * 404))()
    fdv.FDV_ComputeInnerRadius.argtypes = [Rect, c_double, c_double, ctypes.c_void_p, c_int, ctypes.c_void_p]
    m = fdv.FDV_ComputeInnerRadius(Rect(0, 0, 100, 100), 50.0, 50.0, u8p(ring), 101, out)
    assert n == m == 404 and records.tobytes() == bytes(out)[:24 * m]
    assert np.all(np.diff(records["length"]) >= 0) and abs(records["length"].mean() - 20.5) < 1.0

    values = np.array([3.0, 1.0, 2.0])
    visionsuite.fendral.FDV_DataSort(values, 3, 0)
    assert values.tolist() == [3.0, 2.0, 1.0]
    m2 = np.array([[0.0, 1.0], [1.0, 0.0]])
    visionsuite.fendral.FDV_MatrixInverse(2, 2, m2)
    assert m2.tolist() == [[0.0, 1.0], [1.0, 0.0]]


def test_duvlin_operations_equal_the_c_calls(host):
    duv = host["Duvlin"]
    img = np.zeros((9, 9), np.uint8)
    img[2:7, 2:7] = 255
    param = visionsuite.duvlin.MORPH_PARAM(9, 9, 3, 3, 0, 255, 0, 0, 1, 0, 0, 8, 8)
    assert visionsuite.duvlin.DuvlinSet(param) == 1
    for op, count in (("DuvlinGetGradientImage", 1), ("DuvlinDilate", None)):
        if count is None:
            result, ours = visionsuite.duvlin.DuvlinDilate(img)
            theirs = np.zeros_like(img)
            assert duv.DuvlinDilate(u8p(img), u8p(theirs)) == result == 1
        else:
            result, ours = visionsuite.duvlin.DuvlinGetGradientImage(1, img)
            theirs = np.zeros_like(img)
            assert duv.DuvlinGetGradientImage(1, u8p(img), u8p(theirs)) == result == 1
            assert int((ours == 255).sum()) == 16  # the square's border
        assert np.array_equal(ours, theirs)
    assert visionsuite.duvlin.DuvlinGetParam(0) == (1, 9, 9)
    assert visionsuite.duvlin.DuvlinGetParam(7) == (1, (0, 0, 8, 8))
    result, element = visionsuite.duvlin.DuvlinGetParam(8, 3, 3)
    assert result == 1 and element.tolist() == [[1] * 3] * 3
    # A disc of 5 x 5 has 21 members; reading with the wrong size copies nothing.
    visionsuite.duvlin.DuvlinSetParam(3, 1)
    visionsuite.duvlin.DuvlinSetParam(8, 5, 5)
    assert int(visionsuite.duvlin.DuvlinGetParam(8, 5, 5)[1].sum()) == 21
    assert int(visionsuite.duvlin.DuvlinGetParam(8, 4, 5)[1].sum()) == 0
    # id 0 with a null b stores the width and reports -1, as in C.
    assert visionsuite.duvlin.DuvlinSetParam(0, 11) == -1 and visionsuite.duvlin.DuvlinGetParam(0) == (1, 11, 9)


def test_vesmar_run_equals_the_c_calls(host):
    ves = host["Vesmar"]
    img = band_image()
    result, h = visionsuite.vesmar.VesmarAlloc(2, 100, 80)
    ch = c_int()
    assert result == 1 and ves.VesmarAlloc(ctypes.byref(ch), 2, 100, 80) == 1 and ch.value == h + 1
    for handle, setp in ((h, visionsuite.vesmar.VesmarSetParam), (ch.value, None)):
        for pid, a, b in ((4, 10, 10), (5, 89, 69), (7, 2, None), (1, 4, None), (2, 1, None)):
            if setp:
                setp(handle, pid, a, b)
            else:
                ves.VesmarSetParam(handle, pid, ctypes.byref(c_int(a)), ctypes.byref(c_int(b or 0)))
    assert visionsuite.vesmar.VesmarFindMarker(h, img) == 1
    assert ves.VesmarFindMarker(ch.value, u8p(img)) == 1
    assert visionsuite.vesmar.VesmarGetParam(h, 5) == (89, 69)
    for inquiry in (0, 1, 2, 3, 4, 5, 6):
        ours = visionsuite.vesmar.VesmarInquire(h, inquiry)
        o1, o2 = (c_double * 128)(), (c_double * 4)()
        assert ves.VesmarInquire(ch.value, inquiry, o1, o2) == ours[0] == 1
        flat = np.concatenate([np.atleast_1d(np.asarray(v, float)) for v in ours[1:]])
        expected = list(o1[:len(np.atleast_1d(ours[1]))]) + (list(o2[:len(ours[2])]) if len(ours) > 2 else [])
        assert flat.tolist() == expected
    assert visionsuite.vesmar.VesmarInquire(h, 0)[1] == pytest.approx(20.0, abs=1e-6)
    assert visionsuite.vesmar.VesmarFree(h) == 1 and ves.VesmarFree(ch.value) == 1
    assert visionsuite.vesmar.VesmarFree(h) == 0 and visionsuite.vesmar.VesmarFindMarker(h, img) == -1
