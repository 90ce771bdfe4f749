"""Progress callback, abort through an exception or Ctrl-C."""

import os
import signal

import numpy as np
import pytest

import zelnumkit as zk


@pytest.fixture(autouse=True)
def no_callback():
    yield
    zk.set_progress(None)
    zk.clear_abort()


def spd(n):
    return np.eye(n) * n + np.ones((n, n))


def test_progress_callback_sees_every_step():
    seen = []
    zk.set_progress(seen.append)
    zk.set_proc_stat(0)
    zk.Invert(spd(30))
    # Invert adds one step per decomposition column and per substitution column.
    assert seen == list(range(1, 61))


def test_exception_in_callback_aborts_and_is_raised_again():
    calls = []

    def stop(stat):
        calls.append(stat)
        if len(calls) == 3:
            raise RuntimeError("enough")

    zk.set_progress(stop)
    with pytest.raises(RuntimeError, match="enough"):
        zk.Invert(spd(200))
    assert len(calls) == 3  # no further call once it failed
    assert not zk.abort_requested()  # cleared again for the next call
    zk.set_progress(None)
    np.testing.assert_allclose(zk.Invert(spd(3)) @ spd(3), np.eye(3), atol=1e-14)


def test_ctrl_c_aborts_a_long_call():
    def press_ctrl_c(stat):
        if stat == 5:
            os.kill(os.getpid(), signal.SIGINT)

    zk.set_progress(press_ctrl_c)
    zk.set_proc_stat(0)
    with pytest.raises(KeyboardInterrupt):
        zk.Invert(spd(300))
    assert not zk.abort_requested()


def test_request_abort_stops_an_operation_that_honours_it():
    zk.request_abort()
    with pytest.raises(ValueError, match="aborted"):
        zk.Invert(spd(10))
    zk.clear_abort()


def test_long_calls_from_several_threads_take_turns():
    # The progress hook is process-wide; concurrent long calls must neither
    # lose their callback nor report into each other's.
    from concurrent.futures import ThreadPoolExecutor

    steps = []
    zk.set_progress(steps.append)
    a = spd(120)
    with ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda _: zk.Invert(a), range(8)))
    for r in results:
        np.testing.assert_allclose(r @ a, np.eye(120), atol=1e-12)
    assert len(steps) == 8 * 240
