"""Functions the batch tests run in worker processes (importable by name)."""
import os
import signal

import visionsuite

ROI = (10, 10, 89, 69)
DIE_ONCE, DIE_ALWAYS = 7, 9


def band_or_die(image, *, flag):
    """measure_band, except that an image whose pixel (0, 0) is DIE_ALWAYS
    kills its worker, and one with DIE_ONCE kills it the first time (the flag
    file remembers)."""
    marker = int(image[0, 0])
    if marker == DIE_ALWAYS or (marker == DIE_ONCE and not os.path.exists(flag)):
        open(flag, "w").close()
        os.kill(os.getpid(), signal.SIGKILL)
    return visionsuite.measure_band(image, ROI)
