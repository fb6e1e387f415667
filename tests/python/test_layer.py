"""The Python layer: option names map to the right codes, inclusive regions
are converted where an export takes exclusive bounds, and the results match
the exact calls they are made of."""
import json

import numpy as np
import pytest

import visionsuite as vs
from visionsuite import fendral, lumbro, ranoke
from conftest import band_image, disc_image


@pytest.mark.parametrize("horizontal, angle", [(False, 90.0), (True, 0.0)])
@pytest.mark.parametrize("sampling", ["direct", "bilinear", "inverse-distance", "cubic"])
def test_measure_band_in_both_orientations(horizontal, angle, sampling):
    img = band_image(100, 100, 40, 60, horizontal=horizontal)
    band = vs.measure_band(img, (10, 10, 89, 89), orientation="horizontal" if horizontal else "vertical",
                           sampling=sampling)
    # Each sampling has its own pixel convention: within a pixel of the band.
    assert band.width == pytest.approx(20.0, abs=1.0)
    assert band.edges == "subpixel"
    for line in (band.first, band.center, band.second):
        assert line.angle == pytest.approx(angle, abs=1e-6)
    across = 1 if horizontal else 0
    assert band.first.start[across] < band.center.start[across] < band.second.start[across]
    assert band.center.start[across] == pytest.approx(50.0, abs=0.6)
    assert band.profile.rising_step >= 0 and band.profile.falling_step > band.profile.rising_step
    assert len(band.profile.values) > 0
    d = band.as_dict()
    assert json.loads(json.dumps(d))["first"]["angle"] == pytest.approx(angle, abs=1e-6)
    assert repr(band).startswith(f"Band(width={band.width:.3f}, edges='subpixel'")


def test_measure_band_edges_option_and_the_unlocated_band():
    img = band_image()
    whole = vs.measure_band(img, (10, 10, 89, 69), edges="whole")
    sub = vs.measure_band(img, (10, 10, 89, 69), edges="subpixel")
    assert whole.edges == "whole" and whole.profile.rising_position == float(int(whole.profile.rising_position))
    assert sub.profile.rising_position != whole.profile.rising_position
    assert vs.measure_band(np.full((80, 100), 40, np.uint8), (10, 10, 89, 69)) is None


def test_line_angle_covers_every_direction():
    from visionsuite.results import direction_angle

    assert direction_angle((0, 0), (1, 0)) == 0.0
    assert direction_angle((0, 0), (0, 1)) == 90.0  # y down
    assert direction_angle((0, 0), (-1, 0)) == 180.0
    assert direction_angle((0, 0), (0, -1)) == -90.0
    assert direction_angle((0, 0), (-1, -1e-300)) == 180.0 or direction_angle((0, 0), (-1, -1e-300)) > 179.0


def test_threshold_methods_and_inclusive_roi():
    rng = np.random.default_rng(1)
    img = rng.integers(0, 256, size=(20, 30), dtype=np.uint8)
    for name, code in (("min-error", 0), ("otsu", 1), ("intermeans", 4)):
        t = vs.threshold(img, name)
        _, expected = lumbro.GlobalBinarize(img, 30, 20, code)
        assert np.array_equal(t.image, expected) and t.value == lumbro.GetThreshParam(0)[1]
    t = vs.threshold(img, "fixed", value=128, roi=(2, 3, 9, 7))
    inside = np.zeros_like(img, bool)
    inside[3:8, 2:10] = True  # right column 9 and bottom row 7 included
    assert np.array_equal(t.image, np.where(inside & (img >= 128), 255, 0))
    inv = vs.threshold(img, "fixed", value=128, invert=True)
    assert np.array_equal(inv.image, np.where(img <= 128, 255, 0))
    q = vs.threshold(np.array([[135, 127]], np.uint8), "quantized", value=128, shift=4)
    assert q.image.tolist() == [[255, 0]]
    # Settings from one call never leak into the next.
    assert np.array_equal(vs.threshold(img, "fixed", value=128).image, np.where(img >= 128, 255, 0))


