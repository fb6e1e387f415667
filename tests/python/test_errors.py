"""Bad input: TypeError or ValueError naming the argument and what was
expected, never a crash and never a call that reaches outside the arrays."""
import numpy as np
import pytest

import visionsuite as vs
from visionsuite import duvlin, fendral, lumbro, ranoke, vesmar
from conftest import band_image, disc_image

IMG = np.zeros((20, 30), np.uint8)

LAYER_CASES = [
    # (call, exception, words the message must hold)
    (lambda: vs.sobel(IMG.astype(np.float32)), TypeError, ["image", "uint8"]),
    (lambda: vs.sobel([[1, 2], [3, 4]]), TypeError, ["image", "ndarray"]),
    (lambda: vs.median(np.zeros((4, 4, 3), np.uint8)), ValueError, ["image", "2-D"]),
    (lambda: vs.equalize(np.zeros((0, 5), np.uint8)), ValueError, ["image", "empty"]),
    (lambda: vs.threshold(IMG, "otsu", roi=(0, 0, 30, 19)), ValueError, ["roi", "30"]),
    (lambda: vs.threshold(IMG, "otsu", roi=(5, 5, 4, 9)), ValueError, ["roi", "left <= right"]),
    (lambda: vs.threshold(IMG, "otsu", roi=(0, 0, 1)), TypeError, ["roi", "(left, top, right, bottom)"]),
    (lambda: vs.threshold(IMG, "median"), ValueError, ["method", "'otsu'"]),
    (lambda: vs.threshold(IMG, "fixed"), ValueError, ["value"]),
    (lambda: vs.threshold(IMG, "otsu", value=3), ValueError, ["value"]),
    (lambda: vs.measure_band(IMG, (1, 1, 28, 18), orientation="diagonal"), ValueError, ["orientation", "vertical"]),
    (lambda: vs.measure_band(IMG, (1, 1, 28, 18), sampling="nearest"), ValueError, ["sampling", "bilinear"]),
    (lambda: vs.measure_band(IMG, (1, 1, 28, 18), edges=4), TypeError, ["edges"]),
    (lambda: vs.measure_band(IMG, (-1, 1, 28, 18)), ValueError, ["roi"]),
    (lambda: vs.dilate(IMG, element="cross"), ValueError, ["element", "'disc'"]),
    (lambda: vs.erode(IMG, mode="grey"), ValueError, ["mode", "'gray'"]),
    (lambda: vs.opening(IMG, size=0), ValueError, ["size"]),
    (lambda: vs.gradient(IMG, kind="sideways"), ValueError, ["kind"]),
    (lambda: vs.smooth(IMG, radius=20), ValueError, ["radius"]),
    (lambda: vs.sharpen(IMG, kernel="laplace"), ValueError, ["kernel"]),
    (lambda: vs.sharpen(IMG, amount=2.0), ValueError, ["amount", "unsharp"]),
    (lambda: vs.zoom(IMG, factor=2, step=2), ValueError, ["factor", "step"]),
    (lambda: vs.zoom(IMG, step=(7, 1)), ValueError, ["step", "multiple"]),
    (lambda: vs.thin(IMG, roi=(0, 0, 10, 10)), ValueError, ["roi", "one pixel"]),
    (lambda: vs.chain_code(IMG, roi=(0, 0, 28, 19)), ValueError, ["roi", "two columns"]),
    (lambda: vs.edge_points(IMG, direction="north", threshold=5), ValueError, ["direction", "'down'"]),
    (lambda: vs.edge_points(IMG, direction="up", threshold=5, segment=((1, 1), (5, 1))), ValueError,
     ["search_length"]),
    (lambda: vs.edge_points(IMG, direction="up", threshold=5, method="weird"), ValueError, ["method"]),
    (lambda: vs.fit_circle(IMG, method="hough"), ValueError, ["method", "'robust'"]),
    (lambda: vs.fit_circle_points([1, 2, 3]), ValueError, ["points", "(N, 2)"]),
    (lambda: vs.fit_circle_points([(0.5, 1.0)] * 5), TypeError, ["points", "integers"]),
    (lambda: vs.fit_line([(1, 2)] * 5, method="ransac"), ValueError, ["method", "'median'"]),
    (lambda: vs.fit_line([(float("nan"), 1.0)] * 5), ValueError, ["points", "finite"]),
]


