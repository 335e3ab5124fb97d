"""Running an analysis in pieces: on the calling thread or on a kept pool of
threads, interruptible by Ctrl-C, with progress after every piece.

A piece is a list of calls ``(row, first, stop)``: harmonics first ... stop-1
of one row, each a call of ``fourier_range`` (or, without that entry, of
``fourier`` for a whole row). Every harmonic is computed on its own by the
library, so the bits are the same however the work is cut and whichever
thread runs a piece.
"""
from __future__ import annotations

import atexit
import os
import queue
import threading
from typing import Callable, Optional, Sequence

Call = tuple[int, int, int]
Piece = list[Call]

# At most about this many terms (sample x harmonic products) in a piece: at
# the 2.1 to 3.1 ns a term measured for one thread (N = 2 x 10^4 to 10^6,
# harmonics up to 10^4), about 35 to 50 ms. A Ctrl-C waits for the running
# pieces, and progress is reported after each.
TERMS_PER_PIECE = 1 << 24
# Cuts inside a row fall on harmonics 1 + 16k, so that every piece but a
# row's last holds a multiple of 16 harmonics: a whole number of vectors at
# any vector width up to 16 lanes. Measured at N = 2 x 10^5 on 640
# harmonics: pieces of 16 cost the same as one call at any offset, pieces of
# 13 cost 1.2 times as much (the last vector of each partly empty).
CUT_STEP = 16
# Below this many terms a second thread costs more (waking it, about 50 us)
# than it saves (bench/python_scaling.py, the small shapes).
TERMS_PER_THREAD = 1 << 18
# Pieces per thread when there are several threads: they take the pieces in
# turn, which evens out harmonics of unequal cost (angles of 2^15 radians and
# more leave the kernel's tier 1 for its slower tiers) and cores that other
# processes slow down.
PIECES_PER_THREAD = 4
# How long the waiting thread sleeps at most between looks at the pieces, so
# that a signal reaches it even where a blocked wait cannot be interrupted.
WAIT_SECONDS = 0.2


def available_cores() -> int:
    """The cores this process may run on."""
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:  # not on every platform
        return os.cpu_count() or 1


