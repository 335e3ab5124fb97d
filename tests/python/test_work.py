"""The work of fourier.analyse in pieces: the same bits however it is cut,
progress after every piece, Ctrl-C at any worker count, the kept pool and
the cap on workers."""
import multiprocessing
import os
import signal
import subprocess
import sys
import textwrap
import threading
import time

import numpy as np
import pytest

import fourier
from fourier import _work
from conftest import bits

RNG = np.random.default_rng(20261225)


def same_bits(first, second):
    return all(np.array_equal(bits(getattr(first, n)), bits(getattr(second, n)))
               for n in ("sines", "cosines", "amplitudes"))


@pytest.mark.parametrize("shape, limit, workers", [
    ((3000,), 300, 1),
    ((3000,), 300, 3),
    ((7, 500), 41, 4),
    ((2, 20), 70, 2),
])
def test_small_pieces_give_the_same_bits(monkeypatch, shape, limit, workers):
    samples = RNG.standard_normal(shape)
    whole = fourier.analyse(samples, limit)
    monkeypatch.setattr(_work, "TERMS_PER_PIECE", 1000)
    monkeypatch.setattr(_work, "TERMS_PER_THREAD", 1)
    threads, pieces = _work.plan(int(np.prod(shape[:-1])), limit, shape[-1], workers, False)
    assert len(pieces) >= 8 and threads == workers
    assert same_bits(fourier.analyse(samples, limit, workers=workers), whole)


@pytest.mark.parametrize("rows, limit, samples, workers, threads, pieces", [
    (1, 2001, 20000, 4, 4, 16),      # 4 x 10^7 terms: four pieces a thread
    (1, 2001, 20000, 1, 1, 3),       # pieces of at most 2^24 terms
    (1, 201, 2000, 4, 1, 1),         # 4 x 10^5 terms: one thread
    (1, 101, 10**6, 2, 2, 7),        # 16 harmonics at least per cut
    (5, 2, 100, 8, 1, 1),
    (0, 50, 100, 4, 1, 0),
    (3, 1, 100, 4, 1, 0),
])
def test_the_plan_fits_threads_and_pieces_to_the_work(rows, limit, samples, workers, threads,
                                                      pieces):
    got_threads, got_pieces = _work.plan(rows, limit, samples, workers, False)
    assert (got_threads, len(got_pieces)) == (threads, pieces)
    for piece in got_pieces:
        for _, first, stop in piece:
            assert (first - 1) % _work.CUT_STEP == 0 and first < stop <= limit


def test_progress_counts_up_to_the_total_on_the_calling_thread():
    samples = RNG.standard_normal((3, 40000))
    for workers in (1, 4):
        calls = []
        fourier.analyse(samples, 301, workers=workers,
                        progress=lambda done, total: calls.append(
                            (done, total, threading.current_thread())))
        total = 3 * 40000 * 300
        assert len(calls) >= 3
        assert all(t == total and thread is threading.main_thread() for _, t, thread in calls)
        counts = [done for done, _, _ in calls]
        assert counts == sorted(set(counts)) and counts[-1] == total


def test_progress_true_draws_a_bar_on_stderr_with_or_without_tqdm(capsys, monkeypatch):
    pytest.importorskip("tqdm")
    fourier.analyse(np.ones(1000), 11, progress=True)
    assert "fourier.analyse" in capsys.readouterr().err
    monkeypatch.setitem(sys.modules, "tqdm", None)  # as if it were not installed
    fourier.analyse(np.ones(1000), 11, progress=True)
    assert "fourier.analyse: 100.0% of 1e+04 terms\n" in capsys.readouterr().err


@pytest.mark.parametrize("progress", [1, "yes", [print]])
def test_a_bad_progress_is_a_type_error(progress):
    with pytest.raises(TypeError, match="progress must be None, True or a callable"):
        fourier.analyse(np.ones(10), 3, progress=progress)


def test_an_exception_in_progress_stops_the_analysis():
    def fail(done, total):
        raise RuntimeError(f"stop at {done}")

    # The pieces still running then write into buffers that must outlive the
    # call: repeated, with the memory reused at once, a freed buffer showed
    # as a heap corruption.
    for _ in range(5):
        with pytest.raises(RuntimeError, match="stop at"):
            fourier.analyse(RNG.standard_normal(40000), 801, workers=4, progress=fail)
        reused = [np.ones(40000) for _ in range(20)]
        assert all(r.sum() == 40000 for r in reused)


# N = 10^6 and L = 10^4 + 1: about 30 s on one thread. The program reports
# when the first piece is done, then waits for its interruption.
INTERRUPTED = textwrap.dedent("""
    import sys, time, numpy as np, fourier
    workers = int(sys.argv[1])
    samples = np.random.default_rng(1).standard_normal(10**6)
    def started(done, total):
        if not started.told:
            started.told = True
            print("started", flush=True)
    started.told = False
    try:
        fourier.analyse(samples, 10001, workers=workers, progress=started)
    except KeyboardInterrupt:
        print("interrupted", flush=True)
    # The kept pool still works after an interruption.
    small = samples[:5000]
    same = np.array_equal(fourier.analyse(small, 300, workers=workers).amplitudes,
                          fourier.analyse(small, 300).amplitudes)
    print("same" if same else "different", flush=True)
""")


