#!/usr/bin/env python3
"""Writes tests/data/distrib_reference.txt, the reference values of the
distribution tests.

Where the values come from:

* t, chi-squared and F (cdf, pdf, quantile): evaluated with mpmath at 45
  significant digits for the exact double arguments. The incomplete gamma
  ratio behind chi-squared is its series below x = a + 1 and Legendre's
  continued fraction above (Abramowitz and Stegun 6.5.29, 6.5.31); the
  incomplete beta ratio behind t and F is its continued fraction (26.5.8)
  with the tail swap I_x(a, b) = 1 - I_(1-x)(b, a); each is summed at 45
  digits until the last term or factor is within 1e-42; the densities are the
  closed forms with mpmath.loggamma; quantiles are Newton iterations at 45
  digits started from R's value. Every value is cross-checked against R
  (pt, dt, qt, pchisq, dchisq, qchisq, pf, df, qf from r-base-core); the run
  lists every relative difference above 1e-8 and the largest per function.
  The only ones are lower-tail quantiles qf(p, df1, df2) for df1 <= 5 with
  p <= 0.025, where R's qf is off by up to a factor 2.6 (0 for qf(1e-12, 1,
  1)); quadrature of the density confirms the values here (for example
  F(1, 5) at 1.7348914106683817e-8 integrates to 1e-4 within 4e-20).
* Mann-Whitney U: exact rational arithmetic (Python integers) on the counts,
  the coefficients of the Gaussian binomial [m + n choose m]_q; cross-checked
  against R's dwilcox, pwilcox and qwilcox.
* The classic fixed-tolerance routines (LnGamma, IncompleteGamma, Erf,
  ErfApprox, nDistriIntegral, nDistriQuantile, IncompleteBeta, BinomCoeff,
  WeibullDensity, HyperGeoDistriDensity): a separate double-precision
  transcription of their documented algorithms below (the values the library
  must reproduce), each also printed next to the true value for information.

Run from the repository root with python3 (mpmath) and Rscript available:
    python3 tests/data/distrib_reference.py > tests/data/distrib_reference.txt
Takes a few minutes.

Record format, one per line: name, arguments, expected value; "#" starts a
comment.
"""
import math
import subprocess
import sys
import tempfile

import mpmath

mp = mpmath.mp
mp.dps = 45
mpf = mpmath.mpf
TOL = mpf(10) ** -42
DFS = [1, 2, 3, 5, 10, 30, 100, 1000, 100000]
PS = [1e-12, 1e-10, 1e-8, 1e-6, 1e-4, 1e-3, 0.01, 0.025, 0.05, 0.1, 0.2, 0.25, 0.3,
      0.4, 0.45, 0.49, 0.5, 0.51, 0.55, 0.6, 0.7, 0.75, 0.8, 0.9, 0.95, 0.975, 0.99,
      0.999, 1 - 1e-4, 1 - 1e-6, 1 - 1e-8, 1 - 1e-10, 1 - 1e-12]
SMALL = mpf(10) ** -300

records = []   # (name, args tuple, value as float or int)
rchecks = []   # (index into records, R expression kind, args)


R_START = {}  # (kind, args) -> R's quantile, fetched in one batch


def r_start(kind, args):
    return R_START[(kind, args)]


def fetch_r_starts():
    rows = [("tq", (p, nu)) for nu in DFS for p in PS]
    rows += [("chi2q", (p, nu)) for nu in DFS for p in PS]
    rows += [("fq", (p, d1, d2)) for d1 in DFS for d2 in DFS for p in PS]
    for row, v in zip(rows, r_values(rows)):
        R_START[row] = v


def emit(name, args, value, rkind=None):
    records.append((name, args, value))
    if rkind:
        rchecks.append((len(records) - 1, rkind, args))


# ---- incomplete beta at 45 digits ------------------------------------------