def test_edge_images_and_thinning_convert_the_roi():
    img = np.zeros((12, 12), np.uint8)
    img[:, 6:] = 200
    full = vs.sobel(img, threshold=100)
    assert np.array_equal(full, ranoke.RNK_Sobel(img, (0, 0, 12, 12), 12, 100))
    assert full[1:11, 5:7].all() and full[0].sum() == 0
    part = vs.sobel(img, threshold=100, roi=(2, 2, 9, 9))
    assert np.array_equal(part, ranoke.RNK_Sobel(img, (2, 2, 10, 10), 12, 100))
    assert part[3:9, 5:7].all() and part[9].sum() == 0 and part[2].sum() == 0

    bar = np.zeros((8, 12), np.uint8)
    bar[2:5, 1:11] = 255
    thinned = vs.thin(bar)
    assert bar.sum() == 30 * 255  # the caller's image is left alone
    assert 0 < (thinned == 255).sum() < 30
    only_left = vs.thin(bar, roi=(1, 1, 5, 6))
    assert np.array_equal(only_left[:, 6:], bar[:, 6:])  # columns right of the roi untouched
    assert not np.array_equal(only_left[:, :6], bar[:, :6])
    assert np.array_equal(vs.thin(bar, once=True), vs.thin(bar, once=True, roi=(1, 1, 10, 6)))


def test_filters_match_the_exports_they_name():
    rng = np.random.default_rng(2)
    img = rng.integers(0, 256, size=(16, 18), dtype=np.uint8)
    cases = [
        (vs.smooth(img, method="binomial"), ranoke.RNK_SmoothingII(img, 18, 16)),
        (vs.smooth(img, method="weighted"), ranoke.RNK_Smoothing5x5(img, 18, 16)),
        (vs.median(img), ranoke.RNK_MedianFilter(img, 18, 16)),
        (vs.sharpen(img, kernel="diagonal"), ranoke.RNK_Sharpen3(img, 18, 16)),
        (vs.sharpen(img, kernel="unsharp", amount=1.5), ranoke.RNK_Sharpen4(img, 18, 16, 1.5)),
        (vs.equalize(img), ranoke.RNK_HistogramEqualize(img, 18, 16)),
        (vs.rotate(img, 30), ranoke.RNK_Rotate(img, 18, 16, 30.0)),
        (vs.zoom(img, factor=(3, 2)), ranoke.RNK_ZoomImageBilinear(img, 18, 16, 3, 2)),
        (vs.zoom(img, step=(3, 2)), ranoke.RNK_ZoomOutImage(img, 18, 16, 3, 2)),
    ]
    for ours, exact in cases:
        assert np.array_equal(ours, exact)
    box = vs.smooth(img, radius=2)
    assert np.array_equal(box[2:-2, 2:-2], ranoke.RNK_Smoothing(img, 18, 16, 2)[2:-2, 2:-2])
    assert np.array_equal(box[:2], img[:2])  # the frame keeps the input
    assert vs.zoom(img, step=3).shape == (6, 6)


def test_edge_points_in_a_region_and_along_a_segment():
    img = np.zeros((10, 20), np.uint8)
    img[:, 10:] = 200
    assert vs.edge_points(img, direction="right", threshold=50).tolist() == [[10, y] for y in range(10)]
    assert vs.edge_points(img, direction="left", threshold=50).tolist() == [[10, y] for y in range(10)]
    assert vs.edge_points(img, direction="right", threshold=100, method="sobel").tolist() == \
        [[10, y] for y in range(2, 8)]
    assert vs.edge_points(img, direction="right", threshold=200, method="level", roi=(0, 3, 19, 4)).tolist() == \
        [[10, 3], [10, 4]]
    sub = vs.edge_points(img, direction="right", threshold=50, method="centroid-subpixel",
                         segment=((4, 4), (4, 7)), search_length=10)
    assert sub.dtype == np.float64 and sub.tolist() == [[9.5, y] for y in (4.0, 5.0, 6.0)]


def test_chain_code_of_a_square():
    img = np.zeros((8, 8), np.uint8)
    img[2:5, 2:5] = 255
    c = vs.chain_code(img)
    assert c.codes.tolist() == [6, 6, 0, 0, 2, 2, 4, 4]
    assert c.points[0].tolist() == [2, 3] and c.points[-1].tolist() == [2, 2]
    assert (c.perimeter, c.area) == (8.0, 4.0)
    assert c.compactness == pytest.approx(64 / (16 * np.pi))
    assert vs.chain_code(np.zeros((8, 8), np.uint8)).codes.size == 0