@pytest.mark.parametrize("call, error, words", LAYER_CASES)
def test_python_layer_refuses_bad_input_by_name(call, error, words):
    with pytest.raises(error) as info:
        call()
    for word in words:
        assert word in str(info.value)


EXACT_CASES = [
    # stride, width or height that does not agree with the array
    (lambda: ranoke.RNK_Sobel(IMG, (0, 0, 30, 20), 31, 0), ValueError, ["stride", "30"]),
    (lambda: ranoke.RNK_Smoothing5x5(IMG, 30, 21), ValueError, ["height", "20"]),
    (lambda: lumbro.GlobalBinarize(IMG, 29, 20, 1), ValueError, ["width"]),
    (lambda: fendral.FDV_CircleFitting((0, 0, 29, 19), IMG, 20), ValueError, ["width"]),
    # extents that reach outside the image
    (lambda: ranoke.RNK_GetGradientEdgePoints(IMG, (0, 0, 30, 19), 30, 5, 0), ValueError, ["rect", "outside"]),
    (lambda: ranoke.RNK_GetCenterLineGradientEdgePoints(IMG, (5, 5), (10, 5), 30, 20, 5, 0), ValueError,
     ["searchLength", "outside"]),
    (lambda: ranoke.RNK_Sobel(IMG, (0, 0, 31, 20), 30, 0), ValueError, ["rect"]),
    (lambda: ranoke.RNK_ProcessInnerCircle(IMG, (0, 0, 29, 19), 30, 10.0, 10.0, 5.0, 10, 0), ValueError,
     ["rect", "mode 0"]),
    (lambda: ranoke.RNK_ProcessDonut(IMG, (1, 1, 28, 18), 30, 10.0, 300.0, 5.0, 4.0, 10, 1), ValueError,
     ["innerRadius"]),
    (lambda: ranoke.RNK_ChainCode(IMG, 30, 20, (0, 0, 28, 19), 10), ValueError, ["right + 2"]),
    (lambda: ranoke.RNK_ThinningWithDeutschAlgorithmInRect(IMG.copy(), 30, 20, (0, 1, 10, 10), 0), ValueError,
     ["rect"]),
    (lambda: ranoke.RNK_MakeImageFromPoints([(0, 0), (30, 0)], IMG.copy(), 2, 30, 255), ValueError,
     ["point 1", "outside"]),
    (lambda: ranoke.RNK_MakeImageFromPoints([(0, 0)], IMG.copy(), 2, 30, 255), ValueError, ["n", "points"]),
    (lambda: ranoke.RNK_DisplayStraightLineOnImage(IMG.copy(), 30, (0, 0), (0, 20), 255), ValueError, ["p1, p2"]),
    (lambda: ranoke.RNK_ZoomOutImage(IMG, 30, 20, 7, 1), ValueError, ["stepX", "multiple"]),
    (lambda: ranoke.RNK_GetImageBlock(IMG, 30, 20, -1, 0, 5, 5), ValueError, ["x, y"]),
    (lambda: ranoke.RNK_Sort(np.arange(5, dtype=np.int32), 0, 5, 1), ValueError, ["first, last"]),
    (lambda: ranoke.RNK_Sort(np.arange(5), 0, 4, 1), TypeError, ["values", "int32"]),
    (lambda: ranoke.RNK_GetPerimeter([0, 2], 3), ValueError, ["n"]),
    (lambda: lumbro.ROIBinarize(IMG, 30, 20, 0, 0, 31, 20, 1), ValueError, ["right"]),
    (lambda: fendral.FDV_CirleFittingByLs_Edge((0, 0, 29, 19), IMG, 30, 10, 0), ValueError, ["bottom + 1"]),
    (lambda: fendral.FDV_GetCircleMinMaxAxis((0, 0, 29, 19), IMG, 30, 25.0, 2.0), ValueError, ["chords"]),
    (lambda: fendral.FDV_ComputeDonutWidth((0, 0, 29, 19), 40.0, 5.0, IMG, 30), ValueError, ["centre"]),
    (lambda: fendral.FDV_LineFittingByLS([(0, 0)] * 3, 4), ValueError, ["count"]),
    (lambda: fendral.FDV_MatrixInverse(2, 3, np.zeros(6)), ValueError, ["square"]),
    # ids outside the size tables
    (lambda: vesmar.VesmarInquire(1, 7), ValueError, ["id", "inquiry"]),
    (lambda: vesmar.VesmarSetParam(1, 11, 0), ValueError, ["id"]),
    (lambda: vesmar.VesmarGetParam(1, 10), ValueError, ["id", "readable"]),
    (lambda: vesmar.VesmarSetParam(1, 4, 5), ValueError, ["value2"]),
    (lambda: lumbro.SetThreshParam(3, 0), ValueError, ["id", "settable"]),
    (lambda: lumbro.GetThreshParam(7), ValueError, ["id"]),
    (lambda: lumbro.SetThreshParam(0, 1.5), TypeError, ["value", "integer"]),
    (lambda: duvlin.DuvlinSetParam(9, 1), ValueError, ["id", "0..8"]),
    (lambda: duvlin.DuvlinGetParam(-1), ValueError, ["id"]),
    (lambda: duvlin.DuvlinSetParam(2, 3, 3, [1] * 8), ValueError, ["c", "3 x 3"]),
    (lambda: duvlin.DuvlinGetParam(8), ValueError, ["a, b"]),
    # writable arrays for the exports that change them in place
    (lambda: ranoke.RNK_ThinningWithDeutschAlgorithm(IMG[:, ::2], 15, 20, 0), ValueError, ["src", "C-contiguous"]),
    (lambda: ranoke.RNK_FillImageBoundary(np.zeros((4, 4), np.uint8).T[::-1], 4, 4, 0, 1), ValueError,
     ["image", "in place"]),
]