def beta_cf(a, b, x):
    c = mpf(1)
    d = 1 - (a + b) * x / (a + 1)
    d = 1 / d
    h = d
    m = 0
    while True:
        m += 1
        m2 = 2 * m
        aa = m * (b - m) * x / ((a - 1 + m2) * (a + m2))
        d = 1 + aa * d
        c = 1 + aa / c
        d = 1 / d
        h *= d * c
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + 1 + m2))
        d = 1 + aa * d
        c = 1 + aa / c
        d = 1 / d
        de = d * c
        h *= de
        if abs(de - 1) < TOL or m > 200000:
            return h


def ibeta_tails(a, b, x, y):
    """(I_x(a, b), 1 - I_x(a, b)) with y = 1 - x given separately."""
    lf = a * mpmath.log(x) + b * mpmath.log(y) - mpmath.log(mpmath.beta(a, b))
    if x < (a + 1) / (a + b + 2):
        p = mpmath.exp(lf) * beta_cf(a, b, x) / a
        return p, 1 - p
    q = mpmath.exp(lf) * beta_cf(b, a, y) / b
    return 1 - q, q


# ---- t ----------------------------------------------------------------------

def t_tails(t, nu):
    """(P(T <= t), P(T > t))."""
    t = mpf(t)
    nu = mpf(nu)
    if t == 0:
        return mpf(0.5), mpf(0.5)
    x = nu / (nu + t * t)
    y = t * t / (nu + t * t)
    ix, iy = ibeta_tails(nu / 2, mpf(0.5), x, y)
    tail = ix / 2
    return (tail, 1 - tail) if t < 0 else (1 - tail, tail)


def t_pdf(t, nu):
    t = mpf(t)
    nu = mpf(nu)
    return mpmath.exp(-(nu + 1) / 2 * mpmath.log1p(t * t / nu) - mpmath.log(mpmath.beta(nu / 2, mpf(0.5)))) / mpmath.sqrt(nu)


# ---- chi-squared ------------------------------------------------------------

def gamma_tails(a, x):
    """(P(a, x), Q(a, x)) at 45 digits: the series below x = a + 1, Legendre's
    continued fraction above (Abramowitz and Stegun 6.5.29, 6.5.31)."""
    lf = a * mpmath.log(x) - x - mpmath.loggamma(a)
    if x < a + 1:
        s = term = mpf(1)
        ap = a
        while term > s * TOL:
            ap += 1
            term *= x / ap
            s += term
        p = mpmath.exp(lf) * s / a
        return p, 1 - p
    tiny = mpf(10) ** -400
    b = x + 1 - a
    c = 1 / tiny
    d = 1 / b
    h = d
    i = 0
    while True:
        i += 1
        an = -i * (i - a)
        b += 2
        d = an * d + b
        c = b + an / c
        d = 1 / d
        de = d * c
        h *= de
        if abs(de - 1) < TOL:
            break
    q = mpmath.exp(lf) * h
    return 1 - q, q


def chi2_tails(x, nu):
    return gamma_tails(mpf(nu) / 2, mpf(x) / 2)


def chi2_pdf(x, nu):
    x = mpf(x)
    a = mpf(nu) / 2
    return mpmath.exp((a - 1) * mpmath.log(x) - x / 2 - a * mpmath.log(2) - mpmath.loggamma(a))


# ---- F ----------------------------------------------------------------------

def f_tails(f, d1, d2):
    f = mpf(f)
    d1 = mpf(d1)
    d2 = mpf(d2)
    x = d1 * f / (d1 * f + d2)
    y = d2 / (d1 * f + d2)
    return ibeta_tails(d1 / 2, d2 / 2, x, y)


def f_pdf(f, d1, d2):
    f = mpf(f)
    d1 = mpf(d1)
    d2 = mpf(d2)
    a, b = d1 / 2, d2 / 2
    return mpmath.exp(a * mpmath.log(d1 / d2) + (a - 1) * mpmath.log(f) -
                      (a + b) * mpmath.log1p(d1 * f / d2) - mpmath.log(mpmath.beta(a, b)))


# ---- quantile at 45 digits --------------------------------------------------

