#!/usr/bin/python3
"""SciPy's timings of the tasks of bench/cluster_bench.cpp (same sizes):
linkage of 4000 10-D points per method, and 20 iterations of kmeans2 on
10^5 x 10 with k = 10. Medians of 3 runs, CPU seconds of the process
(the machine may be shared; the C++ benchmark reports CPU time as well).
    /usr/bin/python3 bench/scipy_cluster_timing.py
"""
import statistics
import time

import numpy as np
from scipy.cluster.hierarchy import linkage
from scipy.cluster.vq import kmeans2
from scipy.spatial.distance import pdist


def median_time(f, runs=3):
    t = []
    for _ in range(runs):
        s = time.process_time()
        f()
        t.append(time.process_time() - s)
    return statistics.median(t)


rng = np.random.default_rng(1)
x = rng.standard_normal((4000, 10)) + (np.arange(4000) % 7)[:, None]
for m in ["single", "complete", "average", "weighted", "ward"]:
    # the distance matrix is part of the task, as in AgglomClustering
    print(f"linkage {m:9s} {median_time(lambda: linkage(pdist(x), method=m)):.3f} s")
y = rng.standard_normal((100000, 10)) + (np.arange(100000) % 7)[:, None]
print(f"kmeans2 20 iterations {median_time(lambda: kmeans2(y, y[:10], iter=20, minit='matrix')):.3f} s")