@pytest.mark.parametrize("call, error, words", EXACT_CASES)
def test_exact_layer_checks_sizes_extents_and_ids(call, error, words):
    with pytest.raises(error) as info:
        call()
    for word in words:
        assert word in str(info.value)


def test_image_sizes_of_the_stateful_libraries_are_checked():
    _, handle = vesmar.VesmarAlloc(2, 100, 80)
    try:
        with pytest.raises(ValueError, match="100 x 80"):
            vesmar.VesmarFindMarker(handle, np.zeros((80, 99), np.uint8))
    finally:
        vesmar.VesmarFree(handle)
    duvlin.DuvlinSet(duvlin.MORPH_PARAM(30, 20))
    with pytest.raises(ValueError, match="30 x 20"):
        duvlin.DuvlinDilate(np.zeros((20, 31), np.uint8))
    assert duvlin.DuvlinDilate(IMG)[0] == 1


def test_non_contiguous_images_are_copied_not_misread():
    rng = np.random.default_rng(3)
    wide = rng.integers(0, 256, size=(40, 60), dtype=np.uint8)
    view = wide[::2, ::3]
    assert not view.flags.c_contiguous
    assert np.array_equal(vs.smooth(view, method="weighted"), vs.smooth(view.copy(), method="weighted"))
    assert np.array_equal(ranoke.RNK_Sobel(view, (0, 0, 20, 20), 20, 10), ranoke.RNK_Sobel(view.copy(), (0, 0, 20, 20),
                                                                                            20, 10))


def test_edge_of_the_allowed_extents_is_accepted():
    img = band_image(30, 20, 10, 20)
    # The segment search reaches exactly the last row.
    n, _ = ranoke.RNK_GetCenterLineGradientEdgePoints(img, (5, 0), (10, 0), 30, 19, 5, 0)
    assert n == 0
    assert ranoke.RNK_ChainCode(disc_image(12, 5, 5, 3), 12, 12, (0, 0, 9, 11), 50)[2] > 0
    assert lumbro.ROIBinarize(img, 30, 20, 0, 0, 30, 20, 1)[0] == 1
