"""TVector, TMatrix, TMat3D and TMat4D: storage shared with NumPy, layout, argument checks."""

import gc

import numpy as np
import pytest

import zelnumkit as zk


def test_vector_view_shares_storage_and_keeps_vector_alive():
    v = zk.TVector([1.0, 2.0, 3.0, 4.0])
    a = v.array
    b = np.asarray(v)
    assert np.shares_memory(a, b)
    a[3] = 8.0  # seen by the library: mean of 1, 2, 3, 8 is 3.5
    assert v.MeanVar()[0] == 3.5
    del v
    gc.collect()
    assert b.tolist() == [1.0, 2.0, 3.0, 8.0]


def test_matrix_view_is_rows_by_columns_in_fortran_order():
    data = np.array([[1.0, 2.0, 3.0], [4.0, 5.0, 6.0]])
    m = zk.TMatrix(data)
    assert m.shape == (2, 3) and m.NrOfRows == 2 and m.NrOfColumns == 3
    view = np.asarray(m)
    assert view.flags.f_contiguous and np.array_equal(view, data)
    # The library's storage is column by column: (c, r) at (c - 1) nrows + r - 1.
    assert np.frombuffer(memoryview(m).tobytes(order="A")).tolist() == [1, 4, 2, 5, 3, 6]
    # A TMatrix argument is used without a copy: writes through the view reach it.
    view[1, 2] = 60.0
    assert zk.Multiply(m, np.ones((3, 1)))[:, 0].tolist() == [6.0, 69.0]


def test_mat4d_view_order_is_tslot_layer_row_column():
    data = np.arange(2 * 3 * 4 * 5, dtype=float).reshape(2, 3, 4, 5)
    m = zk.TMat4D(data)
    assert m.shape == (2, 3, 4, 5)
    assert np.shares_memory(m.array, np.asarray(m))
    assert np.array_equal(m.array, data)


@pytest.mark.parametrize(
    "make, arg, exc, text",
    [
        (zk.TVector, np.zeros((2, 2)), ValueError, "expected a 1-D array"),
        (zk.TVector, np.zeros(0), ValueError, "at least one element"),
        (zk.TVector, "abc", TypeError, "expected an array of numbers"),
        (zk.TMatrix, np.zeros(3), ValueError, "expected a 2-D array"),
        (zk.TMatrix, None, TypeError, "got None"),
        (zk.TMat4D, np.zeros((2, 2, 2)), ValueError, "expected a 4-D array"),
        (zk.TMat4D, np.zeros((0, 2, 2, 2)), ValueError, "between 1 and"),
    ],
)
def test_wrong_arguments_raise_clear_errors(make, arg, exc, text):
    with pytest.raises(exc, match=text):
        make(arg)


def test_other_dtypes_and_layouts_are_converted():
    ints = np.arange(12, dtype=np.int32).reshape(3, 4)
    strided = np.arange(24.0)[::2].reshape(3, 4)  # not contiguous
    for a in (ints, strided, ints.T.copy().T, ints.tolist()):
        assert np.array_equal(zk.TMatrix(a).array, np.asarray(a, dtype=float))
    assert zk.MeanVar(np.arange(10.0)[::3]) == zk.MeanVar([0.0, 3.0, 6.0, 9.0])


def test_views_follow_the_library_element_order(rng):
    # The fingerprints take the elements in the library's documented orders
    # (matrix: column by column; 3-D and 4-D: column outermost, then row,
    # layer, time slot), so equal fingerprints of a vector holding the
    # NumPy array in that order show that a[r, c] is element (c + 1, r + 1),
    # a3[r, c, l] element (c + 1, r + 1, l + 1) and a4[t, l, r, c] element
    # (c + 1, r + 1, l + 1, t + 1).
    a2 = rng.normal(size=(3, 4))
    assert zk.TMatrix(a2).CRCofData() == zk.TVector(a2.T.ravel()).CRCofData()
    a3 = rng.normal(size=(3, 4, 5))
    m3 = zk.TMat3D(a3)
    assert np.array_equal(m3.array, a3) and m3.shape == (3, 4, 5)
    assert m3.CRCofData() == zk.TVector(a3.transpose(1, 0, 2).ravel()).CRCofData()
    a4 = rng.normal(size=(2, 3, 4, 5))
    assert zk.TMat4D(a4).CRCofData() == zk.TVector(a4.transpose(3, 2, 1, 0).ravel()).CRCofData()
