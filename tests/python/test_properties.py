"""Property-based tests of visionsuite: whatever a caller passes, the package
answers with a result or with TypeError or ValueError carrying a message, and
never takes the interpreter down.

Two surfaces are driven by hypothesis:

* the Python layer (``measure_band``, ``threshold``, ``sobel``, ...), with
  arrays of any dtype, shape, stride and order (empty ones too), regions
  inside, across and outside the image, and option values of every type;
* the exact layer (``visionsuite.vesmar.VesmarAlloc``, ...), every export
  with arguments drawn from its own signature: integers up to the 32-bit
  limits and beyond, any float, arrays and sequences of the wrong kind and
  size, None.

A crash ends the pytest process (pytest's faulthandler prints the Python
stack of the call). VISION_HYPOTHESIS_EXAMPLES sets the examples per test
(default 100). Run with Debian's interpreter:

    PYTHONPATH=build/python /usr/bin/python3 -m pytest tests/python/test_properties.py
"""
import inspect
import os
import re

import numpy as np
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st
from hypothesis.extra import numpy as hnp

import visionsuite

EXAMPLES = int(os.environ.get("VISION_HYPOTHESIS_EXAMPLES", "100"))
SETTINGS = settings(
    max_examples=EXAMPLES,
    deadline=None,
    database=None,
    suppress_health_check=[HealthCheck.too_slow, HealthCheck.data_too_large, HealthCheck.filter_too_much,
                           HealthCheck.function_scoped_fixture],
)

ALLOWED = (TypeError, ValueError)




def call(function, *args, **kwargs):
    """Calls function; an exception must be TypeError or ValueError with a message."""
    try:
        return function(*args, **kwargs)
    except ALLOWED as error:
        assert str(error).strip(), f"{type(error).__name__} without a message from {function.__name__}"
    return None


# ---- values ----

INT32_EDGES = [0, 1, -1, 2, 3, 255, 256, -256, 46341, 2**30, 2**31 - 1, -(2**31), 2**31, 2**32, -(2**63), 2**64]
ints = st.one_of(st.integers(-4, 300), st.sampled_from(INT32_EDGES), st.integers())
floats = st.floats(allow_nan=True, allow_infinity=True, width=64)
dtypes = st.sampled_from([np.uint8, np.int8, np.uint16, np.int32, np.int64, np.float32, np.float64, np.bool_,
                          np.complex64])


@st.composite
def any_array(draw, dims=(0, 3), side=12):
    """Any dtype and shape, C or Fortran order, maybe a strided or reversed view."""
    dtype = draw(dtypes)
    shape = draw(hnp.array_shapes(min_dims=dims[0], max_dims=dims[1], min_side=0, max_side=side))
    arr = draw(hnp.arrays(dtype, shape, elements=None if dtype == np.complex64 else hnp.from_dtype(np.dtype(dtype))))
    return draw(views(arr))


@st.composite
def views(draw, arr):
    how = draw(st.sampled_from(["c", "f", "step", "reverse", "transpose"]))
    if how == "f":
        return np.asfortranarray(arr)
    if how == "step" and arr.ndim:
        return arr[tuple(slice(None, None, draw(st.integers(1, 3))) for _ in range(arr.ndim))]
    if how == "reverse" and arr.ndim:
        return arr[::-1]
    if how == "transpose":
        return arr.T
    return arr


@st.composite
def gray_image(draw, max_side=40):
    """A 2-D uint8 image, mostly of a size the operators accept, maybe a view."""
    h = draw(st.integers(1, max_side))
    w = draw(st.integers(1, max_side))
    style = draw(st.sampled_from(["noise", "band", "disc", "flat"]))
    if style == "noise":
        img = draw(hnp.arrays(np.uint8, (h, w)))
    else:
        img = np.full((h, w), draw(st.integers(0, 255)), np.uint8)
        if style == "band":
            x0 = draw(st.integers(0, w - 1))
            img[:, x0:x0 + draw(st.integers(1, w))] = draw(st.integers(0, 255))
        elif style == "disc":
            yy, xx = np.mgrid[:h, :w]
            img[(xx - w / 2) ** 2 + (yy - h / 2) ** 2 <= (min(w, h) / 3) ** 2] = 255
    return draw(views(img))


