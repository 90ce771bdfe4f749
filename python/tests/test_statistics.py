"""Vector statistics, distributions and special functions, array reductions.

Expected values: by hand from the definitions, or from SciPy / NumPy as
peers (named at each use)."""

import numpy as np
import pytest
from scipy import special, stats

import zelnumkit as zk


def close(actual, expected, rtol, atol=0):
    np.testing.assert_allclose(actual, expected, rtol=rtol, atol=atol)


def test_vector_statistics_by_definition():
    x = np.array([2.0, 4.0, 4.0, 4.0, 5.0, 5.0, 7.0, 9.0])
    # mean 5, sum of squared deviations 32, sample variance 32 / 7
    mean, var = zk.MeanVar(x)
    assert mean == 5.0 and var == pytest.approx(32 / 7, rel=1e-15)
    assert zk.Sum(x) == 40.0
    assert zk.Mode(x) == 4.0
    assert zk.MinMax(x) == (2.0, 9.0)
    # Quartiles at positions (n + 1) p = 2.25, 4.5, 6.75 of the sorted values.
    assert zk.Quartiles(x) == pytest.approx((4.0, 4.5, 6.5))  # 4 + .25 * 0, 4 + .5 * 1, 5 + .75 * 2
    # Percentile at 0-based position (n - 1) p / 100: 7 * 0.3 = 2.1 -> 4 + 0.1 * 0
    assert zk.Percentile(x, 30) == 4.0
    assert zk.Percentile(x, 90) == pytest.approx(7 + 0.3 * 2)
    # Geometric and harmonic means of 1, 2, 4: 2 and 3 / (1 + 1/2 + 1/4) = 12 / 7
    assert zk.GeometricMean([1.0, 2.0, 4.0]) == pytest.approx(2.0, rel=1e-15)
    assert zk.HarmonicMean([1.0, 2.0, 4.0]) == pytest.approx(12 / 7, rel=1e-15)


def test_skewness_and_kurtosis_follow_the_library_convention():
    x = np.array([1.0, 2.0, 3.0, 4.0, 10.0])
    d = x - x.mean()
    s = np.sqrt((d**2).sum() / 4)  # standard deviation with n - 1
    skew = (d**3).sum() / 5 / s**3
    kurt = (d**4).sum() / 5 / s**4 - 3
    assert zk.SkewKurt(x) == pytest.approx((skew, kurt), rel=1e-13)
    # The sample-corrected forms are the G1 and G2 estimators, which SciPy
    # gives with bias=False.
    assert zk.SkewKurt(x, sample=True) == pytest.approx(
        (stats.skew(x, bias=False), stats.kurtosis(x, bias=False)), rel=1e-12
    )


def test_small_samples_and_bad_values():
    assert zk.MeanVar([3.0, 5.0]) == (4.0, 1.0)  # the variance of fewer than 3 values is 1
    with pytest.raises(ValueError, match="GeometricMean: negative argument"):
        zk.GeometricMean([1.0, -2.0])
    with pytest.raises(ValueError, match="HarmonicMean: negative or zero"):
        zk.HarmonicMean([1.0, 0.0])
    with pytest.raises(ValueError, match="empty array"):
        zk.MeanVar([])


def test_tvector_methods_raise_the_library_error_with_its_message():
    v = zk.TVector([1.0, -1.0, 2.0])
    v.Name = "v"
    with pytest.raises(zk.EZELVectorError, match='^Component "v": negative argument passed to GeometricMean$'):
        v.GeometricMean()
    assert issubclass(zk.EZELVectorError, zk.EZELError) and issubclass(zk.EZELError, zk.Error)
    assert issubclass(zk.EInOutError, OSError)


def test_distributions_agree_with_scipy_and_broadcast():
    t = np.linspace(-4, 4, 41)
    df = np.array([[1], [3], [30]])  # broadcasts to (3, 41)
    close(zk.tDistriIntegral(t, df), stats.t.cdf(t, df), 1e-12)
    close(zk.tDistriDensity(t, df), stats.t.pdf(t, df), 1e-12)
    p = np.linspace(0.01, 0.99, 24)  # 0.5 left out: the quantile 0 has no relative error
    # SciPy's t.ppf is itself off by up to 1.3e-11 here (checked with mpmath)
    close(zk.tDistriQuantile(p, 7), stats.t.ppf(p, 7), 5e-11)
    x = np.linspace(0.1, 40, 50)
    close(zk.chi2DistriIntegral(x, 12), stats.chi2.cdf(x, 12), 1e-12)
    close(zk.Chi2DistriDensity(x, 12), stats.chi2.pdf(x, 12), 1e-12)
    close(zk.chi2DistriQuantile(p, 5), stats.chi2.ppf(p, 5), 1e-11)
    f = np.linspace(0.05, 8, 40)
    close(zk.FDistriIntegral(f, 4, 9), stats.f.cdf(f, 4, 9), 1e-12)
    close(zk.FDistriDensity(f, 4, 9), stats.f.pdf(f, 4, 9), 1e-12)
    close(zk.FDistriQuantile(p, 4, 9), stats.f.ppf(p, 4, 9), 1e-11)
    assert isinstance(zk.tDistriIntegral(0.0, 3), float) and zk.tDistriIntegral(0.0, 3) == 0.5


