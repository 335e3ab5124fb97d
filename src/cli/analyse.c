/*
 * The analysis in pieces; see analyse.h.
 *
 * The harmonics are cut into pieces of whole multiples of CUT_STEP
 * harmonics (the last piece takes the rest), one fourier_range() call
 * each, which the threads take in turn. Each harmonic's bits are those of
 * one fourier() call, whatever the cut and whichever thread computes it.
 */
#include "analyse.h"

#include <stdint.h>
#include <stdio.h>

#include <fourier.h>

#include "diagnostics.h"
#include "jobs.h"
#include "progress.h"

/* Every piece but the last holds a multiple of this many harmonics: a whole
   number of vectors at any width up to 16 lanes (the Python package cuts
   alike: pieces of 13 harmonics cost 1.2 times as much as one call, pieces
   of 16 the same). */
#define CUT_STEP 16
/* At most about this many terms a piece (35 to 50 ms at 2 to 3 ns a term),
   so that progress moves and the threads share the work evenly. */
#define TERMS_PER_PIECE 16777216.0
/* Below this many terms a thread more costs more than it saves. */
#define TERMS_PER_THREAD 262144.0
/* With several threads, at least this many pieces for each: harmonics of
   unequal cost (large angles leave the kernel's fastest tier) and cores
   that other processes slow down even out. */
#define PIECES_PER_THREAD 4
/* On a terminal, at least this many pieces: a line at every per cent. */
#define PIECES_SHOWN 100

struct pieces {
  const struct analysis* a;
  long units;  /* ceil(harmonics / CUT_STEP) */
  long count;  /* pieces */
  long next;   /* the next piece to take */
  double done; /* terms computed */
  double terms, start;
  int on_terminal;
  struct jobs_lock* lock; /* NULL on one thread */
};

/* Piece p is harmonics from ... to - 1. */
static void piece_bounds(const struct pieces* p, long piece, long* from, long* to) {
  const long begin = (long)((double)p->units * (double)piece / (double)p->count);
  const long end = (long)((double)p->units * (double)(piece + 1) / (double)p->count);
  *from = p->a->first + begin * CUT_STEP;
  *to = piece + 1 == p->count ? p->a->last + 1 : p->a->first + end * CUT_STEP;
}

static void take_pieces(void* context) {
  struct pieces* p = context;
  const struct analysis* a = p->a;
  char text[32];
  for (;;) {
    long piece, from, to;
    if (p->lock) lock(p->lock);
    piece = p->next < p->count ? p->next++ : -1;
    if (p->lock) unlock(p->lock);
    if (piece < 0) return;
    piece_bounds(p, piece, &from, &to);
    fourier_range(a->samples, a->sines, a->cosines, a->amplitudes, (int32_t)a->count, (int32_t)from,
                  (int32_t)to);
    if (!p->on_terminal) continue;
    if (p->lock) lock(p->lock);
    p->done += (double)a->count * (double)(to - from);
    {
      const double share = p->done / p->terms;
      fprintf(stderr, "\r" PROGRAM ": %3d %% of the terms, about %s left    ", (int)(100 * share),
              format_duration(text, seconds_since(p->start) * (1 - share) / share));
    }
    if (p->lock) unlock(p->lock);
  }
}

void analyse(const struct analysis* a) {
  const long harmonics = a->last - a->first + 1;
  struct pieces p;
  double wanted;
  int threads;
  char text[32];
  p.a = a;
  p.terms = (double)a->count * (double)harmonics;
  p.units = (harmonics + CUT_STEP - 1) / CUT_STEP;
  p.next = 0;
  p.done = 0;
  p.on_terminal = a->progress && is_terminal(stderr);
  p.lock = NULL;
  threads = a->jobs;
  if (threads > p.terms / TERMS_PER_THREAD) threads = (int)(p.terms / TERMS_PER_THREAD);
  if (threads < 1) threads = 1;
  wanted = p.terms / TERMS_PER_PIECE;
  if (threads > 1 && wanted < threads * PIECES_PER_THREAD) wanted = threads * PIECES_PER_THREAD;
  if (p.on_terminal && wanted < PIECES_SHOWN) wanted = PIECES_SHOWN;
  p.count = wanted < (double)p.units ? (long)wanted : p.units;
  if (p.count < 1) p.count = 1;
  if (threads > p.count) threads = (int)p.count;
  if (threads > 1 && (p.lock = new_lock()) == NULL) threads = 1;

  if (a->progress)
    fprintf(stderr, PROGRAM ": %.3g terms (%lu samples x %ld harmonic%s)\n", p.terms,
            (unsigned long)a->count, harmonics, harmonics == 1 ? "" : "s");
  p.start = now_seconds();
  run_on_threads(threads, take_pieces, &p);
  if (p.on_terminal) fputc('\n', stderr);
  if (a->progress)
    fprintf(stderr, PROGRAM ": done in %s\n", format_duration(text, seconds_since(p.start)));
  free_lock(p.lock);
}