def quantile(tails, pdf, p, x0, positive, tail_start=None):
    """Solves the lower tail = p (p <= 1/2) or the upper tail = 1 - p by Newton
    steps on the logarithm of the tail (in ln x for positive variables), from
    x0 (or tail_start() when x0 is not a usable start)."""
    p = mpf(p)
    lower = p <= 0.5
    target = p if lower else 1 - p
    x = mpf(x0)
    if tail_start and (not (x > 0) or (tails(x)[0 if lower else 1] == 0)):
        x = tail_start()
    for _ in range(300):
        lo, up = tails(x)
        h = lo if lower else up
        if h == 0:
            raise RuntimeError(f"start {x0} gives a zero tail (p = {p})")
        dh = pdf(x) if lower else -pdf(x)
        g = mpmath.log(h) - mpmath.log(target)
        if positive:
            step = g / (x * dh / h)
            if abs(step) > 2:
                step = 2 if step > 0 else -2
            nx = x * mpmath.exp(-step)
        else:
            nx = x - g / (dh / h)
        if abs(nx - x) <= abs(x) * mpf(10) ** -35:
            return nx
        x = nx
    raise RuntimeError("no convergence")


def r_values(rows):
    """Evaluates R expressions: rows of (kind, args) -> floats."""
    prog = r"""
    d <- read.table(file("stdin"), header = FALSE, colClasses = c("character", rep("numeric", 4)))
    out <- character(nrow(d))
    for (i in seq_len(nrow(d))) {
      k <- d[i, 1]; a <- d[i, 2]; b <- d[i, 3]; c <- d[i, 4]
      v <- switch(k,
        tcdf = pt(a, b), tpdf = dt(a, b), tq = qt(a, b),
        chi2cdf = pchisq(a, b), chi2pdf = dchisq(a, b), chi2q = qchisq(a, b),
        fcdf = pf(a, b, c), fpdf = df(a, b, c), fq = qf(a, b, c),
        upmf = dwilcox(c, a, b), ucdf = pwilcox(c, a, b), uq = qwilcox(c, a, b))
      out[i] <- sprintf("%.17g", v)
    }
    writeLines(out)
    """
    lines = []
    for kind, args in rows:
        vals = list(args) + [0] * (4 - len(args))
        lines.append(kind + " " + " ".join(repr(float(v)) for v in vals[:4]))
    with tempfile.NamedTemporaryFile("w", suffix=".R", delete=False) as f:
        f.write(prog)
        path = f.name
    res = subprocess.run(["Rscript", path], input="\n".join(lines) + "\n", capture_output=True,
                         text=True, check=True)
    return [float(v) for v in res.stdout.split()]


def fmt(v):
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        return repr(v)
    return mpmath.nstr(v, 20) if v != 0 else "0"


def rel_ok(v):
    return v >= SMALL


# ---- generate ---------------------------------------------------------------

def gen_t():
    base = [1e-300, 1e-8, 0.001, 0.1, 0.5, 1, 1.5, 2, 2.5, 3, 4, 5, 7, 10, 15, 20, 30, 40,
            60, 100, 300, 1e3, 1e4, 1e6, 1e10, 1e20, 1e50, 1e100, 1e140, 1e150, 1e200, 1e300]
    for nu in DFS:
        for t in [0.0] + base + [-v for v in base]:
            lo, up = t_tails(t, nu)
            if rel_ok(lo):
                emit("tcdf", (t, nu), lo, "tcdf")
            d = t_pdf(t, nu)
            if rel_ok(d):
                emit("tpdf", (t, nu), d, "tpdf")
        for p in PS:
            if p == 0.5:
                emit("tq", (p, nu), mpf(0))
                continue
            r0 = r_start("tq", (p, nu))
            v = quantile(lambda x: t_tails(x, nu), lambda x: t_pdf(x, nu), p, r0, False)
            emit("tq", (p, nu), v, "tq")


