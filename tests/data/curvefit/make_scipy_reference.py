"""Reference values of the smoothing-spline tests, computed with SciPy's
make_smoothing_spline (the natural cubic spline g minimising
sum w (y - g(x))^2 + lam * integral g''^2, solved exactly).

    /usr/bin/python3 tests/data/curvefit/make_scipy_reference.py > tests/data/curvefit/scipy_reference.txt

The data are the cars set of reference.txt (written by make_reference.R);
ties in x are merged at their mean y with their count as weight, and
lam = s / (1 - s) * h**3 / 6 with h the mean spacing of the distinct x.
Layout as in reference.txt: "value <set> <key> <number>"; only points
inside the range of x are given (SciPy extrapolates with the end cubic, the
library with a straight line).
"""
import os

import numpy as np
import scipy
from scipy.interpolate import make_smoothing_spline

here = os.path.dirname(os.path.abspath(__file__))
lines = open(os.path.join(here, "reference.txt")).read().split("\n")
start = next(i for i, l in enumerate(lines) if l.startswith("data cars "))
n = int(lines[start].split()[2])
xy = np.array([[float(t) for t in lines[start + 1 + k].split()] for k in range(n)])
x, y = xy[:, 0], xy[:, 1]
at = {k: float(l.split()[3]) for l in lines if l.startswith("value cars at")
      for k in [int(l.split()[2][2:])]}

ux = np.unique(x)
cnt = np.array([np.sum(x == u) for u in ux], dtype=float)
ym = np.array([y[x == u].mean() for u in ux])
h = (ux[-1] - ux[0]) / (len(ux) - 1)
print("# Reference values for the TCurveFit tests, written by make_scipy_reference.py with SciPy %s." %
      scipy.__version__)
for s in (0.5, 0.9):
    lam = s / (1 - s) * h ** 3 / 6
    g = make_smoothing_spline(ux, ym, w=cnt, lam=lam)
    key = "exact%d_" % round(s * 10)
    fq = 1 - np.sum((y - g(x)) ** 2) / np.sum((y - y.mean()) ** 2)
    print("value cars %sfq %.17g" % (key, fq))
    for k in sorted(at):
        if ux[0] <= at[k] <= ux[-1]:
            print("value cars %s%d %.17g" % (key, k, g(at[k])))
