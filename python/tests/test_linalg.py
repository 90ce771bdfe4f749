"""Products, inversion, determinant, SVD, least squares and distance matrices.

Expected values: NumPy's and SciPy's linear algebra and distances as peers,
or by hand."""

import numpy as np
import pytest
from scipy.spatial import distance

import zelnumkit as zk


def close(actual, expected, rtol=1e-12, atol=1e-12):
    np.testing.assert_allclose(actual, expected, rtol=rtol, atol=atol)


def test_products_match_numpy(rng):
    a, b, c = rng.normal(size=(5, 3)), rng.normal(size=(3, 4)), rng.normal(size=(6, 3))
    close(zk.Multiply(a, b), a @ b)
    close(zk.MultiplyTransposed(a, c), a @ c.T)
    d = rng.normal(size=(5, 2))
    close(zk.TransposeAndMultiply(a, d), a.T @ d)
    for f, x, y in [(zk.Multiply, a, a), (zk.MultiplyTransposed, a, b), (zk.TransposeAndMultiply, a, b)]:
        with pytest.raises(ValueError, match="do not match"):
            f(x, y)


def test_invert_and_determinant(rng):
    a = rng.normal(size=(6, 6)) + 6 * np.eye(6)
    close(zk.Invert(a), np.linalg.inv(a), rtol=1e-11)
    assert zk.Determinant(a) == pytest.approx(np.linalg.det(a), rel=1e-12)
    assert zk.Determinant([[1.0, 2.0], [3.0, 4.0]]) == pytest.approx(-2.0, rel=1e-15)
    keep = a.copy()
    zk.Invert(a)
    assert np.array_equal(a, keep)  # the argument is not changed
    with pytest.raises(ValueError, match="singular"):
        zk.Invert([[1.0, 2.0], [2.0, 4.0]])
    with pytest.raises(ValueError, match="square"):
        zk.Invert(np.ones((2, 3)))
    with pytest.raises(ValueError, match="square"):
        zk.Determinant(np.ones((3, 2)))


def test_singular_value_decomposition_reconstructs_and_matches_numpy(rng):
    a = rng.normal(size=(7, 4))
    u, w, v = zk.SingValDecomp(a)
    assert u.shape == (7, 4) and w.shape == (4,) and v.shape == (4, 4)
    close(u @ np.diag(w) @ v.T, a)
    close(u.T @ u, np.eye(4))
    close(np.sort(w)[::-1], np.linalg.svd(a, compute_uv=False))
    with pytest.raises(ValueError, match="at least as many rows"):
        zk.SingValDecomp(np.ones((2, 3)))


def test_least_squares_matches_numpy_and_drops_null_directions(rng):
    a = rng.normal(size=(20, 3))
    b = a @ [1.0, -2.0, 0.5] + 0.01 * rng.normal(size=20)
    x, dx = zk.LeastSquares(a, b)
    close(x, np.linalg.lstsq(a, b, rcond=None)[0], rtol=1e-10)
    close(dx, np.sqrt(np.diag(np.linalg.inv(a.T @ a))), rtol=1e-10)  # standard-error factors
    # A repeated column: the minimum-norm solution splits the weight evenly.
    x, _ = zk.LeastSquares(np.array([[1.0, 1.0], [2.0, 2.0], [3.0, 3.0]]), [2.0, 4.0, 6.0])
    close(x, [1.0, 1.0])
    with pytest.raises(ValueError, match="b has 2 elements, a has 3 rows"):
        zk.LeastSquares(np.ones((3, 2)), [1.0, 2.0])


@pytest.mark.parametrize(
    "mode, metric",
    [(zk.dmEuclid, "euclidean"), (zk.dmManhattan, "cityblock"), (zk.dmEuclidSqr, "sqeuclidean")],
)
def test_distance_matrices_match_scipy(rng, mode, metric):
    x = rng.normal(size=(9, 4))
    close(zk.CalcDistMat(x, mode), distance.cdist(x, x, metric))
    y = rng.normal(size=(5, 4))
    close(zk.CrossDistMat(x, y, mode), distance.cdist(x, y, metric))


def test_similarities_by_definition():
    x = np.array([[1.0, 0.0, 2.0], [1.0, 1.0, 0.0], [0.0, 0.0, 0.0]])
    # rows 1, 2: xy = 1, x^2 = 5, y^2 = 2 -> Jaccard 1 / (5 + 2 - 1), Dice 2 / 7
    assert zk.CalcDistMat(x, zk.dmJaccard)[0, 1] == pytest.approx(1 / 6, rel=1e-15)
    assert zk.CalcDistMat(x, zk.dmDice)[1, 0] == pytest.approx(2 / 7, rel=1e-15)
    assert zk.CrossDistMat(x[:1], x[1:], zk.dmDice)[0, 0] == pytest.approx(2 / 7, rel=1e-15)
    with pytest.raises(ValueError, match="same|columns"):
        zk.CrossDistMat(x, x[:, :2])