images = st.one_of(gray_image(), gray_image(), any_array(), st.none(), st.integers(), st.text(max_size=3),
                   st.lists(st.lists(st.integers(0, 255), max_size=4), max_size=4))


@st.composite
def regions(draw):
    """None, (l, t, r, b) near the image (inverted, outside, extreme), or the wrong shape or type."""
    near = st.one_of(st.integers(-3, 45), st.sampled_from(INT32_EDGES))
    return draw(st.one_of(
        st.none(),
        st.tuples(near, near, near, near),
        st.lists(near, min_size=0, max_size=6),
        st.tuples(floats, floats, floats, floats),
        st.text(max_size=4),
        st.integers(),
        hnp.arrays(np.int64, 4, elements=st.integers(-5, 45)),
    ))


def option(names):
    """One of the option's names, a near miss, or a value of another type."""
    return st.one_of(st.sampled_from(names), st.text(max_size=8), st.sampled_from([n.upper() for n in names]),
                     ints, floats, st.none(), st.booleans(), st.binary(max_size=4))


anything = st.one_of(ints, floats, st.none(), st.booleans(), st.text(max_size=4),
                     st.tuples(ints, ints), st.lists(ints, max_size=5))


def sizes():
    return st.one_of(st.integers(-2, 9), st.tuples(st.integers(-2, 9), st.integers(-2, 9)), anything)


@st.composite
def point_lists(draw):
    n = draw(st.integers(0, 40))
    dtype = draw(st.sampled_from([np.int32, np.int64, np.float64, np.uint8]))
    return draw(st.one_of(
        hnp.arrays(np.int64, (n, 2), elements=st.integers(-100, 300)).map(lambda a: a.astype(dtype)),
        hnp.arrays(np.float64, (n, 2)),
        hnp.arrays(np.int64, draw(hnp.array_shapes(max_dims=3, max_side=5)), elements=st.integers(-9, 9)),
        st.lists(st.tuples(ints, ints), max_size=12),
        anything,
    ))


# ---- the Python layer ----

# Each function with a strategy for each of its arguments (keyword ones by name).
LAYER = {
    "measure_band": (visionsuite.measure_band, [images, regions()],
                     {"orientation": option(["vertical", "horizontal"]),
                      "sampling": option(["direct", "bilinear", "inverse-distance", "cubic"]),
                      "edges": option(["subpixel", "whole"])}),
    "threshold": (visionsuite.threshold, [images, option(["min-error", "otsu", "intermeans", "fixed", "quantized"])],
                  {"roi": regions(), "value": st.one_of(st.none(), ints, floats), "invert": anything,
                   "factor": st.one_of(floats, anything), "shift": st.one_of(ints, anything)}),
    "fit_circle": (visionsuite.fit_circle, [images], {"method": option(["robust", "least-squares"]),
                                                        "rect": regions()}),
    "fit_circle_points": (visionsuite.fit_circle_points, [point_lists()],
                          {"method": option(["least-squares", "robust"])}),
    "fit_line": (visionsuite.fit_line, [point_lists()], {"method": option(["least-squares", "median"])}),
    "sobel": (visionsuite.sobel, [images], {"threshold": st.one_of(ints, anything), "roi": regions()}),
    "smooth": (visionsuite.smooth, [images], {"method": option(["box", "binomial", "weighted"]),
                                              "radius": st.one_of(ints, anything)}),
    "median": (visionsuite.median, [images], {}),
    "sharpen": (visionsuite.sharpen, [images],
                {"kernel": option(["eight-neighbour", "four-neighbour", "diagonal", "unsharp"]),
                 "amount": st.one_of(floats, anything)}),
    "equalize": (visionsuite.equalize, [images], {}),
    "rotate": (visionsuite.rotate, [images, st.one_of(floats, anything)], {}),
    "zoom": (visionsuite.zoom, [images], {"factor": st.one_of(st.none(), sizes()), "step": st.one_of(st.none(),
                                                                                                     sizes())}),
    "thin": (visionsuite.thin, [images], {"once": anything, "roi": regions()}),
    "chain_code": (visionsuite.chain_code, [images], {"roi": regions(), "max_count": st.one_of(ints, anything)}),
    "edge_points": (visionsuite.edge_points, [images],
                    {"direction": option(["down", "up", "right", "left"]), "threshold": st.one_of(ints, anything),
                     "method": option(["gradient", "sobel", "binary", "weighted", "centroid", "max-gradient"]),
                     "roi": regions(),
                     "segment": st.one_of(st.none(), st.tuples(st.tuples(ints, ints), st.tuples(ints, ints)),
                                          anything),
                     "search_length": st.one_of(st.none(), ints, anything)}),
}
for _name in ["dilate", "erode", "opening", "closing", "tophat", "gradient"]:
    _kwargs = {"element": option(["rect", "disc"]), "size": sizes(), "roi": regions(), "mode": option(["binary",
                                                                                                        "gray"])}
    if _name in ("opening", "closing"):
        _kwargs["count"] = st.one_of(st.integers(-2, 4), anything)
    if _name == "gradient":
        _kwargs["kind"] = option(["full", "inner", "outer", "internal", "external"])
    LAYER[_name] = (getattr(visionsuite, _name), [images], _kwargs)


