"""Batch runs: one Python-layer function over many image files, in this
process, on local worker processes or on a Dask cluster.

Each file gives one record, in input order::

    {"path": ..., "ok": True, "result": {...} or None}
    {"path": ..., "ok": False, "error": "..."}

Images are read by ``visionsuite.read_image`` (the reader visiontool uses).
A file that cannot be read, or on which the function raises, gives its error
record and the run goes on. When a worker process dies, the file it held is
tried once more on another worker; if that fails too, its record says so.
Local workers are started fresh ("spawn"), never forked from this process,
which may run threads (libvips, Dask).

From the shell::

    python3 -m visionsuite.batch measure_band frames/ --roi 10,10,89,69 --workers 4 --jsonl out.jsonl
"""
import argparse
import ast
import collections
import csv
import dataclasses
import importlib
import json
import multiprocessing
import multiprocessing.connection
import os
import re
import sys
import uuid

import numpy as np

IMAGE_SUFFIXES = {".png", ".pgm", ".ppm", ".pbm", ".pnm", ".tif", ".tiff", ".jpg", ".jpeg", ".bmp", ".webp"}
WORKER_DIED = "the worker process died while processing this file (tried on two workers)"


def _natural_key(text):
    return [int(part) if part.isdigit() else part.lower() for part in re.split(r"(\d+)", text)]


def expand_paths(paths, *, recursive=False):
    """The files of `paths` in order: folders expanded to their image files
    (natural sort order; sub-folders too with `recursive`), files as given.

    Examples
    --------
    >>> import os, tempfile
    >>> d = tempfile.mkdtemp()
    >>> for name in ("f10.png", "f2.png", "f1.png", "notes.txt"):
    ...     open(os.path.join(d, name), "w").close()
    >>> [os.path.basename(p) for p in expand_paths([d])]
    ['f1.png', 'f2.png', 'f10.png']
    """
    if isinstance(paths, (str, os.PathLike)):
        paths = [paths]
    out = []
    for path in paths:
        path = os.fspath(path)
        if not os.path.isdir(path):
            out.append(path)
            continue
        found = []
        if recursive:
            for folder, dirs, files in os.walk(path):
                dirs.sort(key=_natural_key)
                found.extend(os.path.join(folder, f) for f in files)
        else:
            found = [os.path.join(path, f) for f in os.listdir(path) if os.path.isfile(os.path.join(path, f))]
        found = [f for f in found if os.path.splitext(f)[1].lower() in IMAGE_SUFFIXES]
        out.extend(sorted(found, key=lambda f: _natural_key(os.path.relpath(f, path))))
    return out


def _function_ref(func):
    """A name the workers can import: a Python-layer function name,
    "module:function", or a module-level function."""
    if isinstance(func, str):
        _resolve(func)
        return func
    if callable(func):
        module, name = getattr(func, "__module__", None), getattr(func, "__qualname__", "")
        if module and "<" not in name:
            ref = f"{module}:{name}"
            try:
                if _resolve(ref) is func:
                    return ref
            except (ImportError, AttributeError, ValueError):
                pass
        raise TypeError(f"func: {func!r} is not a module-level function the workers can import")
    raise TypeError(f"func: expected a function or its name, got {type(func).__name__}")


def _resolve(ref):
    import visionsuite

    if ":" in ref:
        module, _, name = ref.partition(":")
        obj = importlib.import_module(module)
        for part in name.split("."):
            obj = getattr(obj, part)
        return obj
    fn = getattr(visionsuite, ref, None)
    if ref.startswith("_") or not callable(fn) or isinstance(fn, type) or ref == "read_image":
        raise ValueError(f"func: {ref!r} is not a function of visionsuite (or give 'module:function')")
    return fn


def _as_result(value):
    if value is None:
        return None
    if dataclasses.is_dataclass(value) and hasattr(value, "as_dict"):
        return value.as_dict()
    if isinstance(value, np.ndarray):
        return {"array": value.tolist()}
    if isinstance(value, dict):
        return value
    return {"value": value}


def process_file(func_ref, path, params):
    """The record of one file (what each worker runs).

    Parameters
    ----------
    func_ref : str
        A visionsuite function name or "module:function".
    path : str
        The image file.
    params : dict
        Keyword arguments of the function.

    Returns
    -------
    dict
        ``path``, ``ok`` and ``result`` (a dict or None), or ``error``.

    Examples
    --------
    >>> process_file("sobel", "/no/such/file.png", {})["ok"]
    False
    """
    import visionsuite

    try:
        image = visionsuite.read_image(path)
    except Exception as exc:  # an unreadable or missing file is a record, not a failure of the run
        return {"path": path, "ok": False, "error": f"{type(exc).__name__}: {exc}"}
    try:
        result = _resolve(func_ref)(image, **params)
    except Exception as exc:
        return {"path": path, "ok": False, "error": f"{type(exc).__name__}: {exc}"}
    return {"path": path, "ok": True, "result": _as_result(result)}