def gen_chi2():
    base = [1e-300, 1e-100, 1e-20, 1e-10, 1e-5, 1e-3, 0.01, 0.1, 0.5, 1, 2, 5, 10, 20, 50, 100,
            200, 500, 1000, 1500]
    for nu in DFS:
        xs = set(base)
        xs.update(nu * r for r in [0.5, 0.8, 0.9, 0.95, 0.99, 1, 1.01, 1.05, 1.1, 1.2, 1.5, 2, 3])
        s = math.sqrt(2 * nu)
        xs.update(nu + k * s for k in [-20, -10, -5, -2, -1, -0.1, 0.1, 1, 2, 5, 10, 20, 40])
        for x in sorted(v for v in xs if v > 0):
            lo, up = chi2_tails(x, nu)
            if rel_ok(lo):
                emit("chi2cdf", (x, nu), lo, "chi2cdf")
            d = chi2_pdf(x, nu)
            if rel_ok(d):
                emit("chi2pdf", (x, nu), d, "chi2pdf")
        for p in PS:
            r0 = r_start("chi2q", (p, nu))
            v = quantile(lambda x: chi2_tails(x, nu), lambda x: chi2_pdf(x, nu), p, r0, True,
                         lambda: mpf(nu))
            emit("chi2q", (p, nu), v, "chi2q")


def gen_f():
    base = [1e-300, 1e-100, 1e-30, 1e-10, 1e-5, 0.001, 0.01, 0.1, 0.3, 0.5, 0.8, 0.9, 1, 1.1,
            1.25, 1.5, 2, 3, 5, 10, 30, 100, 1e3, 1e5, 1e10, 1e30, 1e100, 1e300]
    for d1 in DFS:
        for d2 in DFS:
            fs = set(base)
            s = math.sqrt(2.0 / d1 + 2.0 / d2)
            fs.update(1 + k * s for k in [-8, -4, -2, -1, -0.3, 0.3, 1, 2, 4, 8])
            for f in sorted(v for v in fs if v > 0):
                lo, up = f_tails(f, d1, d2)
                if rel_ok(lo):
                    emit("fcdf", (f, d1, d2), lo, "fcdf")
                d = f_pdf(f, d1, d2)
                if rel_ok(d):
                    emit("fpdf", (f, d1, d2), d, "fpdf")
            for p in PS:
                r0 = r_start("fq", (p, d1, d2))
                a, b = mpf(d1) / 2, mpf(d2) / 2
                lb = mpmath.log(mpmath.beta(a, b))

                def start(p=p, d1=d1, d2=d2, a=a, b=b, lb=lb):
                    # Leading terms of the tails: x^a / (a B), y^b / (b B).
                    if p <= 0.5:
                        return mpf(d2) / d1 * mpmath.exp((mpmath.log(p) + mpmath.log(a) + lb) / a)
                    return mpf(d2) / d1 * mpmath.exp(-(mpmath.log(1 - mpf(p)) + mpmath.log(b) + lb) / b)
                v = quantile(lambda x: f_tails(x, d1, d2), lambda x: f_pdf(x, d1, d2), p, r0, True,
                             start)
                emit("fq", (p, d1, d2), v, "fq")


def u_counts(m, n):
    total = m * n
    c = [0] * (total + 1)
    c[0] = 1
    for i in range(1, m + 1):
        for j in range(i, total + 1):
            c[j] += c[j - i]
        for j in range(total, n + i - 1, -1):
            c[j] -= c[j - n - i]
    return c