def _bounded(name, args, kwargs):
    """Leaves out calls whose cost alone would dominate (not their checks)."""
    if name == "zoom":
        factor = kwargs.get("factor")
        factors = factor if isinstance(factor, tuple) else (factor, factor)
        if any(isinstance(f, int) and not isinstance(f, bool) and f > 16 for f in factors):
            return False
    if name == "smooth" and isinstance(kwargs.get("radius"), int) and kwargs["radius"] > 64:
        return False
    if name in ("opening", "closing") and isinstance(kwargs.get("count"), int) and kwargs["count"] > 4:
        return False
    return True


@pytest.mark.parametrize("name", sorted(LAYER))
@SETTINGS
@given(data=st.data())
def test_python_layer_raises_only_type_or_value_errors(name, data):
    function, positional, keywords = LAYER[name]
    args = [data.draw(s, label=f"arg{i}") for i, s in enumerate(positional)]
    chosen = data.draw(st.sets(st.sampled_from(sorted(keywords))), label="keywords") if keywords else set()
    kwargs = {k: data.draw(keywords[k], label=k) for k in sorted(chosen)}
    if not _bounded(name, args, kwargs):
        return
    original = [a.copy() if isinstance(a, np.ndarray) else None for a in args]
    call(function, *args, **kwargs)
    for a, before in zip(args, original):
        if before is not None:
            assert a.tobytes() == before.tobytes(), f"{name} changed its input array"


@SETTINGS
@given(img=gray_image(), data=st.data())
def test_python_layer_results_keep_the_image_shape(img, data):
    """Valid calls of the image operators return a uint8 image of the input's shape."""
    name = data.draw(st.sampled_from(["sobel", "median", "equalize", "dilate", "erode", "smooth"]))
    out = call(getattr(visionsuite, name), img)
    if out is not None:
        assert out.dtype == np.uint8 and out.shape == img.shape


# ---- the exact layer ----

LUMBRO_SETTABLE = (0, 1, 5, 6)  # threshold, invert, factor, shift


@pytest.fixture
def library_state():
    """The parameters the exact layer may change, put back afterwards so that
    other tests in the same process see the libraries as they were."""
    fendral, lumbro = visionsuite.fendral, visionsuite.lumbro
    params = fendral.FDV_CircleParmeterGet()
    sigma = fendral.FDV_GetDiameterFilterSigma()
    thresholds = {i: lumbro.GetThreshParam(i)[1] for i in LUMBRO_SETTABLE}
    yield
    fendral.FDV_CircleParmeterSet(params)
    fendral.FDV_SetDiameterFilterSigma(sigma)
    for i, value in thresholds.items():
        lumbro.SetThreshParam(i, value)


def _exports():
    for module in (visionsuite.vesmar, visionsuite.ranoke, visionsuite.fendral, visionsuite.duvlin,
                   visionsuite.lumbro):
        for name in module.__all__:
            f = getattr(module, name)
            if callable(f) and not inspect.isclass(f):
                yield module, name, f


SIGNATURE = re.compile(r"^\w+\((.*)\) ->")


