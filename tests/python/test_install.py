"""Install: `cmake --install` puts the package in the site folder that
Debian's interpreter reads for the prefix, where it imports with no
environment variable and finds the libraries through its RPATH."""
import os
import subprocess
import sys

import pytest

import visionsuite

BUILD = os.environ.get("VISION_BUILD_DIR")
PREFIX = os.environ.get("VISION_INSTALL_PREFIX", "/usr/local")
SITE = os.environ.get("VISION_PYTHON_SITE")


@pytest.mark.skipif(not BUILD or not SITE, reason="run by CTest, which names the build tree")
def test_installed_package_imports_from_the_site_folder_of_its_prefix(tmp_path):
    site_dir = os.path.join(PREFIX, SITE)
    # Debian's interpreter reads that folder for the prefix with no PYTHONPATH.
    paths = subprocess.run([sys.executable, "-c", "import sys; print('\\n'.join(sys.path))"], capture_output=True,
                           text=True, env={"PATH": os.environ.get("PATH", "")}).stdout.split()
    assert site_dir in paths
    env = dict(os.environ, DESTDIR=str(tmp_path))
    subprocess.run(["cmake", "--install", BUILD], check=True, capture_output=True, env=env)
    staged = str(tmp_path) + site_dir
    assert os.path.isfile(os.path.join(staged, "visionsuite", "__init__.py"))
    # Staged under DESTDIR, the folder must be named; the libraries come from
    # the RPATH (no LD_LIBRARY_PATH), next to the installed tree.
    clean = {"PATH": os.environ.get("PATH", ""), "PYTHONPATH": staged}
    code = ("import visionsuite, numpy as np; print(visionsuite.__file__); print(visionsuite.__version__); "
            "print(visionsuite.ranoke.RNK_GetImageSum(np.zeros((3, 3), np.uint8), 3, (0, 0, 2, 2), 0))")
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=clean, cwd=str(tmp_path))
    assert out.returncode == 0, out.stderr
    lines = out.stdout.split()
    assert lines[0].startswith(staged) and lines[1] == visionsuite.__version__ and lines[2] == "9"
    maps = subprocess.run([sys.executable, "-c", "import visionsuite, os; print(open('/proc/self/maps').read())"],
                          capture_output=True, text=True, env=clean).stdout
    assert str(tmp_path) + os.path.join(PREFIX, "lib") in maps  # the installed libraries, not the build tree's
