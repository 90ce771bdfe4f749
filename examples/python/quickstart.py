"""zelnumkit from Python: statistics, distributions, linear algebra, a 4-D file.

Run after building with the Python module (see README, "Python"):
    PYTHONPATH=build/python /usr/bin/python3 examples/python/quickstart.py
"""

import os
import tempfile

import numpy as np

import zelnumkit as zk

rng = np.random.default_rng(7)

# Descriptive statistics straight on a NumPy array (no copy of float64 data).
x = rng.normal(loc=10.0, scale=2.0, size=100_000)
mean, var = zk.MeanVar(x)
print(f"mean {mean:.4f}  variance {var:.4f}  quartiles {np.round(zk.Quartiles(x), 4)}")

# A TVector shares its storage with NumPy: fill it through the view.
v = zk.TVector.zeros(5)
v.array[:] = [3.0, 1.0, 4.0, 1.0, 5.0]
print("TVector", np.asarray(v), "mode", v.Mode(), "skewness, kurtosis", v.SkewKurt())

# Distributions, vectorised over arrays: two-sided 5 % critical values of t.
df = np.array([5, 10, 30])
print("t 0.975 quantiles", zk.tDistriQuantile(0.975, df))

# Linear algebra: least squares through the singular value decomposition.
a = np.column_stack([np.ones(50), np.linspace(0, 1, 50)])
b = 2.0 + 3.0 * a[:, 1] + rng.normal(scale=0.1, size=50)
coef, se_factor = zk.LeastSquares(a, b)
print("intercept, slope", coef)
print("det", zk.Determinant([[2.0, 1.0], [1.0, 3.0]]))

# Distance matrix of objects (rows) over variables (columns).
pts = rng.normal(size=(4, 3))
print("Euclidean distances\n", np.round(zk.CalcDistMat(pts, zk.dmEuclid), 3))

# A 4-D array (time slots, layers, rows, columns) and its binary file.
cube = zk.TMat4D(rng.normal(size=(2, 6, 3, 4)))
with tempfile.TemporaryDirectory() as d:
    fname = os.path.join(d, "cube.bin")
    cube.SaveBinary(fname)
    print("header", zk.ReadBinaryHeader(fname))
    print("layer 2 of time slot 1\n", np.round(zk.ReadLayer(fname, 2, 1), 3))
print("per-pixel mean over layers\n", np.round(cube.MeanOfLayersToMatrix(), 3))

# Progress of long computations; Ctrl-C aborts them.
zk.set_progress(lambda stat: None)
zk.Invert(np.eye(50) * 2 + 0.1)
zk.set_progress(None)

# Library errors are Python exceptions with the library's messages.
try:
    zk.ReadLayer("no-such-file.bin", 1, 1)
except zk.EInOutError as e:
    print("error:", e)