def _worker_main(conn):
    while True:
        try:
            task = conn.recv()
        except EOFError:
            return
        if task is None:
            return
        index, func_ref, path, params = task
        conn.send((index, process_file(func_ref, path, params)))


class _LocalPool:
    """N spawned worker processes, one task each at a time, so that the file
    a dead worker held is known and can be given to another."""

    def __init__(self, workers):
        self.context = multiprocessing.get_context("spawn")
        self.workers = [self._start() for _ in range(workers)]

    def _start(self):
        parent, child = self.context.Pipe()
        proc = self.context.Process(target=_worker_main, args=(child,), daemon=True)
        proc.start()
        child.close()
        return {"proc": proc, "conn": parent, "task": None}

    def run(self, func_ref, paths, params, records, tick):
        pending = collections.deque(range(len(paths)))
        deaths = collections.Counter()
        while pending or any(w["task"] is not None for w in self.workers):
            for w in self.workers:
                if w["task"] is None and pending:
                    index = pending.popleft()
                    try:
                        w["conn"].send((index, func_ref, paths[index], params))
                        w["task"] = index
                    except (BrokenPipeError, OSError):
                        pending.appendleft(index)
                        self._replace(w)
            busy = [w for w in self.workers if w["task"] is not None]
            waitables = [w["conn"] for w in busy] + [w["proc"].sentinel for w in busy]
            ready = multiprocessing.connection.wait(waitables)
            for w in busy:
                if w["conn"] in ready or w["conn"].poll():
                    try:
                        index, record = w["conn"].recv()
                        records[index] = record
                        w["task"] = None
                        tick()
                        continue
                    except (EOFError, OSError):
                        pass
                if w["proc"].sentinel in ready or not w["proc"].is_alive():
                    w["proc"].join()
                    index = w["task"]
                    deaths[index] += 1
                    if deaths[index] < 2:
                        pending.appendleft(index)
                    else:
                        records[index] = {"path": paths[index], "ok": False,
                                          "error": f"{WORKER_DIED}; exit code {w['proc'].exitcode}"}
                        tick()
                    self._replace(w)

    def _replace(self, w):
        try:
            w["conn"].close()
        except OSError:
            pass
        if w["proc"].is_alive():
            w["proc"].kill()
        w["proc"].join()
        w.update(self._start())

    def close(self):
        for w in self.workers:
            try:
                w["conn"].send(None)
            except (BrokenPipeError, OSError):
                pass
        for w in self.workers:
            w["proc"].join(timeout=5)
            if w["proc"].is_alive():
                w["proc"].kill()
                w["proc"].join()
            w["conn"].close()


def _run_dask(client, func_ref, paths, params, records, tick):
    from distributed import as_completed
    from distributed.scheduler import KilledWorker

    run_id = uuid.uuid4().hex
    owner = {}

    def submit(index, attempt):
        fut = client.submit(process_file, func_ref, paths[index], params,
                            key=f"visionsuite-{run_id}-{index}-{attempt}", pure=False)
        owner[fut.key] = (index, attempt)
        return fut

    pending = as_completed([submit(index, 0) for index in range(len(paths))])
    for fut in pending:
        index, attempt = owner.pop(fut.key)
        try:
            records[index] = fut.result()
            tick()
        except KilledWorker:
            # The scheduler gave up on the task after its worker(s) died:
            # one more try, on whichever worker takes it now.
            if attempt == 0:
                pending.add(submit(index, 1))
            else:
                records[index] = {"path": paths[index], "ok": False, "error": WORKER_DIED}
                tick()
        except Exception as exc:
            records[index] = {"path": paths[index], "ok": False, "error": f"{type(exc).__name__}: {exc}"}
            tick()
        finally:
            fut.release()


