"""zelnumkit kernels on Dask arrays, for data beyond one machine's memory.

Two computations run on Dask's schedulers, the distributed one included
(create a ``distributed.Client`` first; every computation below then runs
on its cluster):

* ``layer_stats``: per-pixel mean, minimum, maximum and standard deviation
  over the layers and time slots of a 4-D binary file. Each task opens the
  file and reads one layer with the library's ``ReadLayer`` (so workers on
  other machines read it from shared storage; nothing of the file passes
  through the client), reduces its layers with the library's per-pixel
  layer statistics, and the partial results are merged pairwise with the
  parallel mean/variance update (Chan, Golub and LeVeque 1979): exact
  merging, no second pass over the data.
* ``dist_mat``: the distance matrix of many objects as a Dask array of
  blocks; a block on the diagonal is ``CalcDistMat`` of its rows, one off
  the diagonal the same measure between two row blocks (``CrossDistMat``),
  and the blocks below the diagonal are the transposes of those above.

Every worker must be able to ``import zelnumkit`` (the same build).
"""

import os

import dask
import dask.array as da
import numpy as np
from dask.base import tokenize

from . import _zelnumkit as _zk

__all__ = ["layer_array", "layer_stats", "merge_moments", "dist_mat"]


# ---- 4-D files: layers as chunks -------------------------------------------------


def _header(fname):
    h = _zk.ReadBinaryHeader(fname)
    return h["ntslots"], h["nlayers"], h["nrows"], h["ncols"]


def _file_token(fname):
    # Task names follow the file's identity and version: a rewritten file
    # is never answered from results of the old one.
    st = os.stat(fname)
    return os.path.abspath(fname), st.st_size, st.st_mtime_ns


def _read_block(fname, layers_per_chunk, nlayers, block_id=None):
    t, lb = block_id[0], block_id[1]
    first = lb * layers_per_chunk
    last = min(first + layers_per_chunk, nlayers)
    return np.stack([_zk.ReadLayer(fname, l + 1, t + 1) for l in range(first, last)])[None]