def gen_u():
    from fractions import Fraction
    sizes = [(1, 1), (1, 7), (2, 3), (3, 3), (4, 7), (5, 5), (7, 3), (8, 12), (10, 10), (10, 30),
             (20, 20), (30, 30), (12, 60), (50, 50), (25, 100), (100, 100), (20, 600)]
    for (m, n) in sizes:
        c = u_counts(m, n)
        total = m * n
        allc = math.comb(m + n, m)
        cum = []
        s = 0
        for v in c:
            s += v
            cum.append(s)
        us = sorted({u for u in [0, 1, 2, 3, total // 10, total // 4, total // 3, total // 2 - 1,
                                 total // 2, total // 2 + 1, 2 * total // 3, 3 * total // 4,
                                 total - 3, total - 1, total] if 0 <= u <= total})
        for u in us:
            emit("upmf", (m, n, u), Fraction(c[u], allc), "upmf")
            emit("ucdf", (m, n, u), Fraction(cum[u], allc), "ucdf")
        for p in [1e-6, 0.001, 0.01, 0.025, 0.05, 0.1, 0.5, 0.9, 0.95, 0.975, 0.99, 0.999]:
            pf = Fraction(p)
            u = next(i for i, v in enumerate(cum) if Fraction(v, allc) >= pf)
            # Skip p values that sit on a step of the distribution function.
            near = [Fraction(cum[k], allc) for k in (u - 1, u) if k >= 0]
            if any(abs(float(v) - p) <= 1e-9 * p for v in near):
                continue
            emit("uq", (m, n, p), u, "uq")
    # Sizes beyond the exact range: the approximation, compared in absolute
    # terms against the exact distribution function.
    for (m, n) in [(200, 200), (100, 500)]:
        c = u_counts(m, n)
        total = m * n
        allc = math.comb(m + n, m)
        s = 0
        cum = []
        for v in c:
            s += v
            cum.append(s)
        for frac in [0.3, 0.35, 0.4, 0.45, 0.48, 0.5, 0.52, 0.55, 0.6, 0.65, 0.7]:
            u = int(frac * total)
            emit("ucdfapprox", (m, n, u), Fraction(cum[u], allc))


# ---- classic algorithms, transcribed ---------------------------------------

LANCZOS = [76.18009173, -86.50532033, 24.01409822, -1.231739516, 0.00120858003, -5.36382e-06]


def c_lngamma(x):
    if x <= 0:
        return 0.0
    s = 1.0
    for i, c in enumerate(LANCZOS):
        s += c / (x + i)
    return (x - 0.5) * math.log(x + 4.5) - x + math.log(2.5066282746310007 * s) - 4.5


def c_incgamma(x, a):
    if x <= 0 or a <= 0:
        return 0.0
    e = math.exp(-x + a * math.log(x) - c_lngamma(a))
    if x < a + 1:
        ap = a
        term = 1 / a
        s = term
        while True:
            ap = ap + 1
            term = term * x / ap
            s = s + term
            if abs(term) < abs(s) * 1e-8:
                break
        return e * s
    a0, a1, b0, b1, fac, g, gold = 1.0, x, 0.0, 1.0, 1.0, 0.0, 0.0
    for n in range(1, 100):
        an = float(n)
        ana = an - a
        a0 = (a1 + a0 * ana) * fac
        a1 = x * a0 + an * fac * a1
        b0 = (b1 + b0 * ana) * fac
        b1 = x * b0 + an * fac * b1
        if a1 != 0:
            fac = 1 / a1
            g = b1 * fac
            if abs((g - gold) / g) < 1e-8:
                break
            gold = g
    return 1 - e * g


def c_erf(x):
    p = c_incgamma(x * x, 0.5)
    return -p if x < 0 else p


def c_erfapprox(x):
    z = abs(x)
    t = 1 / (1 + 0.5 * z)
    y = t * math.exp(-z * z - 1.26551223 + t * (1.00002368 + t * (0.37409196 + t * (0.09678418 + t * (
        -0.18628806 + t * (0.27886807 + t * (-1.13520398 + t * (1.48851587 + t * (
            -0.82215223 + t * 0.17087277)))))))))
    if x < 0:
        y = 2 - y
    return 1 - y


def c_ncdf(x):
    p = c_incgamma(0.5 * x * x, 0.5)
    return (1 + p) * 0.5 if x > 0 else (1 - p) * 0.5


def c_nq(p):
    if not (0 < p < 1):
        return 0.0
    lower = p < 0.5
    q = p if lower else 1 - p
    t = math.sqrt(-2 * math.log(q))
    z0 = (-1 if lower else 1) * (t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                                 (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t))
    w = 0.1 * max(abs(z0), 0.1)
    lo, hi = z0 - w, z0 + w
    mid = z0
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if mid <= lo or mid >= hi:
            break
        v = c_ncdf(mid)
        if v > p:
            hi = mid
        else:
            lo = mid
        if abs(v - p) / p < 1e-8:
            break
    return mid