def split(rows: int, limit: int, parts: int, step: int, first: int = 1) -> list[Piece]:
    """Cuts the harmonics first ... limit-1 of every row into ``parts`` pieces.

    Together the pieces cover every (row, harmonic) once, in row-major order,
    in nearly equal shares; a cut inside a row falls on a harmonic
    first + k * step (``step = limit - first`` keeps every row whole).
    """
    per_row = -(-(limit - first) // step)
    total = rows * per_row
    parts = min(parts, total)
    cuts = [total * p // parts for p in range(parts + 1)]
    pieces = []
    for begin, end in zip(cuts, cuts[1:]):
        calls = []
        while begin < end:
            row, unit = divmod(begin, per_row)
            row_end = min(end, (row + 1) * per_row)
            calls.append((row, first + unit * step,
                          min(limit, first + (row_end - row * per_row) * step)))
            begin = row_end
        pieces.append(calls)
    return pieces


def plan(rows: int, limit: int, sample_count: int, workers: int,
         whole_rows: bool, first: int = 1) -> tuple[int, list[Piece]]:
    """The threads to use (at most ``workers``) and the pieces of the work:
    harmonics first ... limit-1 of every row."""
    harmonics = max(limit - first, 0)
    if rows == 0 or harmonics == 0:
        return 1, []
    terms = rows * harmonics * max(sample_count, 1)
    threads = max(1, min(workers, terms // TERMS_PER_THREAD))
    step = harmonics if whole_rows else CUT_STEP
    parts = -(-terms // TERMS_PER_PIECE)
    if threads > 1:
        parts = max(parts, threads * PIECES_PER_THREAD)
    pieces = split(rows, limit, parts, step, first)
    return min(threads, len(pieces)), pieces


class Pool:
    """Threads that run tasks, at most ``size`` of them whatever interrupts
    the thread that starts them.

    A thread counts itself in when it starts, under the pool's lock, and
    leaves at once when the pool is full; the starting thread only asks for
    a thread, and keeps no count that a KeyboardInterrupt could leave short.
    (``concurrent.futures.ThreadPoolExecutor`` counts a thread after starting
    it, so a Ctrl-C landing between the two leaves a thread it no longer
    counts, and it starts another in its place next time.) Only the main
    thread runs signal handlers, and the pool's own threads never take an
    exception between taking a place and giving it back.
    """

    def __init__(self, size: int, name: str) -> None:
        self.size = size
        self._name = name
        self._tasks: queue.SimpleQueue = queue.SimpleQueue()
        self._lock = threading.Lock()
        self._members: list[threading.Thread] = []
        # Released by a member each time it waits for a task: a submit that
        # takes one leaves the task to that member rather than starting a
        # thread.
        self._idle = threading.Semaphore(0)

    def submit(self, task: Callable[[], None]) -> None:
        """Queues ``task`` (which handles its own exceptions) for a member."""
        self._tasks.put(task)
        if self._idle.acquire(blocking=False):
            return
        if len(self._members) < self.size:  # a thread beyond the size leaves at once
            threading.Thread(target=self._serve, name=f"{self._name}_{len(self._members)}",
                             daemon=True).start()

    def members(self) -> list[threading.Thread]:
        """The threads that hold a place in the pool."""
        with self._lock:
            return list(self._members)

    def _serve(self) -> None:
        me = threading.current_thread()
        with self._lock:
            if len(self._members) >= self.size:
                return
            self._members.append(me)
        try:
            while True:
                task = self._tasks.get()
                if task is None:
                    return
                task()
                self._idle.release()
        finally:
            with self._lock:
                self._members.remove(me)

    def close(self) -> None:
        """Lets every member finish its task and end; waits for them."""
        members = self.members()
        for _ in members:
            self._tasks.put(None)
        for thread in members:
            thread.join()


# One pool for the process, kept between calls so that a call on several
# threads costs no thread start-up. It has room for one thread per available
# core (the most a call uses) and starts them as calls first need them. Its
# threads are daemons, ended at exit after the pieces they are running (a
# piece still running after an interruption writes into arrays it holds); a
# forked child has none of its parent's threads, so it starts a pool of its
# own.
_pool: Optional[Pool] = None
_pool_lock = threading.Lock()


def _forget_pool() -> None:
    global _pool, _pool_lock
    _pool, _pool_lock = None, threading.Lock()


if hasattr(os, "register_at_fork"):
    os.register_at_fork(after_in_child=_forget_pool)


def _close_pool() -> None:
    if _pool is not None:
        _pool.close()


atexit.register(_close_pool)


def pool() -> Pool:
    """The kept pool."""
    global _pool
    with _pool_lock:
        if _pool is None:
            _pool = Pool(available_cores(), "fourier")
        return _pool


def run_pieces(pieces: Sequence[Piece], run: Callable[[Piece], None],
               terms: Callable[[Piece], int], threads: int,
               report: Optional[Callable[[int], None]]) -> None:
    """Runs every piece, on this thread (``threads == 1``) or on ``threads``
    threads of the pool, calling ``report(done_terms)`` after each piece.

    An exception on this thread, KeyboardInterrupt included, stops the work:
    no piece starts after it, and the pieces already running finish on their
    own (they write only into arrays that their closures keep alive).
    """
    done = 0
    if threads == 1:
        for piece in pieces:
            run(piece)
            done += terms(piece)
            if report is not None:
                report(done)
        return

    finished: queue.SimpleQueue = queue.SimpleQueue()
    stop = threading.Event()
    taken = iter(range(len(pieces)))
    taking = threading.Lock()

    def take_pieces() -> None:
        while not stop.is_set():
            with taking:
                index = next(taken, None)
            if index is None:
                return
            try:
                run(pieces[index])
            except BaseException as error:  # handed to the waiting thread
                finished.put(error)
                return
            finished.put(terms(pieces[index]))

    workers = pool()
    try:
        for _ in range(threads):
            workers.submit(take_pieces)
        for _ in range(len(pieces)):
            while True:
                try:
                    outcome = finished.get(timeout=WAIT_SECONDS)
                    break
                except queue.Empty:
                    continue
            if isinstance(outcome, BaseException):
                raise outcome
            done += outcome
            if report is not None:
                report(done)
    finally:
        stop.set()
