#!/usr/bin/env python3
"""Prints the median processor time in seconds of one numpy.fft.fft call on
n complex doubles (called by bench/fourier_bench.cpp). Processor time, like
the CPU column of Google Benchmark, is what stays comparable on a busy
machine.

Usage: numpy_fft_timing.py n
"""
import sys
import time
import timeit

import numpy as np


def main():
    n = int(sys.argv[1])
    rng = np.random.default_rng(17)
    x = rng.uniform(-1, 1, n) + 1j * rng.uniform(-1, 1, n)
    np.fft.fft(x)
    # calls per sample: about 20 ms of work each
    clock = time.process_time
    number = max(1, int(0.02 / max(timeit.timeit(lambda: np.fft.fft(x), number=1, timer=clock), 1e-6)))
    times = sorted(t / number for t in timeit.repeat(lambda: np.fft.fft(x), number=number, repeat=9, timer=clock))
    print(f"{times[len(times) // 2]:.9e}")


if __name__ == "__main__":
    main()