def run(func, paths, *, workers=None, client=None, progress=None, recursive=False, **params):
    """Apply one Python-layer function with `params` to every image file.

    Parameters
    ----------
    func : str or callable
        A function of visionsuite by name ("measure_band") or as the function,
        or "module:function" / a module-level function of your own taking the
        image first.
    paths : str, os.PathLike or list of them
        Files and folders; folders give their image files in natural sort
        order (sub-folders too with `recursive`).
    workers : int, optional
        Number of local worker processes (started fresh, "spawn"; as with
        any spawned pool, a script that calls run() keeps its top-level
        code under ``if __name__ == "__main__":``).
    client : distributed.Client, optional
        A Dask client: the files are spread over its cluster's workers.
        Excludes `workers`. The scheduler itself reschedules the tasks of a
        worker that dies (up to its ``distributed.scheduler.allowed-failures``);
        a task it then gives up on is submitted once more.
    progress : bool, optional
        Show a progress bar (tqdm); None: only when standard error is a terminal.
    recursive : bool
        Expand folders recursively.
    **params
        Keyword arguments of `func`.

    Returns
    -------
    list of dict
        One record per file, in input order: ``path``, ``ok``, and the
        result as a dict (``None`` when the function returned None, a band
        that was not located for instance) or ``error`` with its message.

    Examples
    --------
    >>> import os, tempfile, numpy as np, visionsuite
    >>> from PIL import Image
    >>> d = tempfile.mkdtemp()
    >>> img = np.full((80, 100), 40, np.uint8)
    >>> img[:, 40:60] = 200
    >>> Image.fromarray(img).save(os.path.join(d, "band.png"))
    >>> open(os.path.join(d, "broken.png"), "wb").close()
    >>> records = visionsuite.batch.run("measure_band", [d], roi=(10, 10, 89, 69))
    >>> [(os.path.basename(r["path"]), r["ok"]) for r in records]
    [('band.png', True), ('broken.png', False)]
    >>> round(records[0]["result"]["width"], 3)
    20.0
    """
    func_ref = _function_ref(func)
    if workers is not None and client is not None:
        raise ValueError("workers, client: give at most one of them")
    if workers is not None:
        if isinstance(workers, bool) or not isinstance(workers, int) or workers < 1:
            raise ValueError(f"workers: expected a number of processes of 1 or more, got {workers!r}")
    files = expand_paths(paths, recursive=recursive)
    records = [None] * len(files)
    show = sys.stderr.isatty() if progress is None else bool(progress)
    bar = None
    if show and files:
        from tqdm import tqdm

        bar = tqdm(total=len(files), unit="file", file=sys.stderr)

    def tick():
        if bar is not None:
            bar.update(1)

    try:
        if client is not None:
            _run_dask(client, func_ref, files, params, records, tick)
        elif workers is not None:
            pool = _LocalPool(min(workers, max(len(files), 1)))
            try:
                pool.run(func_ref, files, params, records, tick)
            finally:
                pool.close()
        else:
            for index, path in enumerate(files):
                records[index] = process_file(func_ref, path, params)
                tick()
    finally:
        if bar is not None:
            bar.close()
    return records


def _parse_value(text):
    try:
        return ast.literal_eval(text)
    except (ValueError, SyntaxError):
        return text


def _flatten(prefix, value, out):
    if isinstance(value, dict):
        for key, item in value.items():
            _flatten(f"{prefix}.{key}" if prefix else key, item, out)
    elif isinstance(value, list) and len(value) <= 4 and all(not isinstance(v, (list, dict)) for v in value):
        for i, item in enumerate(value):
            out[f"{prefix}.{i}"] = item
    elif isinstance(value, list):
        out[prefix] = json.dumps(value)
    else:
        out[prefix] = value


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="python3 -m visionsuite.batch",
        description="Run one visionsuite function over image files; unknown --name value pairs are the "
                    "function's parameters (values as Python literals: --roi 10,10,89,69 --edges whole).")
    parser.add_argument("func", help="function name (measure_band, threshold, ...) or module:function")
    parser.add_argument("paths", nargs="+", help="image files and folders")
    parser.add_argument("--workers", type=int, help="local worker processes")
    parser.add_argument("--scheduler", help="address of a Dask scheduler (tcp://host:8786)")
    parser.add_argument("--recursive", action="store_true", help="expand folders recursively")
    parser.add_argument("--no-progress", action="store_true", help="no progress bar")
    out = parser.add_mutually_exclusive_group()
    out.add_argument("--jsonl", help="write one JSON record a line to this file (default: standard output)")
    out.add_argument("--csv", help="write a CSV table to this file")
    args, rest = parser.parse_known_args(argv)
    params = {}
    i = 0
    while i < len(rest):
        if not rest[i].startswith("--") or i + 1 >= len(rest):
            parser.error(f"parameters come as --name value pairs, got {rest[i]!r}")
        params[rest[i][2:].replace("-", "_")] = _parse_value(rest[i + 1])
        i += 2
    client = None
    if args.scheduler:
        from distributed import Client

        client = Client(args.scheduler)
    try:
        records = run(args.func, args.paths, workers=args.workers, client=client,
                      progress=False if args.no_progress else None, recursive=args.recursive, **params)
    except (TypeError, ValueError) as exc:
        parser.error(str(exc))
    finally:
        if client is not None:
            client.close()
    if args.csv:
        rows = []
        for r in records:
            row = {}
            _flatten("", r, row)
            rows.append(row)
        fields = list(dict.fromkeys(k for row in rows for k in row))
        with open(args.csv, "w", newline="") as f:
            writer = csv.DictWriter(f, fieldnames=fields)
            writer.writeheader()
            writer.writerows(rows)
    else:
        f = open(args.jsonl, "w") if args.jsonl else sys.stdout
        try:
            for r in records:
                f.write(json.dumps(r) + "\n")
        finally:
            if f is not sys.stdout:
                f.close()
    return 0 if all(r["ok"] for r in records) else 1


if __name__ == "__main__":
    sys.exit(main())
