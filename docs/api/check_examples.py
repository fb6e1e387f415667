#!/usr/bin/python3
"""Compile the examples of the API reference.

Every ``@code`` block of a public header (not the ``@code{.unparsed}`` text
blocks) becomes the body of a function in one translation unit per header,
after the header and a few host variables the examples share (images,
points, a rectangle). The unit is compiled with ``-fsyntax-only`` as C for
the headers with C linkage and as C++ for the others, so an example that
calls an export with the wrong arguments, or names a constant that does not
exist, fails ``make docs``.

Usage: check_examples.py INCLUDE_DIR WORK_DIR
"""

import pathlib
import re
import subprocess
import sys

C_HEADERS = {"lumbro.h", "vesmar.h"}

# Variables the examples use without declaring them, as a host has them.
HOST_CONTEXT = """
static unsigned char *image, *gray, *binary, *frame, *mask, *edges, *grown, *shrunk, *opened,
    *closed, *maskA, *maskB, *both, *specks, *outline, *work, *skeleton, *smooth, *filtered,
    *sharp, *equalised, *turned, *overlay, *peak;
static tagPOINT *points, guide1, guide2, found[100], edge[10];
static usrPOINT *subpixelPoints;
static tagRECT rect;
static int n, h, codes[1001];
static double cx, cy;
"""

CXX_CONTEXT = """
#include <cstring>
#include <vector>
static std::vector<unsigned char*> frames;
"""

CODE_BLOCK = re.compile(r"@code(?!\{\.unparsed\})(?:\{[^}]*\})?\n(.*?)@endcode", re.S)


def examples(header_text):
    r"""Yield the body of every compiled example of a header.

    Parameters
    ----------
    header_text : str
        The header's text.

    Yields
    ------
    str
        One example, its comment prefix removed.

    Examples
    --------
    >>> list(examples(" * @code\n * f(1);\n * @endcode\n * @code{.unparsed}\n * x\n * @endcode\n"))
    ['f(1);']
    """
    for block in CODE_BLOCK.findall(header_text):
        yield "\n".join(re.sub(r"^\s*\*? ?", "", line, count=1) for line in block.splitlines()).rstrip()


def unit(header, bodies, is_c):
    r"""The translation unit that compiles the examples of one header.

    Parameters
    ----------
    header : str
        The header's file name, included first.
    bodies : list of str
        The examples, each made the body of its own function.
    is_c : bool
        True for a C unit, False for a C++ one (which also gets <vector>).

    Returns
    -------
    str
        The unit's source.

    Examples
    --------
    >>> "static void example_0(void) {\nf(1);\n}" in unit("x.h", ["f(1);"], True)
    True
    """
    parts = [f'#include "{header}"', "#include <stddef.h>"]
    if not is_c:
        parts.append(CXX_CONTEXT)
    parts.append(HOST_CONTEXT)
    for i, body in enumerate(bodies):
        parts.append(f"static void example_{i}(void) {{\n{body}\n}}")
    # Reference the functions so that no unused-function warning hides a fault.
    parts.append("void (*const examples[])(void) = {" + ", ".join(f"example_{i}" for i in range(len(bodies))) + "};")
    return "\n".join(parts) + "\n"


def main():
    """Compile the examples of every header; 0 when all compile, else 1."""
    include_dir, work_dir = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    work_dir.mkdir(parents=True, exist_ok=True)
    failed = 0
    total = 0
    for header in sorted(include_dir.glob("*.h")):
        bodies = list(examples(header.read_text()))
        if not bodies:
            continue
        total += len(bodies)
        is_c = header.name in C_HEADERS
        source = work_dir / (header.stem + ("_examples.c" if is_c else "_examples.cpp"))
        source.write_text(unit(header.name, bodies, is_c))
        compiler = ["gcc", "-std=c99"] if is_c else ["g++", "-std=c++17"]
        command = compiler + ["-fsyntax-only", "-Wall", "-Wno-unused-variable", "-Wno-unused-but-set-variable",
                              "-Werror", "-I", str(include_dir), str(source)]
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            failed += 1
            sys.stderr.write(f"make docs: the examples of {header.name} do not compile ({source}):\n")
            sys.stderr.write(result.stderr)
    if failed:
        return 1
    print(f"examples: {total} compile")
    return 0


if __name__ == "__main__":
    sys.exit(main())
