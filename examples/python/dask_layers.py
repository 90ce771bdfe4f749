"""Per-pixel layer statistics of a 4-D file on a Dask cluster.

    PYTHONPATH=build/python /usr/bin/python3 examples/python/dask_layers.py [scheduler-address]

Without an address a local cluster of two worker processes is started. With
one (for instance tcp://scheduler:8786) the work runs on that cluster; the
file must then lie on storage every worker can read under the same path.
"""

import os
import sys
import tempfile

import numpy as np
from distributed import Client, LocalCluster

import zelnumkit as zk
import zelnumkit.dask as zd


def make_file(fname, nslots=8):
    rng = np.random.default_rng(1)
    m = zk.TMat4D(rng.normal(size=(1, 10, 200, 300)))
    m.SaveBinary(fname)
    for t in range(1, nslots):
        m.array[:] = rng.normal(loc=t, size=m.shape)
        m.AppendToBinaryFile(fname)


def main():
    if len(sys.argv) > 1:
        client = Client(sys.argv[1])
    else:
        client = Client(LocalCluster(n_workers=2, threads_per_worker=1, dashboard_address=None))
    with client, tempfile.TemporaryDirectory() as d:
        fname = os.path.join(d, "layers.bin")
        make_file(fname)
        print("file", zk.ReadBinaryHeader(fname), os.path.getsize(fname) // 2**20, "MiB")
        s = zd.layer_stats(fname)
        print("values per pixel", s["count"])
        for key in ("mean", "std", "min", "max"):
            print(f"{key:5s} over all pixels: {s[key].min():8.4f} .. {s[key].max():8.4f}")
        # Distance matrix of 5000 objects in blocks, reduced blockwise.
        x = np.random.default_rng(2).normal(size=(5000, 8))
        dist = zd.dist_mat(x, zk.dmEuclid, block_rows=1000)
        print("mean distance", float(dist.mean().compute()))


if __name__ == "__main__":
    main()
