#!/usr/bin/python3
# Writes tests/data/hyptest_exact.txt, reference values of the runs test and
# the density estimate (tests/statis/hyptest_reference_test.cpp).
#
#   /usr/bin/python3 tests/data/hyptest_reference.py > tests/data/hyptest_exact.txt
#
# Where the values come from:
#
# * runs n1 n2 R p: P(number of runs <= R) for n1 objects of one kind and n2
#   of another, as an exact fraction rounded once to a double. For
#   n1 + n2 <= 16 by enumerating every arrangement; beyond, from the
#   counts 2 C(n1-1, j-1) C(n2-1, j-1) (R = 2j) and C(n1-1, j) C(n2-1, j-1)
#   + C(n1-1, j-1) C(n2-1, j) (R = 2j + 1) in integers (Python's exact
#   arithmetic and fractions).
# * kde t f: scipy.stats.gaussian_kde of the values 101, 102, ..., 120 with
#   bw_method = 0.8 / std(x, ddof=1) (a Gaussian of standard deviation 0.8
#   about each value), at t = 95, 96, ..., 126.
from fractions import Fraction
from itertools import combinations
from math import comb

import numpy as np
from scipy.stats import gaussian_kde


def runs_by_enumeration(n1, n2):
    n = n1 + n2
    counts = {}
    for ones in combinations(range(n), n1):
        s = [0] * n
        for i in ones:
            s[i] = 1
        r = 1 + sum(1 for i in range(1, n) if s[i] != s[i - 1])
        counts[r] = counts.get(r, 0) + 1
    return counts, comb(n, n1)


def runs_by_counts(n1, n2):
    def c(a, b):
        return comb(a, b) if 0 <= b <= a else 0
    counts = {}
    for r in range(2, n1 + n2 + 1):
        j = r // 2
        if r % 2 == 0:
            k = 2 * c(n1 - 1, j - 1) * c(n2 - 1, j - 1)
        else:
            k = c(n1 - 1, j) * c(n2 - 1, j - 1) + c(n1 - 1, j - 1) * c(n2 - 1, j)
        if k:
            counts[r] = k
    return counts, comb(n1 + n2, n1)


def emit(n1, n2, counts, total, rs):
    for R in rs:
        p = Fraction(sum(k for r, k in counts.items() if r <= R), total)
        print("runs", n1, n2, R, repr(float(p)))


for n1, n2 in [(3, 3), (1, 5), (4, 7), (8, 8), (6, 10)]:
    counts, total = runs_by_enumeration(n1, n2)
    emit(n1, n2, counts, total, range(1, n1 + n2 + 2))
for n1, n2 in [(25, 25), (20, 25), (60, 68), (60, 70), (100, 100), (3, 400)]:
    counts, total = runs_by_counts(n1, n2)
    mid = 2 * n1 * n2 // (n1 + n2) + 1
    emit(n1, n2, counts, total, sorted({2, 3, 5, mid - 12, mid - 5, mid, mid + 5, 2 * min(n1, n2) + 1}))

x = np.arange(101.0, 121.0)
kde = gaussian_kde(x, bw_method=0.8 / np.std(x, ddof=1))
for t in range(95, 127):
    print("kde", t, repr(float(kde(float(t))[0])))