def layer_array(fname, layers_per_chunk=1):
    """The 4-D binary file ``fname`` as a lazy Dask array of shape
    (time slots, layers, rows, columns), one chunk per ``layers_per_chunk``
    layers of one time slot. Each chunk is read on demand with the library's
    ``ReadLayer`` by the worker that needs it."""
    if layers_per_chunk < 1:
        raise ValueError("layer_array: layers_per_chunk must be at least 1")
    nt, nl, nr, nc = _header(fname)
    lchunks = [layers_per_chunk] * (nl // layers_per_chunk)
    if nl % layers_per_chunk:
        lchunks.append(nl % layers_per_chunk)
    name = "zelnumkit-layers-" + tokenize(_file_token(fname), layers_per_chunk)
    return da.map_blocks(
        _read_block,
        fname,
        layers_per_chunk,
        nl,
        name=name,
        chunks=((1,) * nt, tuple(lchunks), (nr,), (nc,)),
        dtype=np.float64,
        meta=np.empty((0, 0, 0, 0)),
    )


def _read_moments(fname, layers_per_chunk, nlayers, block_id):
    return _chunk_moments(_read_block(fname, layers_per_chunk, nlayers, block_id=block_id))


def _chunk_moments(block):
    """(count, mean, M2, minimum, maximum) per pixel of one chunk, from the
    library's per-pixel layer statistics (population standard deviation,
    so M2 = count * sd^2). A chunk of one layer is its own mean, minimum
    and maximum, with M2 = 0 (a scalar: less to send between workers)."""
    nt, nl = block.shape[0], block.shape[1]
    n = nt * nl
    if n == 1:
        x = block[0, 0]
        return 1, x, 0.0, x, x
    m = _zk.TMat4D(block)
    mean = m.MeanOfLayersToMatrix(nthreads=1)
    sd = m.StdDevOfLayersToMatrix(nthreads=1)
    return (
        n,
        mean,
        n * sd * sd,
        m.MinimumOfLayersToMatrix(nthreads=1),
        m.MaximumOfLayersToMatrix(nthreads=1),
    )


def merge_moments(a, b):
    """Merges two partial results (count, mean, M2, minimum, maximum) of
    disjoint sets of values: with d = mean_b - mean_a and n = n_a + n_b,
    mean = mean_a + d n_b / n and M2 = M2_a + M2_b + d^2 n_a n_b / n."""
    na, ma, qa, lo_a, hi_a = a
    nb, mb, qb, lo_b, hi_b = b
    n = na + nb
    # Written with few temporaries: a worker merges layers of any size.
    d = mb - ma
    m2 = d * d
    m2 *= na * nb / n
    m2 += qa
    m2 += qb
    d *= nb / n
    d += ma
    return n, d, m2, np.minimum(lo_a, lo_b), np.maximum(hi_a, hi_b)


def _merge_all(*parts):
    acc = parts[0]
    for p in parts[1:]:
        acc = merge_moments(acc, p)
    return acc


def _finish(parts):
    n, mean, m2, lo, hi = parts
    std = np.sqrt(np.broadcast_to(m2, np.shape(mean)) / n)
    return {"mean": mean, "min": lo, "max": hi, "std": std, "count": n}


def layer_stats(fname, layers_per_chunk=1, split_every=8, compute=True):
    """Per-pixel statistics over all layers and time slots of the 4-D binary
    file ``fname``: a dict with ``mean``, ``min``, ``max`` and ``std``
    (population standard deviation, divisor N, as the library's
    StdDevOfLayersToMatrix), each of shape (rows, columns), and ``count``
    (values per pixel). Memory per task stays at a few layers whatever the
    file's size. The partial results are merged in a tree of fan-in
    ``split_every``. With ``compute=False`` the Dask delayed object is
    returned instead of the result."""
    if split_every < 2:
        raise ValueError("layer_stats: split_every must be at least 2")
    if layers_per_chunk < 1:
        raise ValueError("layer_stats: layers_per_chunk must be at least 1")
    nt, nl, _, _ = _header(fname)
    # One task per chunk reads it and reduces it at once (the chunks of
    # layer_array): the raw layers never wait in a worker's memory.
    name = "zelnumkit-moments-" + tokenize(_file_token(fname), layers_per_chunk)
    parts = [
        dask.delayed(_read_moments, pure=True)(fname, layers_per_chunk, nl, (t, lb), dask_key_name="%s-%d-%d" % (name, t, lb))
        for t in range(nt)
        for lb in range(-(-nl // layers_per_chunk))
    ]
    while len(parts) > 1:
        parts = [
            dask.delayed(_merge_all)(*parts[i : i + split_every]) if len(parts[i : i + split_every]) > 1 else parts[i]
            for i in range(0, len(parts), split_every)
        ]
    result = dask.delayed(_finish)(parts[0])
    return result.compute() if compute else result


# ---- distance matrices in blocks ----------------------------------------------------------


def _diag_block(x, mode):
    return _zk.CalcDistMat(x, _zk.TDistMode(mode))


def _cross_block(a, b, mode):
    return _zk.CrossDistMat(a, b, _zk.TDistMode(mode))


def dist_mat(x, mode=_zk.dmEuclid, block_rows=2000):
    """Distance (or similarity) matrix of the rows of ``x`` (a NumPy or Dask
    array, rows = objects, columns = variables) as a lazy Dask array of
    ``block_rows`` x ``block_rows`` blocks; equal to ``CalcDistMat(x, mode)``
    up to rounding. Each block pair above the diagonal is one task; the
    result may be larger than any worker's memory (store it with
    ``to_zarr`` or reduce it blockwise)."""
    mode = int(mode)
    if mode not in {int(v) for v in _zk.TDistMode.__members__.values()}:
        raise ValueError("dist_mat: unknown distance mode %d" % mode)
    x = da.asarray(x).astype(np.float64)
    if x.ndim != 2:
        raise ValueError("dist_mat: expected a 2-D array of objects (rows) and variables (columns), got %d-D" % x.ndim)
    x = x.rechunk({0: block_rows, 1: -1})
    rows = x.to_delayed()[:, 0]
    sizes = x.chunks[0]
    k = len(rows)
    upper = {}
    for i in range(k):
        for j in range(i, k):
            f = _diag_block if i == j else _cross_block
            args = (rows[i], mode) if i == j else (rows[i], rows[j], mode)
            upper[i, j] = da.from_delayed(dask.delayed(f)(*args), shape=(sizes[i], sizes[j]), dtype=np.float64)
    return da.block([[upper[i, j] if i <= j else upper[j, i].T for j in range(k)] for i in range(k)])
