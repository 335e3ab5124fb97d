// A worker thread of the package (workers.js): an instance of its own of
// the compiled module it is sent, computing the pieces of harmonics it is
// given on the samples of the current call. Runs under node's
// worker_threads and as a browser's module Web Worker alike.
import { instance, isNode } from "./library.js";

const port = isNode ? (await import("node:worker_threads")).parentPort : globalThis;
const post = (message, transfer) => port.postMessage(message, transfer);

let engine = null;
let samples = new Float64Array(0);

function receive(data) {
  try {
    if (data.type === "init") {
      engine = instance(data.module, data.simd);
    } else if (data.type === "samples") {
      samples = data.samples;
    } else if (data.type === "piece") {
      const { sines, cosines, amplitudes } = engine.analyseRange(samples, data.first, data.stop);
      post({ type: "piece", id: data.id, first: data.first, stop: data.stop, sines, cosines, amplitudes },
           [sines.buffer, cosines.buffer, amplitudes.buffer]);
    }
  } catch (error) {
    post({ type: "error", id: data.id, message: String(error?.message ?? error) });
  }
}

if (isNode) port.on("message", receive);
else port.onmessage = (event) => receive(event.data);