def _parameters(function):
    """(name, annotation, has a default) of each parameter, from pybind11's signature line."""
    first = (function.__doc__ or "").strip().splitlines()[0]
    m = SIGNATURE.match(first)
    if not m or not m.group(1):
        return []
    result = []
    for part in re.split(r",\s*(?![^\[]*\])", m.group(1)):
        name, _, rest = part.partition(":")
        annotation, _, default = rest.partition("=")
        result.append((name.strip(), annotation.strip(), bool(default.strip())))
    return result


def _struct_strategy(cls):
    """An instance of a binding record with every field drawn as its type allows, or another value."""
    def make():
        try:
            return cls()
        except TypeError:
            return cls(0, 0)  # records whose image size has no default

    fields = [n for n in dir(make()) if not n.startswith("_")]

    @st.composite
    def build(draw):
        obj = make()
        for field in fields:
            current = getattr(obj, field)
            value = draw(floats if isinstance(current, float) else ints)
            try:
                setattr(obj, field, value)
            except ALLOWED:
                pass
        return obj

    return st.one_of(build(), anything)


def _for(annotation):
    if annotation == "int":
        return ints
    if annotation == "float":
        return st.one_of(floats, ints)
    if annotation.startswith("visionsuite._core."):
        module_path, _, cls_name = annotation.rpartition(".")
        module = getattr(visionsuite._core, module_path.split(".")[-1])
        return _struct_strategy(getattr(module, cls_name))
    # object: images, point and code arrays, rectangles and points as sequences.
    return st.one_of(gray_image(), any_array(), point_lists(), regions(), st.tuples(ints, ints),
                     hnp.arrays(np.int32, st.integers(0, 40), elements=st.integers(-2, 9)),
                     hnp.arrays(np.int64, (4,), elements=st.integers(-2, 300)).map(lambda a: a.astype(np.uint8)),
                     hnp.arrays(np.float64, st.integers(0, 12)), anything)


EXPORTS = {f"{module.__name__.rsplit('.', 1)[1]}.{name}": f for module, name, f in _exports()}

# Arguments that make a call's work, not its checks, dominate: element and
# zoom sizes, chain-code limits and object sizes are drawn up to these.
WORK_LIMITS = {"factorX": 16, "factorY": 16, "stepX": 64, "stepY": 64, "radius": 64, "count": 4096,
               "maxCount": 100000, "n": 4096}


@pytest.mark.parametrize("name", sorted(EXPORTS))
@SETTINGS
@given(data=st.data())
def test_exact_layer_raises_only_type_or_value_errors(name, data, library_state):
    function = EXPORTS[name]
    args = []
    for pname, annotation, optional in _parameters(function):
        if optional and data.draw(st.booleans(), label=f"omit {pname}"):
            break
        value = data.draw(_for(annotation), label=pname)
        limit = WORK_LIMITS.get(pname)
        if limit is not None and isinstance(value, int) and not isinstance(value, bool) and value > limit:
            value = limit
        args.append(value)
    if name == "vesmar.VesmarAlloc" and len(args) == 3:
        # A measurement object's buffers grow with its size; sizes the
        # library accepts and allocates stay small here.
        for i in (1, 2):
            if isinstance(args[i], int) and not isinstance(args[i], bool) and 2048 < args[i] < 2**31:
                args[i] = 2048
    result = call(function, *args)
    if name == "vesmar.VesmarAlloc" and isinstance(result, tuple) and result and result[0] == 1:
        visionsuite.vesmar.VesmarFree(result[1])


# The exact layer's object arguments that take a number: a value of another
# type raises TypeError, an integer beyond 32 bits ValueError, each naming
# the argument.
CAST_CASES = [
    ("lumbro.SetThreshParam", (0, None), TypeError, "value"),
    ("lumbro.SetThreshParam", (0, 2**40), ValueError, "value"),
    ("lumbro.SetThreshParam", (5, "x"), TypeError, "value"),
    ("duvlin.DuvlinSetParam", (0, "a", 3), TypeError, "a"),
]


@pytest.mark.parametrize("name,args,error,argument", CAST_CASES, ids=[f"{c[0]}{c[1]!r}" for c in CAST_CASES])
def test_exact_layer_number_arguments_raise_named_errors(name, args, error, argument, library_state):
    with pytest.raises(error, match=rf"^{argument}: "):
        EXPORTS[name](*args)
