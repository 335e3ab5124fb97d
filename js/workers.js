// The analysis on several threads: node's worker_threads or the browser's
// Web Workers, each running worker.js with an instance of its own of the
// same compiled module. The harmonics are cut into pieces, which the
// workers take in turn; every harmonic is computed on its own by the
// library, so the bits are those of one call whatever the cut and whichever
// worker computes a piece.

import { isNode } from "./library.js";

// Cuts fall on harmonics 1 + 16k, so that every piece but the last holds a
// whole number of vectors at any vector width up to 16 lanes (a piece of 13
// harmonics costs 1.2 times one of 16: its last vector is partly empty).
export const CUT_STEP = 16;
// At most about this many terms (samples x harmonics) in a piece: some tens
// of milliseconds at the 2 to 3 ns a term of one WebAssembly thread. The
// pieces are what progress counts and what a cancel waits for at most.
const TERMS_PER_PIECE = 2 ** 24;
// Pieces per worker at least, which the workers take in turn: that evens out
// harmonics of unequal cost (large angles leave the kernel's fast tier) and
// cores that other work slows down.
const PIECES_PER_WORKER = 4;
export const MAX_WORKERS = 256;

/** The cores this process may use (at least 1). */
export async function availableWorkers() {
  if (isNode) {
    const os = await import("node:os");
    return Math.max(1, os.availableParallelism ? os.availableParallelism() : os.cpus().length);
  }
  return Math.max(1, globalThis.navigator?.hardwareConcurrency ?? 1);
}

/**
 * The pieces [first, stop) of harmonics start ... limit - 1: together they
 * cover each harmonic once, in order; every cut is a harmonic 1 + 16k.
 */
export function cutPieces(start, limit, sampleCount, workers) {
  if (start >= limit) return [];
  const firstUnit = Math.floor((start - 1) / CUT_STEP), endUnit = Math.ceil((limit - 1) / CUT_STEP);
  const units = endUnit - firstUnit;
  const terms = Math.max(1, sampleCount) * (limit - start);
  const parts = Math.min(units, Math.max(workers * PIECES_PER_WORKER,
                                         Math.ceil(terms / TERMS_PER_PIECE)));
  const pieces = [];
  for (let p = 0; p < parts; ++p) {
    const from = firstUnit + Math.floor(units * p / parts);
    const to = firstUnit + Math.floor(units * (p + 1) / parts);
    pieces.push([Math.max(start, 1 + from * CUT_STEP), Math.min(limit, 1 + to * CUT_STEP)]);
  }
  return pieces;
}

// One worker thread, with a uniform face over node's and the browser's.
class Thread {
  static async start(module, simd) {
    const url = new URL("./worker.js", import.meta.url);
    let worker;
    if (isNode) {
      const { Worker } = await import("node:worker_threads");
      worker = new Worker(url);
    } else {
      worker = new Worker(url, { type: "module" });
    }
    const thread = new Thread(worker);
    thread.post({ type: "init", module, simd });
    thread.idle();
    return thread;
  }

  constructor(worker) {
    this.worker = worker;
    this.handler = null;
    const deliver = (data) => this.handler?.(data);
    const fault = (error) => this.handler?.({ type: "error", message: String(error?.message ?? error) });
    if (isNode) {
      worker.on("message", deliver);
      worker.on("error", fault);
    } else {
      worker.onmessage = (event) => deliver(event.data);
      worker.onerror = (event) => { event.preventDefault?.(); fault(event.message); };
    }
  }

  post(message, transfer = []) {
    this.worker.postMessage(message, transfer);
  }

  // A node process may end while workers wait for work; not while they work.
  busy() { if (isNode) this.worker.ref(); }
  idle() { if (isNode) this.worker.unref(); }

  terminate() { this.worker.terminate(); }
}

/**
 * The workers of one compiled module, kept between calls: threads are
 * started as a call needs them and stay for the next; a cancelled call ends
 * the threads it was using.
 */
export function pool(module, simd) {
  const threads = [];
  let calls = 0;

  async function take(count) {
    while (threads.length < count) threads.push(await Thread.start(module, simd));
    return threads.splice(0, count);
  }

  /**
   * Harmonics start ... limit - 1 of a Float64Array of samples (detrended
   * already) on `workers` threads, into out.sines/cosines/amplitudes (entry
   * k is harmonic start + k). progress(done, total) after each piece, in
   * harmonics; an aborted signal ends the threads and rejects.
   */
  async function run(samples, start, limit, workers, out, { onProgress, signal } = {}) {
    const pieces = cutPieces(start, limit, samples.length, workers);
    if (pieces.length === 0) return;
    signal?.throwIfAborted();
    const mine = await take(Math.min(workers, pieces.length));
    const id = ++calls;
    const total = limit - start;
    let done = 0, next = 0, running = 0, finished = false;
    return new Promise((resolve, reject) => {
      const end = (error) => {
        if (finished) return;
        finished = true;
        signal?.removeEventListener("abort", abort);
        if (error) {
          for (const thread of mine) thread.terminate();
        } else {
          for (const thread of mine) {
            thread.handler = null;
            thread.idle();
            threads.push(thread);
          }
        }
        if (error) reject(error); else resolve();
      };
      const abort = () => end(signal.reason ?? new DOMException("the analysis was cancelled", "AbortError"));
      signal?.addEventListener("abort", abort, { once: true });
      const give = (thread) => {
        if (next === pieces.length) {
          if (running === 0) end();
          return;
        }
        const [first, stop] = pieces[next++];
        ++running;
        thread.post({ type: "piece", id, first, stop });
      };
      for (const thread of mine) {
        thread.handler = (data) => {
          if (finished || data.id !== id) return;
          if (data.type === "error") return end(new RangeError(data.message));
          --running;
          const at = data.first - start;
          out.sines.set(data.sines, at);
          out.cosines.set(data.cosines, at);
          out.amplitudes.set(data.amplitudes, at);
          done += data.stop - data.first;
          try {
            onProgress?.(done, total);
          } catch (error) {
            return end(error);
          }
          give(thread);
        };
        thread.busy();
        // Each worker gets its own copy of the samples, once per call.
        thread.post({ type: "samples", id, samples });
        give(thread);
      }
    });
  }

  /** Ends every kept thread (a page or a process that is done with them). */
  function close() {
    for (const thread of threads.splice(0)) thread.terminate();
  }

  return { run, close };
}