@pytest.mark.parametrize("workers", [1, 4])
def test_ctrl_c_stops_a_long_analysis_within_seconds(workers):
    child = subprocess.Popen([sys.executable, "-c", INTERRUPTED, str(workers)],
                             stdout=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "started\n"
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        assert child.stdout.readline() == "interrupted\n"
        waited = time.monotonic() - sent
        assert child.stdout.readline() == "same\n"
        assert child.wait(timeout=30) == 0
    finally:
        child.kill()
        child.wait()
    print(f"workers={workers}: {waited:.3f} s from SIGINT to KeyboardInterrupt")
    assert waited < 3.0, f"{waited:.2f} s from SIGINT to KeyboardInterrupt"


def test_workers_are_capped_at_the_available_cores_and_kept():
    samples = RNG.standard_normal(50000)
    expected = fourier.analyse(samples, 201)
    assert same_bits(fourier.analyse(samples, 201, workers=100000), expected)
    pool_threads = {t for t in threading.enumerate() if t.name.startswith("fourier")}
    assert 1 <= len(pool_threads) <= _work.available_cores()
    assert same_bits(fourier.analyse(samples, 201, workers=None), expected)
    again = {t for t in threading.enumerate() if t.name.startswith("fourier")}
    assert pool_threads <= again and len(again) <= _work.available_cores()


def analyse_in_child(connection):
    samples = np.random.default_rng(4).standard_normal(50000)
    connection.send(fourier.analyse(samples, 201, workers=4).amplitudes)


@pytest.mark.skipif(not hasattr(os, "fork"), reason="no fork on this platform")
def test_a_forked_child_starts_a_pool_of_its_own():
    fourier.analyse(np.ones(50000), 201, workers=4)  # the parent's pool exists
    context = multiprocessing.get_context("fork")
    receiving, sending = context.Pipe(duplex=False)
    child = context.Process(target=analyse_in_child, args=(sending,))
    child.start()
    assert receiving.poll(60), "the forked child's analysis did not finish"
    amplitudes = receiving.recv()
    child.join()
    samples = np.random.default_rng(4).standard_normal(50000)
    assert np.array_equal(bits(amplitudes), bits(fourier.analyse(samples, 201).amplitudes))


def test_an_interrupt_while_the_pool_starts_a_thread_leaves_it_at_its_size(monkeypatch):
    # A Ctrl-C that lands just after a thread started, before the pool's
    # books know of it, as a patched Thread.start that raises once the thread
    # runs.
    small = _work.Pool(2, "fourier-interrupted")
    monkeypatch.setattr(_work, "_pool", small)
    samples = RNG.standard_normal(50000)
    expected = fourier.analyse(samples, 201)
    start = threading.Thread.start

    def start_then_interrupt(thread):
        start(thread)
        raise KeyboardInterrupt

    try:
        interrupted = 0
        with monkeypatch.context() as patched:
            patched.setattr(threading.Thread, "start", start_then_interrupt)
            # Interrupted while the pool grows; once full it starts no thread.
            for _ in range(6):
                try:
                    result = fourier.analyse(samples, 201, workers=4)
                except KeyboardInterrupt:
                    interrupted += 1
                else:
                    assert same_bits(result, expected)
        assert interrupted >= 1
        assert same_bits(fourier.analyse(samples, 201, workers=4), expected)
        members = small.members()
        for thread in threading.enumerate():  # the threads that found the pool full leave
            if thread.name.startswith("fourier-interrupted") and thread not in members:
                thread.join(timeout=60)
        alive = [t for t in threading.enumerate() if t.name.startswith("fourier-interrupted")]
        assert 1 <= len(alive) <= small.size and len(members) <= small.size
    finally:
        small.close()


# 2**28 - 1 harmonics of one sample: three outputs of 2 GiB each, and the
# harmonic numbers 2 GiB more, under an address-space limit with room for
# the outputs alone. The work (16 pieces, about 13 s) must not start.
UNDER_A_MEMORY_LIMIT = textwrap.dedent("""
    import resource, fourier
    with open("/proc/self/status") as status:
        used = next(int(line.split()[1]) * 1024 for line in status
                    if line.startswith("VmSize:"))
    resource.setrlimit(resource.RLIMIT_AS, (used + 7 * 2**30, resource.RLIM_INFINITY))
    pieces = []
    try:
        fourier.analyse([1.0], 2**28, progress=lambda done, total: pieces.append(done))
    except MemoryError:
        print("MemoryError after", len(pieces), "pieces")
""")


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="/proc and RLIMIT_AS")
def test_every_output_is_allocated_before_the_work():
    done = subprocess.run([sys.executable, "-c", UNDER_A_MEMORY_LIMIT], capture_output=True,
                          text=True, timeout=600)
    assert done.stdout == "MemoryError after 0 pieces\n", done.stderr