@pytest.mark.parametrize("method", ["robust", "least-squares"])
def test_fit_circle_on_a_disc(method):
    c = vs.fit_circle(disc_image(radius=30), method=method)
    assert c.center == pytest.approx((50.0, 50.0), abs=0.5)
    assert c.radius == pytest.approx(30.0, abs=1.0)
    assert 0 <= c.rms <= c.max_residual < 2.0 and c.n_points > 100
    data = fendral.FDV_CircleDataGet()
    assert (data.centerX, data.centerY) == c.center
    assert set(c.as_dict()) == {"center", "radius", "rms", "max_residual", "n_points"}


def test_fit_circle_rect_and_failures():
    img = np.zeros((60, 120), np.uint8)
    img[:, :60] = disc_image(60, 30, 30, 15)
    img[:, 60:] = disc_image(60, 30, 30, 10)
    right = vs.fit_circle(img, rect=(60, 0, 119, 59), method="least-squares")
    assert right.center == pytest.approx((90.0, 30.0), abs=0.5) and right.radius == pytest.approx(10.0, abs=1.0)
    assert vs.fit_circle(np.zeros((40, 40), np.uint8)) is None
    assert vs.fit_circle(np.zeros((40, 40), np.uint8), method="least-squares") is None


def test_fit_circle_points_and_lines():
    angles = np.linspace(0, 2 * np.pi, 40, endpoint=False)
    pts = np.column_stack([np.round(100 + 25 * np.cos(angles)), np.round(80 + 25 * np.sin(angles))]).astype(int)
    for method in ("least-squares", "robust"):
        c = vs.fit_circle_points(pts, method=method)
        assert c.center == pytest.approx((100, 80), abs=0.3) and c.radius == pytest.approx(25, abs=0.5)
        assert c.n_points == 40
    assert vs.fit_circle_points(pts[:9], method="robust") is None  # the robust fit needs 10 points

    ints = [(x, 2 * x + 3) for x in range(8)]
    for method in ("least-squares", "median"):
        line = vs.fit_line(ints, method=method)
        assert (line.slope, line.intercept) == pytest.approx((2.0, 3.0))
        assert line.start == pytest.approx((0.0, 3.0)) and line.end == pytest.approx((7.0, 17.0))
    reals = vs.fit_line([(x + 0.5, -0.5 * x) for x in range(6)])
    assert reals.slope == pytest.approx(-0.5) and reals.angle == pytest.approx(np.degrees(np.arctan2(-0.5, 1)))
    assert vs.fit_line(ints[:4]) is None and vs.fit_line(ints[:3], method="median") is None
    assert vs.fit_line([(5, y) for y in range(6)]) is None  # vertical: not finite


def test_morphology_matches_the_exact_sequence():
    from visionsuite import duvlin

    img = np.zeros((12, 12), np.uint8)
    img[3:9, 3:9] = 255
    img[1, 10] = 255
    for fn, exact in ((vs.dilate, lambda: duvlin.DuvlinDilate(img)), (vs.erode, lambda: duvlin.DuvlinErode(img)),
                      (vs.opening, lambda: duvlin.DuvlinOpenOpt(img, 1)),
                      (vs.closing, lambda: duvlin.DuvlinCloseOpt(img, 1)),
                      (vs.tophat, lambda: duvlin.DuvlinGetTopHatImage(img)),
                      (vs.gradient, lambda: duvlin.DuvlinGetGradientImage(2, img))):
        ours = fn(img, element="disc", size=5)
        duvlin.DuvlinSet(duvlin.MORPH_PARAM(12, 12, 5, 5, 1, 255, 0, 0, 1, 0, 0, 11, 11))
        assert np.array_equal(ours, exact()[1]), fn.__name__
    assert (vs.tophat(img, size=3) == 255).sum() == 1  # the isolated pixel
    outer = vs.gradient(img, size=3, kind="outer")
    assert (outer == 255).sum() == 8 * 4 - 4 + 0 or (outer[2:10, 2:10] == 255).sum() == 28
    gray = np.full((9, 9), 100, np.uint8)
    assert int(vs.dilate(gray, mode="gray")[4, 4]) == 101
    roi_only = vs.dilate(img, size=3, roi=(0, 0, 5, 11))
    assert np.array_equal(roi_only[:, 7:], img[:, 7:])