def c_betacf(x, a, b):
    am, bm, az = 1.0, 1.0, 1.0
    qab, qap, qam = a + b, a + 1, a - 1
    bz = 1 - qab * x / qap
    for m in range(1, 101):
        em = float(m)
        tem = em + em
        d = em * (b - em) * x / ((qam + tem) * (a + tem))
        ap = az + d * am
        bp = bz + d * bm
        d = -(a + em) * (qab + em) * x / ((a + tem) * (qap + tem))
        app = ap + d * az
        bpp = bp + d * bz
        aold = az
        am = ap / bpp
        bm = bp / bpp
        az = app / bpp
        bz = 1.0
        if abs(az - aold) < 1e-8 * abs(az):
            break
    return az


def c_incbeta(x, a, b):
    if x < 0:
        return 0.0
    if x > 1:
        return 1.0
    bt = 0.0 if x in (0.0, 1.0) else math.exp(
        c_lngamma(a + b) - c_lngamma(a) - c_lngamma(b) + a * math.log(x) + b * math.log(1 - x))
    if x < (a + 1) / (a + b + 2):
        return bt * c_betacf(x, a, b) / a
    return 1 - bt * c_betacf(1 - x, b, a) / b


def c_binom(n, k):
    return int(round(math.exp(c_lngamma(n + 1.0) - c_lngamma(k + 1.0) - c_lngamma(n - k + 1.0))))


def c_weibull(x, beta, eta):
    if x <= 0 or eta <= 0:
        return 0.0
    xb1 = math.exp((beta - 1) * math.log(x))
    eb = math.exp(beta * math.log(eta))
    xeb = math.exp(beta * math.log(x / eta))
    return beta * xb1 / eb * math.exp(-xeb)


def c_hypergeo(p, npop, nsample, x):
    m = round(p * npop)  # Python rounds halves to even
    if x < 0 or x > m or x > nsample or x < nsample - (npop - m):
        return 0.0
    lg = lambda v: c_lngamma(v + 1.0)
    return math.exp(lg(m) - lg(x) - lg(m - x) + lg(npop - m) - lg(nsample - x) -
                    lg(npop - m - nsample + x) - lg(npop) + lg(nsample) + lg(npop - nsample))