def test_special_functions_agree_with_scipy():
    # Tolerances are the documented accuracies of these classic forms: the
    # Lanczos series (2e-10 relative) and the series and continued fractions
    # stopped at 1e-8.
    x = np.linspace(0.1, 20, 60)
    close(zk.LnGamma(x), special.gammaln(x), 1e-9, atol=1e-9)
    close(zk.LnBeta(x, 2.0), special.betaln(x, 2.0), 1e-9, atol=1e-9)
    close(zk.IncompleteGamma(x, 3.5), special.gammainc(3.5, x), 1e-7, atol=1e-9)
    close(zk.Erf(x - 10), special.erf(x - 10), 1e-7)
    close(zk.nDistriIntegral(x - 10), stats.norm.cdf(x - 10), 1e-7, atol=1e-9)  # lower tail: absolute accuracy only
    u = np.linspace(0.01, 0.99, 30)
    close(zk.nDistriQuantile(u), stats.norm.ppf(u), 1e-6)  # bisection to 1e-8 in p on a 1e-8 integral
    close(zk.IncompleteBeta(u, 2.5, 4.0), special.betainc(2.5, 4.0, u), 1e-7)


def test_mann_whitney_u_by_hand():
    # m = n = 2: the 6 rank arrangements give U = 0, 1, 2, 2, 3, 4
    assert zk.UDistriDensity(2, 2, np.arange(5)) == pytest.approx(np.array([1, 1, 2, 1, 1]) / 6, rel=1e-14)
    assert zk.UDistriIntegral(2, 2, 2) == pytest.approx(4 / 6, rel=1e-14)
    assert zk.UDistriQuantile(2, 2, 0.5) == 2
    assert zk.UDistriQuantile(2, 2, 1.5) == -1


def test_array_reductions_over_one_to_four_dimensions(rng):
    for shape in [(7,), (3, 4), (2, 3, 4), (2, 2, 3, 2)]:
        a = rng.normal(size=shape)
        assert zk.MeanArray(a) == pytest.approx(a.mean(), rel=1e-13)
        assert zk.StdDevArray(a) == pytest.approx(a.std(ddof=1), rel=1e-12)  # NumPy, divisor m - 1
        assert zk.MaxArray(a) == a.max() and zk.MinArray(a) == a.min()
        assert zk.MinMaxArray(a) == (a.min(), a.max())
        assert zk.CountValues(a, -0.5, 0.5) == np.count_nonzero((a >= -0.5) & (a <= 0.5))
    assert zk.TraceOfArray([[1.0, 2.0], [3.0, 4.0]]) == 5.0
    # Unlike MeanVar, the array functions give one value a variance of 0.
    assert zk.MeanVarArray([[1.0, 2.0], [3.0, 6.0]]) == (3.0, pytest.approx(14 / 3, rel=1e-15))
    assert zk.MeanVarArray([5.0]) == (5.0, 0.0)
    with pytest.raises(ValueError, match="status -1"):
        zk.MeanArray(np.zeros((2, 0)))
    with pytest.raises(ValueError, match="1 to 4 dimensions"):
        zk.MeanArray(np.zeros((1, 1, 1, 1, 1)))


def test_elementwise_calls_agree_across_their_paths():
    # Large arrays are split over threads, equal shapes share one loop, other
    # broadcasts take the general path: every element must equal the
    # scalar call.
    x = np.linspace(-6, 6, 100_003)
    big = zk.tDistriIntegral(x, 5)
    idx = np.r_[0:100_003:997, 100_002]
    assert [big[i] for i in idx] == [zk.tDistriIntegral(float(x[i]), 5) for i in idx]
    df = np.arange(1, 7).reshape(2, 3)
    p = np.full((2, 3), 0.9)
    assert zk.tDistriQuantile(p, df).tolist() == [[zk.tDistriQuantile(0.9, int(d)) for d in r] for r in df]
    col = zk.FDistriIntegral(np.array([[1.0], [2.0]]), np.array([1, 2, 3]), 4)
    assert col.shape == (2, 3) and col[1, 2] == zk.FDistriIntegral(2.0, 3, 4)
    # Degrees of freedom are 32-bit integers: larger ones are refused, not wrapped.
    for df in (2**40, np.array([3, 2**33]), 2.0**33):
        with pytest.raises(ValueError, match="tDistriIntegral: integer argument outside the 32-bit range"):
            zk.tDistriIntegral(1.0, df)
