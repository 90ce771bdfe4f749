"""Speed of the Python module, side by side with SciPy, in one run.

    PYTHONPATH=build/python /usr/bin/python3 bench/python/bench_python.py [--dask-gib 3] [--skip-dask | --only-dask]

1. Per-call overhead of a scalar distribution function against scipy.stats
   (and scipy.special, SciPy's thin ufunc layer).
2. The same functions vectorised over 10^6 values.
3. Vector statistics (MeanVar, SkewKurt) on a NumPy array of 10^7 values,
   run on the array's buffer, against the C++ TVector member on a vector of
   the same values (the bound method: one C++ call).
4. zelnumkit.dask layer statistics of a file of several GiB in a temporary
   folder on a local cluster of 1 and of 2 worker processes.
Medians of several repetitions; the machine may be busy, so read ratios.
"""

import argparse
import os
import statistics
import tempfile
import time
import timeit

import numpy as np
from scipy import special, stats

import zelnumkit as zk


def median_time(fn, number, repeat=7):
    return statistics.median(timeit.repeat(fn, number=number, repeat=repeat)) / number


def row(name, ours, peer, peer_name):
    print(f"{name:44s} zelnumkit {ours * 1e6:10.2f} us   {peer_name} {peer * 1e6:10.2f} us   ratio {ours / peer:6.3f}")


def scalar_and_vector():
    print("== scalar calls (per call)")
    cases = [
        ("t integral (1.5, df 10)", lambda: zk.tDistriIntegral(1.5, 10), lambda: stats.t.cdf(1.5, 10),
         lambda: special.stdtr(10, 1.5)),
        ("chi2 quantile (0.95, df 7)", lambda: zk.chi2DistriQuantile(0.95, 7), lambda: stats.chi2.ppf(0.95, 7),
         lambda: special.chdtri(7, 0.05)),
        ("F integral (2.5, 3, 12)", lambda: zk.FDistriIntegral(2.5, 3, 12), lambda: stats.f.cdf(2.5, 3, 12),
         lambda: special.fdtr(3, 12, 2.5)),
    ]
    for name, ours, st, sp in cases:
        a, b, c = median_time(ours, 2000), median_time(st, 200), median_time(sp, 2000)
        row(name, a, b, "scipy.stats")
        row("", a, c, "scipy.special")
    print("== vectorised over 10^6 values (per call)")
    x = np.linspace(-5, 5, 10**6)
    p = np.linspace(1e-6, 1 - 1e-6, 10**6)
    f = np.linspace(0.01, 10, 10**6)
    cases = [
        ("t integral, df 10", lambda: zk.tDistriIntegral(x, 10), lambda: stats.t.cdf(x, 10),
         lambda: special.stdtr(10, x)),
        ("t quantile, df 10", lambda: zk.tDistriQuantile(p, 10), lambda: stats.t.ppf(p, 10),
         lambda: special.stdtrit(10, p)),
        ("chi2 integral, df 7", lambda: zk.chi2DistriIntegral(f, 7), lambda: stats.chi2.cdf(f, 7),
         lambda: special.chdtr(7, f)),
        ("F integral, 3 and 12", lambda: zk.FDistriIntegral(f, 3, 12), lambda: stats.f.cdf(f, 3, 12),
         lambda: special.fdtr(3, 12, f)),
    ]
    for name, ours, st, sp in cases:
        a, b, c = median_time(ours, 1, 5), median_time(st, 1, 5), median_time(sp, 1, 5)
        row(name, a, b, "scipy.stats")
        row("", a, c, "scipy.special")


def vector_statistics():
    print("== statistics of 10^7 values: NumPy array (no copy) against the C++ TVector member")
    a = np.random.default_rng(1).normal(size=10**7)
    v = zk.TVector(a)
    cases = [
        ("MeanVar", lambda: zk.MeanVar(a), lambda: v.MeanVar()),
        ("SkewKurt", lambda: zk.SkewKurt(a), lambda: v.SkewKurt()),
        ("Sum", lambda: zk.Sum(a), lambda: v.Sum()),
    ]
    for name, ours, cpp in cases:
        x, y = median_time(ours, 3, 9), median_time(cpp, 3, 9)
        print(f"{name:44s} NumPy array {x * 1e3:8.3f} ms   TVector {y * 1e3:8.3f} ms   ratio {x / y:6.3f}")
    print(f"{'numpy mean + var(ddof=1), for scale':44s} {median_time(lambda: (a.mean(), a.var(ddof=1)), 3, 5) * 1e3:8.3f} ms")


def dask_layers(gib):
    from distributed import Client, LocalCluster

    import zelnumkit.dask as zd

    print(f"== zelnumkit.dask layer statistics of a {gib} GiB file")
    nc, nr, nl = 512, 512, 16  # 2 MiB per layer, 32 MiB per time slot
    nslots = int(gib * 1024 / 32)
    with tempfile.TemporaryDirectory() as d:
        fname = os.path.join(d, "layers.bin")
        m = zk.TMat4D(np.random.default_rng(3).normal(size=(1, nl, nr, nc)))
        t0 = time.perf_counter()
        m.SaveBinary(fname)
        for t in range(1, nslots):
            m.array[...] += 1.0
            m.AppendToBinaryFile(fname)
        print(f"file {os.path.getsize(fname) / 2**30:.2f} GiB ({nslots * nl} layers) written in "
              f"{time.perf_counter() - t0:.1f} s")
        times = {}
        for workers in (1, 2):
            with LocalCluster(n_workers=workers, threads_per_worker=1, dashboard_address=None,
                              memory_limit="1GiB", silence_logs=40) as cluster, Client(cluster):
                zd.layer_stats(fname)  # warm-up: imports and page cache
                runs = []
                for _ in range(3):
                    t0 = time.perf_counter()
                    zd.layer_stats(fname)
                    runs.append(time.perf_counter() - t0)
                times[workers] = statistics.median(runs)
                print(f"{workers} worker(s): median {times[workers]:.2f} s of {['%.2f' % r for r in runs]}")
        print(f"speed-up 2 workers / 1 worker: {times[1] / times[2]:.2f}x")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dask-gib", type=float, default=3.0)
    ap.add_argument("--skip-dask", action="store_true")
    ap.add_argument("--only-dask", action="store_true")
    args = ap.parse_args()
    if not args.only_dask:
        scalar_and_vector()
        vector_statistics()
    if not args.skip_dask:
        dask_layers(args.dask_gib)


if __name__ == "__main__":
    main()