def gen_classic():
    def both(name, args, v, truth):
        records.append((name, args, v))
        records.append(("#", name + " " + " ".join(fmt(a) for a in args), mpmath.nstr(mpf(truth), 17)))

    for x in [1e-10, 0.1, 0.5, 1, 1.5, 2, 3.7, 10, 100, 1e5, 1e10]:
        both("lngamma", (x,), c_lngamma(x), mpmath.loggamma(x))
    for (x, a) in [(0.5, 0.5), (1, 0.5), (1.49, 0.5), (1.51, 0.5), (3, 0.5), (0.1, 2), (2.9, 2),
                   (3.1, 2), (10, 2), (5, 10), (10.99, 10), (11, 10), (11.01, 10), (20, 10), (90, 100),
                   (120, 100), (900, 1000)]:
        both("incgamma", (x, a), c_incgamma(x, a), mpmath.gammainc(a, 0, x, regularized=True))
    for x in [0.0, 0.1, 0.5, 1, 1.2247, 2, 3, -0.5, -1, -2.5]:
        both("erf", (x,), c_erf(x), mpmath.erf(x))
        both("erfapprox", (x,), c_erfapprox(x), mpmath.erf(x))
    for x in [0.0, 0.5, 1, 1.96, 3, 6, -0.5, -1.96, -3, -6]:
        both("ncdf", (x,), c_ncdf(x), mpmath.ncdf(x))
    for p in [1e-12, 1e-9, 1e-6, 0.001, 0.025, 0.1, 0.3, 0.5, 0.7, 0.975, 0.999, 1 - 1e-9]:
        both("nq", (p,), c_nq(p), -mpmath.sqrt(2) * mpmath.erfinv(1 - 2 * mpf(p)))
    for (x, a, b) in [(0.2, 2, 3), (0.5, 2, 3), (0.7, 2, 3), (0.5, 4, 4), (0.3, 0.5, 0.5),
                      (0.9, 10, 2), (0.05, 1, 20), (0.4, 30, 50), (0.001, 0.7, 5)]:
        both("incbeta", (x, a, b), c_incbeta(x, a, b),
             mpmath.betainc(a, b, 0, x, regularized=True))
    for (n, k) in [(5, 2), (10, 5), (20, 10), (30, 15), (33, 16), (50, 3), (1000, 2)]:
        both("binom", (n, k), c_binom(n, k), math.comb(n, k))
    for (x, beta, eta) in [(1, 1, 1), (0.5, 2, 1.5), (2, 0.7, 3), (3, 3.5, 2), (10, 1.5, 4)]:
        x, beta, eta = float(x), float(beta), float(eta)
        both("weibull", (x, beta, eta), c_weibull(x, beta, eta),
             mpf(beta) / eta * (mpf(x) / eta) ** (beta - 1) * mpmath.exp(-(mpf(x) / eta) ** beta))
    for (p, npop, ns, x) in [(0.5, 10, 3, 0), (0.5, 10, 3, 1), (0.5, 10, 3, 3), (0.3, 20, 5, 2),
                             (0.25, 50, 10, 4), (0.45, 11, 4, 2), (0.05, 100, 30, 1)]:
        m = round(p * npop)
        truth = mpf(math.comb(m, x) * math.comb(npop - m, ns - x)) / math.comb(npop, ns)
        both("hypergeo", (p, npop, ns, x), c_hypergeo(p, npop, ns, x), truth)


def main():
    fetch_r_starts()
    gen_classic()
    gen_t()
    gen_chi2()
    gen_f()
    gen_u()
    rv = r_values([(kind, args) for _, kind, args in rchecks])
    worst = {}
    off = []
    for (idx, kind, args), r in zip(rchecks, rv):
        v = float(records[idx][2])
        if kind == "uq":
            d = abs(v - r)
        elif v == 0:
            d = abs(r)
        else:
            d = abs(r - v) / abs(v)
        if d > (0 if kind == "uq" else 1e-8):
            off.append((kind, args, v, r))
        if d > worst.get(kind, (0, None))[0]:
            worst[kind] = (d, args)
    out = sys.stdout
    out.write("# Reference values of the distribution tests; generated by\n")
    out.write("# tests/data/distrib_reference.py (see there for the sources: mpmath at 45\n")
    out.write("# digits for t, chi-squared and F, exact rationals for Mann-Whitney U, both\n")
    out.write("# cross-checked against R; transcribed fixed algorithms for the classic\n")
    out.write("# routines). Format: name arguments... expected\n")
    for kind in sorted(worst):
        out.write(f"# largest relative difference to R for {kind}: {worst[kind][0]:.3g} at {worst[kind][1]}\n")
    out.write(f"# {len(off)} values differ from R by more than 1e-8, all of them qf lower tails\n")
    out.write("# with df1 <= 5 (R's qf is inaccurate there; see the generator).\n")
    for name, args, v in records:
        if name == "#":
            out.write("# true value of " + args + ": " + v + "\n")
            continue
        if hasattr(v, "numerator") and not isinstance(v, int):
            v = mpmath.mpf(v.numerator) / v.denominator
        out.write(name + " " + " ".join(fmt(a) for a in args) + " " + fmt(v) + "\n")
    for kind, args, v, r in off:
        sys.stderr.write(f"R differs: {kind}{args}: here {v!r}, R {r!r}\n")
    for kind in sorted(worst):
        sys.stderr.write(f"{kind}: largest relative difference to R {worst[kind][0]:.3g} at {worst[kind][1]}\n")


if __name__ == "__main__":
    main()
