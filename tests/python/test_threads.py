"""Threads: the Python layer of all five libraries called from many threads
at once gives the results of one thread (the stateful libraries are held by
their locks for a whole sequence; Ranoke runs in parallel)."""
import threading

import numpy as np

import visionsuite as vs
from conftest import band_image, disc_image


def _jobs():
    rng = np.random.default_rng(11)
    noisy = rng.integers(0, 256, size=(60, 70), dtype=np.uint8)
    bands = [band_image(100, 80, 30 + 3 * k, 52 + 2 * k) for k in range(4)]
    discs = [disc_image(81, 40, 40, 22 + 3 * k) for k in range(4)]
    jobs = []
    for k in range(4):
        # Different settings per job, so that a setting leaking from one
        # thread's sequence into another's changes a result.
        jobs.append(lambda b=bands[k], e=("whole", "subpixel")[k % 2]: vs.measure_band(b, (10, 10, 89, 69),
                                                                                        edges=e).as_dict())
        jobs.append(lambda k=k: vs.threshold(noisy, ("otsu", "fixed", "min-error", "intermeans")[k],
                                             value=100 if k == 1 else None, invert=bool(k % 2),
                                             factor=0.1 * k if k != 1 else 0.0).as_dict())
        jobs.append(lambda d=discs[k], m=("robust", "least-squares")[k % 2]: vs.fit_circle(d, method=m).as_dict())
        jobs.append(lambda d=discs[k], k=k: vs.dilate(d, element=("rect", "disc")[k % 2], size=3 + 2 * k).tolist())
        jobs.append(lambda d=discs[k], k=k: vs.gradient(d, size=3, kind=("outer", "inner", "full", "full")[k]).tolist())
        jobs.append(lambda k=k: vs.sobel(noisy, threshold=20 * k, roi=(k, k, 60, 50)).tolist())
        jobs.append(lambda k=k: vs.smooth(noisy, method="box", radius=k + 1).tolist())
    return jobs


def test_threads_give_the_results_of_one_thread():
    jobs = _jobs()
    expected = [job() for job in jobs]
    rounds = 6
    results = [[None] * len(jobs) for _ in range(rounds * 2)]
    errors = []
    start = threading.Barrier(rounds * 2)

    def worker(slot):
        try:
            start.wait()
            order = range(len(jobs)) if slot % 2 else reversed(range(len(jobs)))
            for i in order:
                results[slot][i] = jobs[i]()
        except Exception as exc:  # reported below with the slot
            errors.append((slot, repr(exc)))

    threads = [threading.Thread(target=worker, args=(slot,)) for slot in range(rounds * 2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not errors
    for slot in range(rounds * 2):
        for i, value in enumerate(results[slot]):
            assert value == expected[i], f"thread {slot}, job {i}"


def test_a_held_lock_blocks_the_exact_calls_of_other_threads_only():
    from visionsuite import lumbro

    img = np.arange(64, dtype=np.uint8).reshape(8, 8)
    done = threading.Event()
    with lumbro.lock:
        lumbro.SetThreshParam(0, 10)  # the same thread takes the lock again
        lumbro.SetThreshParam(1, 0)
        t = threading.Thread(target=lambda: (lumbro.SetThreshParam(0, 50), done.set()))
        t.start()
        assert not done.wait(0.2)  # the other thread waits for the lock
        assert lumbro.GlobalBinarize(img, 8, 8, 2)[1].tolist() == np.where(img >= 10, 255, 0).tolist()
    t.join(5)
    assert done.is_set() and lumbro.GetThreshParam(0) == (1, 50)
