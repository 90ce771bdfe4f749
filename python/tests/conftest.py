"""Shared fixtures of the Python module's tests."""

import numpy as np
import pytest


@pytest.fixture
def rng():
    # Fixed seed; the expected values never come from the seed itself.
    return np.random.default_rng(20261212)
