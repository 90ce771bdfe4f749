"""TMat4D: binary file round trip, header, single layers, layer statistics."""

import os

import numpy as np
import pytest

import zelnumkit as zk


@pytest.fixture
def cube(rng, tmp_path):
    data = rng.normal(size=(2, 5, 3, 4))  # time slots, layers, rows, columns
    m = zk.TMat4D(data)
    m.DataID = "cube"
    fname = str(tmp_path / "cube.bin")
    m.SaveBinary(fname)
    return data, m, fname


def test_binary_file_round_trip(cube):
    data, m, fname = cube
    h = zk.ReadBinaryHeader(fname)
    assert (h["ntslots"], h["nlayers"], h["nrows"], h["ncols"], h["DataID"]) == (2, 5, 3, 4, b"cube")
    back = zk.TMat4D.LoadBinary(fname)
    assert np.array_equal(back.array, data) and back.DataID == "cube"
    assert np.array_equal(zk.TMat4D.LoadBinary(fname, 2, 2).array, data[1:2])
    # Layer 4 of time slot 2, straight from its place in the file.
    assert np.array_equal(zk.ReadLayer(fname, 4, 2), data[1, 3])
    into = zk.TMat4D.zeros(2, 5, 3, 4)
    into.ReadLayer(fname, 4, 2)
    assert np.array_equal(into.array[1, 3], data[1, 3]) and not into.array[0].any()


def test_append_adds_time_slots(cube):
    data, m, fname = cube
    m.AppendToBinaryFile(fname, 1, 1)
    assert zk.ReadBinaryHeader(fname)["ntslots"] == 3
    assert np.array_equal(zk.ReadLayer(fname, 2, 3), data[0, 1])


def test_file_errors_carry_the_library_messages(cube, tmp_path):
    data, m, fname = cube
    with pytest.raises(zk.EZELMatrixError, match="specified layer beyond data range"):
        zk.ReadLayer(fname, 6, 1)
    with pytest.raises(zk.EZELMatrixError, match="specified time slot beyond data range"):
        zk.ReadLayer(fname, 1, 3)
    with pytest.raises(zk.EInOutError):
        zk.ReadBinaryHeader(str(tmp_path / "missing.bin"))
    cut = str(tmp_path / "cut.bin")
    with open(fname, "rb") as f, open(cut, "wb") as g:
        g.write(f.read()[: os.path.getsize(fname) // 2])
    with pytest.raises(ValueError, match="damaged"):
        zk.ReadBinaryHeader(cut)
    with pytest.raises(zk.EZELMatrixError):
        zk.TMat4D.LoadBinary(cut)


def test_layer_statistics_per_pixel(cube):
    data, m, _ = cube
    for nthreads in (1, 2):
        np.testing.assert_allclose(m.MeanOfLayersToMatrix(nthreads=nthreads), data.mean(axis=(0, 1)), rtol=1e-13)
        np.testing.assert_allclose(m.StdDevOfLayersToMatrix(nthreads=nthreads), data.std(axis=(0, 1)), rtol=1e-12)
        assert np.array_equal(m.MinimumOfLayersToMatrix(nthreads=nthreads), data.min(axis=(0, 1)))
        assert np.array_equal(m.MaximumOfLayersToMatrix(nthreads=nthreads), data.max(axis=(0, 1)))
    # Layers 2..3 of time slot 1 only.
    np.testing.assert_allclose(m.MeanOfLayersToMatrix(2, 3, 1, 1), data[0, 1:3].mean(axis=0), rtol=1e-13)
