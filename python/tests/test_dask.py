"""zelnumkit.dask on a local cluster of two worker processes.

The 4-D file is larger than a worker's memory limit; its per-pixel
statistics are checked against values known by construction, and a small
file against the single-machine layer statistics."""

import numpy as np
import pytest

import zelnumkit as zk

distributed = pytest.importorskip("distributed")
zd = pytest.importorskip("zelnumkit.dask")

WORKER_MEMORY = 160 * 2**20  # an idle worker takes about 80 MiB


@pytest.fixture(scope="module")
def client():
    # Two processes of one thread each; the memory limit is enforced by the
    # nanny (a worker above 95 % of it is restarted, which fails the test).
    cluster = distributed.LocalCluster(
        n_workers=2,
        threads_per_worker=1,
        processes=True,
        memory_limit=WORKER_MEMORY,
        dashboard_address=None,
        silence_logs=40,
    )
    with distributed.Client(cluster) as c:
        yield c
    cluster.close()


def test_layer_stats_of_a_file_larger_than_a_worker(client, tmp_path, rng):
    # Time slot t holds the same layers plus t, so over all (layer, slot)
    # pairs: mean = mean_l x + mean_t t, population variance = var_l x +
    # var_t t, min = min_l x, max = max_l x + (K - 1).
    nl, nr, nc, K = 16, 256, 256, 22  # 512 KiB per layer, 176 MiB
    base = rng.normal(size=(1, nl, nr, nc))
    m = zk.TMat4D(base + np.arange(K, dtype=float)[:, None, None, None])
    fname = str(tmp_path / "big.bin")
    m.SaveBinary(fname)
    del m
    size = (tmp_path / "big.bin").stat().st_size
    assert size > WORKER_MEMORY

    s = zd.layer_stats(fname)
    t = np.arange(K, dtype=float)
    assert s["count"] == nl * K
    np.testing.assert_allclose(s["mean"], base[0].mean(axis=0) + t.mean(), rtol=1e-12, atol=1e-12)
    np.testing.assert_allclose(s["std"], np.sqrt(base[0].var(axis=0) + t.var()), rtol=1e-12)
    assert np.array_equal(s["min"], base[0].min(axis=0))
    assert np.array_equal(s["max"], base[0].max(axis=0) + (K - 1))
    assert len(client.scheduler_info()["workers"]) == 2  # nobody was restarted


def test_layer_stats_match_the_single_machine_functions(client, tmp_path, rng):
    data = rng.normal(loc=3.0, size=(3, 7, 5, 6))
    m = zk.TMat4D(data)
    fname = str(tmp_path / "small.bin")
    m.SaveBinary(fname)
    for per_chunk in (1, 3):
        s = zd.layer_stats(fname, layers_per_chunk=per_chunk, split_every=2)
        np.testing.assert_allclose(s["mean"], m.MeanOfLayersToMatrix(), rtol=1e-13)
        np.testing.assert_allclose(s["std"], m.StdDevOfLayersToMatrix(), rtol=1e-12)
        assert np.array_equal(s["min"], m.MinimumOfLayersToMatrix())
        assert np.array_equal(s["max"], m.MaximumOfLayersToMatrix())
    lazy = zd.layer_array(fname, layers_per_chunk=2)
    assert lazy.chunks[1] == (2, 2, 2, 1)
    assert np.array_equal(lazy.compute(), data)


def test_distance_matrix_in_blocks_matches_calcdistmat(client, rng):
    x = rng.normal(size=(301, 5))
    for mode in (zk.dmEuclid, zk.dmDice):
        d = zd.dist_mat(x, mode, block_rows=64)
        assert d.chunks[0] == (64, 64, 64, 64, 45)
        np.testing.assert_allclose(d.compute(), zk.CalcDistMat(x, mode), rtol=1e-12, atol=1e-13)
    with pytest.raises(ValueError):
        zd.dist_mat(x, 17)
