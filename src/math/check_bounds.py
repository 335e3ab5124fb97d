#!/usr/bin/env python3
"""Re-adds the error budgets of the sine/cosine kernel and checks the bounds
that sincos_bounds.h states, computes the premises they rest on, and checks
the figures of the argument that divide_by_count.h's fused quotient is the
IEEE one.

Usage: /usr/bin/python3 check_bounds.py   (needs python3-mpmath)

Every bound is read from sincos_bounds.h and every constant and table from
sincos_tables.h and sincos_tier1_table.h, so the headers stay the one source. For each tier the script
prints its budget step by step, then its claims; it exits with status 1 when
a claimed bound does not cover what its budget adds up to. CTest runs it as
Kernel.ErrorBudget (label kernel).

The budgets of the three tiers follow the Algorithm blocks and the comments
of sincos_tier1.h, sincos_tier2.h and sincos_tier3.cpp: each row is one rounding or one approximation, its bound
computed from the ranges (|r| <= kReducedMax u, the table's 26-bit heads, the
unit roundoff 2^-53, the constants as the tables hold them). What is exact
(the error-free transformations, the Sterbenz subtractions) adds nothing and
has no row. The arithmetic is mpmath's at 300 bits; the extremes over the
table rows are bounded on pieces of the range of r, halved until the bound
is within 0.1% of the values at their ends.

Premises, computed here rather than taken as known: how close a double comes
to a nonzero multiple of u (tiers 1 and 2) and of pi/2 (tier 3). For each
exponent e the doubles M 2^e, 1 <= M < 2^53, lie within c |M theta - k| of
k c, theta = 2^e / c; the smallest |M theta - k| over M < B is reached at
the largest denominator q < B of a convergent of theta (Lagrange: no M below
the next denominator does better), and q 2^e is itself a double. So the
minimum over a range of whole binades is exact, not a sample. theta's
continued fraction comes from exact integer arithmetic on an interval of pi
that mpmath's interval arithmetic guarantees (1600 bits); a term on which the
interval's ends disagree stops the script. The bounds that rely on these
minima (kReducedMinimum, kQuadrantDistanceMinimum) are claims like the rest.

Adding a tier. A tier is a function that takes the constants (a dict: name
to number, or to a list of rows for a table) and returns a Budget: sections
of rows of error terms, and claims, each a value the rows add up to against a
bound from a header. Tier 1 (tier1_budget, over the table that
`gen_tables.py tier1` writes) shows the steps for one with its own header:
  1. add its headers to HEADERS, so that their constants are read;
  2. write its function along the lines of tier1_budget: b = Budget(...),
     b.section(...) and b.row(...) for each step's terms, then
     b.claim("E covers the budget", b.total()[0], "<=", c["kTier1Error"]);
  3. append it to TIERS.
Kernel.TablesRegenerate checks a generated header against gen_tables.py's
output; a new one takes one line in tests/CMakeLists.txt,
fourier_generated_header(<test name> <header> <gen_tables.py arguments>).
"""
import os
import re
import sys
from fractions import Fraction

import mpmath

mpmath.mp.prec = 300
mpf = mpmath.mpf
HERE = os.path.dirname(os.path.abspath(__file__))
HEADERS = ["sincos_bounds.h", "sincos_tables.h", "sincos_tier1_table.h"]

EPS = mpf(2) ** -53  # unit roundoff of binary64
U = mpf(2) ** -72    # tier 2's unit of error
U_PI = mpmath.pi / 1024  # the reduction unit u


def read_constants(name):
    """The constants of a header: `constexpr double|int kName = literal;` as
    numbers, `constexpr double kName[n][m] = {{...}, ...};` as lists of rows."""
    out = {}
    text = open(os.path.join(HERE, name)).read()
    for m in re.finditer(r"constexpr (double|int) (k\w+) = ([-+0-9a-fA-Fx.p]+);", text):
        kind, key, literal = m.groups()
        if kind == "int":
            out[key] = int(literal, 0)
        elif "x" in literal:
            out[key] = mpf(float.fromhex(literal))
        else:
            out[key] = mpf(literal)
    for m in re.finditer(r"constexpr double (k\w+)\[(\d+)\]\[\d+\] = \{(.*?)\n\};", text, re.S):
        rows = re.findall(r"\{([^{}]*)\}", m.group(3))
        out[m.group(1)] = [[mpf(float.fromhex(v.strip())) for v in r.split(",")] for r in rows]
        assert len(rows) == int(m.group(2)), m.group(1)
    return out


def log2(v):
    return float(mpmath.log(v, 2)) if v > 0 else float("-inf")


def half_ulp(bound):
    """The largest rounding error of a result whose magnitude is at most bound."""
    return mpf(2) ** (int(mpmath.floor(mpmath.log(bound, 2))) - 53)


class Budget:
    """Sections of rows of error terms, and claims about their sums."""

    def __init__(self, title):
        self.title = title
        self.sections = []  # (heading, columns, units, rows)
        self.claims = []    # (text, value, relation, bound)
        self.lines = []     # free text, printed before the sections

    def section(self, heading, columns=("",), units=("2^",)):
        """Starts a table; units "2^" prints a term as a power of two."""
        self.sections.append((heading, columns, units, []))

    def row(self, text, *terms):
        self.sections[-1][3].append((text, [mpf(t) for t in terms]))

    @staticmethod
    def sums(section):
        _, columns, _, rows = section
        return [sum((t[i] for _, t in rows), mpf(0)) for i in range(len(columns))]

    def total(self):
        """The column sums of the last section."""
        return self.sums(self.sections[-1])

    def line(self, text):
        self.lines.append(text)

    def claim(self, text, value, relation, bound, unit="2^"):
        self.claims.append((text, mpf(value), relation, mpf(bound), unit))

    def report(self):
        ok = True
        print("== %s" % self.title)
        for text in self.lines:
            print("   %s" % text)
        for section in self.sections:
            heading, columns, units, rows = section
            print("-- %s" % heading)
            if columns != ("",):
                print("   %-60s" % "" + "".join("%12s" % c for c in columns))
            for text, terms in rows + [("total", self.sums(section))]:
                print("   %-60s" % text + "".join("%12s" % fmt(t, u) for t, u in zip(terms, units)))
        print("-- claims")
        for text, value, relation, bound, unit in self.claims:
            holds = value <= bound if relation == "<=" else value >= bound
            ok = ok and holds
            shown = "" if unit == "?" else " %s %s" % (relation, fmt(bound, unit))
            if unit == "2^" and value > 0 and bound > 0:
                spare = log2(bound / value) if relation == "<=" else log2(value / bound)
                shown += "  (%.2f bits to spare)" % spare
            verdict = "ok" if holds else "FAIL"
            print("   %-4s %-68s %10s%s" % (verdict, text, fmt(value, unit), shown))
        print()
        return ok


def fmt(v, unit):
    if unit == "2^":
        return "0" if v == 0 else "2^%.2f" % log2(v)
    if unit == "?":
        return "yes" if v else "no"
    if unit == "d":
        return "%d" % int(v)
    return "%.6f" % float(v) if unit == "6" else "%.4f" % float(v)


def short_top(c):
    """kShortLimit's exponent (the limit is a power of two)."""
    top = int(mpmath.log(c["kShortLimit"], 2))
    assert c["kShortLimit"] == mpf(2) ** top
    return top


def is_multiple(v, quantum):
    return mpmath.nint(v / quantum) * quantum == v


# --- Tier 2 (sincos_tier2.h) ---------------------------------------

def reduction_budget(b, c):
    """Step 1: the absolute error of rh + rl for each reduction."""
    short_k = mpmath.floor(c["kShortLimit"] / U_PI + 1)
    long_k = mpmath.floor(mpf(2) ** 35 / U_PI + 1)
    r_max = c["kReducedMax"] * U_PI
    long_tail = abs(U_PI - sum(c["kUnit%d" % i] for i in range(1, 4)))
    b.section("step 1, reduce_short: |x| < 2^%d, k < 2^%.2f, plain arithmetic"
              % (short_top(c), log2(short_k)))
    short, short_rl = short_reduction_rows(b, c, r_max)
    b.section("step 1, reduce_long: |x| < 2^35, k < 2^%.2f, plain arithmetic" % log2(long_k))
    b.row("h3 = k kUnit3 rounded", half_ulp(long_k * abs(c["kUnit3"])))
    low = 2 * EPS * r_max + EPS * long_k * abs(c["kUnit2"]) + long_k * abs(c["kUnit3"])
    for term in ("ea + eb", "- l2", "- h3"):
        b.row("low part: %s rounded (all terms below 2^%.1f)" % (term, log2(low)), half_ulp(low))
    b.row("u - kUnit1..3 (the tail of u) times k", long_k * long_tail)
    long = b.total()[0]
    b.section("step 1, reduce_fused: |x| < 2^35, fused multiply-adds")
    small = EPS * long_k * abs(c["kUnit2"]) + long_k * abs(c["kUnit3"])
    b.row("e2 + k kUnit3, fused, rounded", half_ulp(small))
    b.row("rl = eb - (e2 + k kUnit3) rounded", half_ulp(EPS * r_max + small))
    b.row("u - kUnit1..3 (the tail of u) times k", long_k * long_tail)
    fused = b.total()[0]
    b.claim("reduce_short within kReduceShortError", short, "<=", c["kReduceShortError"])
    b.claim("reduce_long within kReduceLongError", long, "<=", c["kReduceLongError"])
    b.claim("reduce_fused within kReduceFusedError", fused, "<=", c["kReduceFusedError"])
    b.claim("kReductionError covers all three", max(short, long, fused), "<=", c["kReductionError"])
    # The largest |rl| beyond its relative part 2^-53 |rh| (reduce_long
    # renormalises; the others leave e34 or e2 + k kUnit3 in rl).
    return max(short_rl, small + half_ulp(EPS * r_max + small))


def short_reduction_rows(b, c, r_max):
    """reduce_short's rows for |r| <= r_max: (its error, the largest |rl|
    beyond 2^-53 |rh|)."""
    k_max = mpmath.floor(c["kShortLimit"] / U_PI + 1)
    p3, p4 = k_max * abs(c["kShortUnit3"]), k_max * abs(c["kShortUnit4"])
    e34 = half_ulp(p3 + p4)  # the error of p = k kShortUnit3 + k kShortUnit4 rounded
    b.row("k kShortUnit4 rounded", half_ulp(p4))
    b.row("rl = eb - e34 rounded (|eb| <= 2^-53 |rh|, |e34| <= 2^%.1f)" % log2(e34),
          half_ulp(EPS * r_max + e34))
    b.row("u - kShortUnit1..4 (the tail of u) times k",
          k_max * abs(U_PI - sum(c["kShortUnit%d" % i] for i in range(1, 5))))
    return b.total()[0], e34 + half_ulp(EPS * r_max + e34)


def polynomial_budget(b, c, r_max):
    """Step 2: relative errors of sin_corr and cos_corr, in units of 2^-53."""
    z = r_max ** 2 * (1 + EPS) ** 3
    inv6 = abs(c["kInvFact3"] - mpf(1) / 6) * 6 / EPS
    b.section("step 2, cos_corr = z (-1/2 + z (1/4! - z/6!)): relative error", ("2^-53",), ("",))
    b.row("z = rh^2 rounded", 1)
    b.row("z omits 2 rh rl, with |rl| <= 2^-53 |rh| (the rest: step 4)", 2)
    b.row("-1/2 + z (...) rounded", 1)
    inner = z / 24 / (mpf(1) / 2 - z / 24)
    b.row("inner Horner step (3 roundings, coefficients) times z/4!", 3 * inner * (1 + inner))
    b.row("z pc rounded", 1)
    cos_rel = b.total()[0] * (1 + 8 * EPS)  # second-order terms
    b.section("step 2, sin_corr = rh z (-1/3! + z (1/5! - z/7!)): relative error",
              ("2^-53",), ("",))
    b.row("rh^3 against r^3 (|rl| <= 2^-53 |rh|)", 3)
    b.row("z = rh^2 rounded", 1)
    b.row("rh z rounded", 1)
    b.row("-1/3! + z (...) rounded", 1)
    b.row("kInvFact3 against 1/6", inv6)
    inner = z / 20 / (1 - z / 20)
    b.row("inner Horner step (3 roundings, coefficients) times z 3!/5!",
          3 * inner * (1 + inner))
    b.row("(rh z) ps rounded", 1)
    sin_rel = b.total()[0] * (1 + 8 * EPS)
    return cos_rel * EPS, sin_rel * EPS, z


def significant_bits(v):
    """The number of bits from the leading one to the last one of v != 0."""
    mant, _ = mpmath.frexp(abs(v))
    bits = 0
    while mant != int(mant):
        mant *= 2
        bits += 1
    return max(bits, 1)


def table_claims(b, c, r_max):
    """Step 3 and what step 4 relies on, row by row: the pairs within 2^-80,
    heads of 26 bits (so that a head times either half of rh is exact) with
    |lo| <= 2^-26 |hi|; hi = a_hi +- b_hi rh exact by fast two-sum (plain:
    a_hi >= b_hi |rh|, or a_hi = 0) and d = a_hi - hi exact (fused: Sterbenz,
    or both multiples of the ulp of the smaller and d below twice it)."""
    pair, bits, tail, plain, fused = mpf(0), 0, mpf(0), True, True
    for m, (s_hi, s_lo, c_hi, c_lo) in enumerate(c["kSinCosTable"]):
        sin_m, cos_m = mpmath.sin(m * U_PI), mpmath.cos(m * U_PI)
        for hi, lo, value in ((s_hi, s_lo, sin_m), (c_hi, c_lo, cos_m)):
            if value != 0:
                pair = max(pair, abs(hi + lo - value) / abs(value))
            if hi != 0:
                bits = max(bits, significant_bits(hi))
                tail = max(tail, abs(lo / hi))
        for a_hi, b_hi in ((s_hi, c_hi), (c_hi, s_hi)):
            if a_hi == 0:
                continue
            swing = b_hi * r_max * (1 + EPS)  # |b_hi rh| and hi's rounding
            plain = plain and a_hi >= swing
            low, high = a_hi - swing, a_hi + swing
            sterbenz = a_hi / 2 <= low and high <= 2 * a_hi
            exponent = mpmath.floor(mpmath.log(min(a_hi, low), 2))
            fused = fused and (sterbenz or (low > 0 and swing < 2 ** (exponent + 1)))
    b.claim("step 3: every pair within 2^-80 of sin(m u) or cos(m u)", pair, "<=", mpf(2) ** -80)
    b.claim("step 3: heads of at most 26 bits", bits, "<=", 26, "d")
    b.claim("step 3: |lo| <= 2^-26 |hi| in every pair", tail, "<=", mpf(2) ** -26)
    b.claim("step 4, plain: a_hi >= b_hi |rh| in every row (fast two-sum)", plain, ">=", 1, "?")
    b.claim("step 4, fused: d = a_hi - hi exact in every row", fused, ">=", 1, "?")


def combine_budget(b, fused, r_max, z, cos_rel, sin_rel, rl_abs):
    """Step 4 and the rounding test's roundings: the error of hi + lo in units
    of 2^-72, per unit of a (the table value the result starts from) and per
    unit of |b r|; the last column holds what is absolute (k != 0 only)."""
    cc = z / 2 * (1 + cos_rel)      # |cos_corr| <= cc
    sc = z / 6 * (1 + sin_rel)      # |sin_corr| <= sc |r|
    head = mpf(2) ** -26            # |a_lo| <= 2^-26 a, |b_lo| <= 2^-26 b
    e = EPS / U                     # one rounding, relative, in units of 2^-72
    small_a = e * (head + EPS)      # a rounding of the low part's small terms
    low_br = e * (sc + head + 3 * EPS)  # a rounding of the low part with b sin r
    low_abs = EPS * rl_abs
    b.section("step 4, combine, %s: error in 2^-72 per a and per |b r|; absolute"
              % ("fused" if fused else "plain"), ("a", "|b r|", "k != 0"), ("", "", "2^"))
    b.row("table values, 2^-80 relative", mpf(2) ** -80 / U, mpf(2) ** -80 / U, 0)
    b.row("Taylor terms left out: r^8/8!, r^9/9!", r_max ** 8 / 40320 / U,
          r_max ** 8 / 362880 / U, 0)
    b.row("cos_corr's relative error (step 2) times a", cos_rel * cc / U * (1 + EPS), 0, 0)
    b.row("sin_corr's relative error (step 2) times b", 0, sin_rel * sc / U * (1 + EPS), 0)
    b.row("polynomials of rh, not rh + rl: rl's absolute part", r_max * rl_abs / U,
          r_max / 2 * rl_abs / U, 0)
    b.row("a_full = a_hi + a_lo rounded, times cos_corr", e * cc, 0, 0)
    b.row("b_full = b_hi + b_lo rounded, times rl + sin_corr", 0, e * (sc + EPS), low_abs)
    b.row("rl + sin_corr rounded", 0, e * (sc + EPS), low_abs)
    if fused:
        b.row("hi = a_hi +- b_hi rh: its error, rounded once more", e * EPS, e * EPS, 0)
        b.row("+ a_lo rounded", small_a, e * EPS, 0)
        b.row("fma(b_lo, rh, .) rounded", small_a, e * (head + EPS), 0)
        b.row("fma(b_full, rl + sin_corr, .) rounded", small_a, low_br, low_abs)
        b.row("fma(a_full, cos_corr, .) rounded", e * cc + small_a, low_br, low_abs)
    else:
        b.row("b_full (rl + sin_corr) rounded", 0, e * (sc + EPS) * (1 + EPS), low_abs)
        b.row("b_lo rh, and pe + b_lo rh, rounded", 0, e * head + e * (head + EPS), 0)
        b.row("b_rest = (pe + b_lo rh) + b_full (...) rounded", 0, e * (sc + head + 2 * EPS),
              low_abs)
        b.row("e + a_lo rounded (|e| <= 2^-53 |hi|)", small_a, e * EPS, 0)
        b.row("+- b_rest rounded", small_a, low_br, low_abs)
        b.row("a_full cos_corr rounded", e * cc, 0, 0)
        b.row("lo + a_full cos_corr rounded", e * cc + small_a, low_br, low_abs)
    b.row("rounding test: lo -+ E rounded", e * cc + small_a + e * 7 * U, low_br + e * 4 * U,
          low_abs)
    return b.total()


def table_extremes(c, r_max, lead, cross, want_max):
    """Over every row m and |r| <= r_max: the largest (want_max) or smallest
    (lead a_hi + cross b_hi |r|) / |f|, f = sin(m u + r) with (a, b) = (S, C)
    and f = cos(m u + r) with (a, b) = (C, S). Rigorous: f is monotonic in r
    on each side of 0 for every row, so on a piece [r0, r1] of one sign |f|
    lies between its ends; pieces are halved until the bound is within 0.1%
    of the value at their ends. Returns (bound, value at the worst point,
    function, m, r/u)."""
    table = c["kSinCosTable"]
    best = None
    for m in range(512):
        s_hi, _, c_hi, _ = table[m]
        for name, a, b, f in (("sin", s_hi, c_hi, lambda r, m=m: mpmath.sin(m * U_PI + r)),
                              ("cos", c_hi, s_hi, lambda r, m=m: mpmath.cos(m * U_PI + r))):
            if a == 0:
                # Row 0 of the sine: f = sin r, (cross |r|) / |sin r| lies in
                # [cross, cross r_max / sin r_max].
                v = cross * b * (r_max / mpmath.sin(r_max) if want_max else 1)
                cand = (v, v, name, m, mpf(0))
                best = cand if best is None or (v > best[0]) == want_max else best
                continue
            for sign in (1, -1):
                stack = [(mpf(0), r_max)]
                while stack:
                    lo, hi = stack.pop()
                    f0, f1 = abs(f(sign * lo)), abs(f(sign * hi))
                    n_lo, n_hi = lead * a + cross * b * lo, lead * a + cross * b * hi
                    bound = n_hi / min(f0, f1) if want_max else n_lo / max(f0, f1)
                    point = max(n_lo / f0, n_hi / f1) if want_max else min(n_lo / f0, n_hi / f1)
                    if abs(bound / point - 1) > mpf("0.001") and hi - lo > r_max / 2 ** 20:
                        mid = (lo + hi) / 2
                        stack += [(lo, mid), (mid, hi)]
                        continue
                    if best is None or (bound > best[0]) == want_max:
                        r = sign * (hi if (n_hi / f1 > n_lo / f0) == want_max else lo)
                        best = (bound, point, name, m, r / U_PI)
    return best


def tier2_budget(c):
    b = Budget("tier 2 (sincos_tier2.h)")
    b.section("step 1, k = round(|x| / u): |r| / u at most", ("u",), ("",))
    b.row("1/2", mpf(1) / 2)
    b.row("|x| kInvUnit rounded (plain arithmetic), |x| < 2^35", half_ulp(mpf(2) ** 35 / U_PI))
    b.row("kInvUnit against 1/u, times |x| < 2^35", abs(c["kInvUnit"] - 1 / U_PI) * 2 ** 35)
    r_over_u = b.total()[0]
    b.claim("|r| / u <= kReducedMax", r_over_u, "<=", c["kReducedMax"], "6")
    r_max = c["kReducedMax"] * U_PI * (1 + EPS)

    rl_abs = reduction_budget(b, c)
    cos_rel, sin_rel, z = polynomial_budget(b, c, r_max)
    table_claims(b, c, r_max)

    totals = [combine_budget(b, fused, r_max, z, cos_rel, sin_rel, rl_abs)
              for fused in (False, True)]
    # E = kLeadError a_hi + kCrossError b_hi |rh| + e_r, each term rounded
    # at most three times on its way into E (unfused);
    # a <= a_hi (1 + 2^-26), |b r| <= b_hi |rh| (1 + 2^-26) (1 + 2^-53) plus
    # b times rl's absolute part, which goes to the absolute column.
    slack = (1 + mpf(2) ** -26) * (1 + EPS) / (1 - EPS) ** 3
    lead, cross = c["kLeadError"] / U, c["kCrossError"] / U
    for (t_a, t_br, t_abs), arith in zip(totals, ("plain", "fused")):
        b.claim("%s: kLeadError covers the error per a (in 2^-72)" % arith, t_a * slack, "<=",
                lead, "")
        b.claim("%s: kCrossError covers the error per |b r| (in 2^-72)" % arith, t_br * slack,
                "<=", cross, "")
    worst_a = max(t[0] for t in totals) * slack
    worst_br = max(t[1] for t in totals) * slack
    worst_abs = max(t[2] for t in totals) + worst_br * U * rl_abs
    # e_r: the reduction error through the slope of S cos r + C sin r (at most
    # 1 + 2^-70 with the table's and the polynomials' errors), plus the
    # absolute terms of the combination.
    fed = c["kReductionError"] * (1 + mpf(2) ** -70) + worst_abs
    b.claim("kReducedArgumentError covers the reduction error and the rest", fed, "<=",
            c["kReducedArgumentError"])

    top = table_extremes(c, r_max, c["kLeadError"], c["kCrossError"], True)
    b.claim("e_c / |f| <= kCombineRelativeError (worst: %s, row %d, r = %.4f u)" % top[2:],
            top[0], "<=", c["kCombineRelativeError"])
    margin_a, margin_br = (lead - worst_a) * U, (cross - worst_br) * U
    low = table_extremes(c, r_max, margin_a, margin_br, False)
    b.claim("(E - error) / |f| >= kDeclineMargin (worst: %s, row %d, r = %.4f u)" % low[2:],
            low[0], ">=", c["kDeclineMargin"])
    b.claim("kDeclineMargin |f| in ulps of f, at least (ulp <= 2^-52 |f|)",
            c["kDeclineMargin"] * 2 ** 52, ">=", mpf(2) ** -22)
    return b


# --- Tier 3 (sincos_tier3.cpp) ------------------------------

def tier3_budget(c):
    b = Budget("tier 3 (sincos_tier3.cpp): errors in units of 2^-224")
    theta_max, t_max = mpmath.pi / 4, (mpmath.pi / 4) ** 2
    b.section("step 2: theta = f pi/2, 0 <= f <= 1/2", ("2^-224",), ("",))
    frac = 1 + mpf(2) ** -31  # f within 2^-255, then cut to 224 bits
    b.row("f's error (step 1's 2^-255, the cut to 224 bits) times pi/2", frac * mpmath.pi / 2)
    b.row("kHalfPiFixed's error (truncated: < 1) times f", mpf(1) / 2)
    b.row("the product truncated", 1)
    theta = b.total()[0]
    b.section("step 3: t = theta^2", ("2^-224",), ("",))
    b.row("theta's error times 2 theta", 2 * theta_max * theta)
    b.row("the product truncated", 1)
    t_err = b.total()[0]
    # c_n = trunc(c_{n-1} / n), c_0 = 1: each within 2 units of 1/n!.
    c_err = [mpf(0)]
    for n in range(1, 51):
        c_err.append(c_err[-1] / n + 1)

    def horner(first):
        """acc = c_n - t acc', from n = 50 (or 49) down to first: its error is
        c_n's, plus t times acc''s, plus acc' (<= 1/(n+2)!) times t's, plus 1."""
        n = first + (50 - first) // 2 * 2
        err = c_err[n]
        for k in range(n - 2, first - 1, -2):
            err = c_err[k] + t_max * err + t_err / mpmath.factorial(k + 2) + 1
        return err
    tail = theta_max ** 51 / mpmath.factorial(51) * mpf(2) ** 224
    b.section("step 3: cos theta = c0 - t (c2 - t (c4 - ...))", ("2^-224",), ("",))
    b.row("the Horner steps: truncations, the constants, t's error", horner(0))
    b.row("Taylor terms beyond theta^50", tail)
    cos_err = b.total()[0]
    b.section("step 3: sin theta = theta (c1 - t (c3 - ...))", ("2^-224",), ("",))
    b.row("the series' Horner steps, times theta <= pi/4", theta_max * horner(1))
    b.row("theta's error times the series (<= 1)", theta)
    b.row("the product truncated", 1)
    b.row("Taylor terms beyond theta^50", tail)
    sin_err = b.total()[0]
    units = c["kTier3ErrorUnits"]
    b.claim("step 4: kTier3ErrorUnits covers the cosine", cos_err, "<=", units, "")
    b.claim("step 4: kTier3ErrorUnits covers the sine", sin_err, "<=", units, "")
    return b


# --- Tier 1 (sincos_tier1.h) -----------------------------------------

def tier1_budget(c):
    """Absolute errors throughout: |S|, |C| <= 1, 0 < x < kShortLimit."""
    b = Budget("tier 1 (sincos_tier1.h): absolute errors, 0 < x < 2^%d" % short_top(c))
    x_max = c["kShortLimit"]
    k_max = mpmath.floor(x_max / U_PI + 1)
    b.section("step 1, k = round(x / u): |r| / u at most", ("u",), ("",))
    b.row("1/2", mpf(1) / 2)
    b.row("x kInvUnit rounded (plain arithmetic), x < 2^%d" % short_top(c),
          half_ulp(x_max / U_PI))
    b.row("kInvUnit against 1/u, times x < 2^%d" % short_top(c),
          abs(c["kInvUnit"] - 1 / U_PI) * x_max)
    b.claim("|r| / u <= kTier1ReducedMax", b.total()[0], "<=", c["kTier1ReducedMax"], "6")
    r_max = c["kTier1ReducedMax"] * U_PI * (1 + EPS)

    # Step 1: the reductions' absolute errors and the part of |rl| beyond
    # 2^-53 |rh| (rl is the rounding error of rh plus what is left of k u).
    b.section("step 1, fused: t exact, rh = t - k kUnit2, d = t - rh, rl = d - k kUnit2")
    d_max = k_max * abs(c["kUnit2"]) + EPS * r_max
    b.row("d = t - rh rounded (|d| <= k kUnit2 + 2^-53 |rh|)", half_ulp(d_max))
    b.row("rl rounded", half_ulp(EPS * r_max + half_ulp(d_max)))
    b.row("u - kUnit1 - kUnit2 (the tail of u) times k",
          k_max * abs(U_PI - c["kUnit1"] - c["kUnit2"]))
    fused_red = b.total()[0]
    fused_rl = half_ulp(d_max) + half_ulp(EPS * r_max + half_ulp(d_max))
    b.section("step 1, plain: reduce_short (sincos_tier2.h)")
    plain_red, plain_rl = short_reduction_rows(b, c, r_max)

    # Step 2 and what step 4 relies on, row by row.
    pair, tail, exact = mpf(0), mpf(0), True
    for m, (s_h, c_h, s_l, c_l) in enumerate(c["kTier1Table"]):
        for h, l, v in ((s_h, s_l, mpmath.sin(m * U_PI)), (c_h, c_l, mpmath.cos(m * U_PI))):
            pair = max(pair, abs(h + l - v))
            tail = max(tail, abs(l))
        for a, b_ in ((s_h, c_h), (c_h, s_h)):
            swing = abs(b_) * r_max * (1 + EPS) * (1 + mpf(2) ** -26)
            if a == 0:
                exact = exact and abs(b_) == 1  # hi = +-rh, d = -hi
            else:
                exact = exact and abs(a) / 2 <= abs(a) - swing and abs(a) + swing <= 2 * abs(a)
    b.claim("step 2: every row within 2^-106 of sin(m u), cos(m u)", pair, "<=", mpf(2) ** -106)
    b.claim("step 4: a - hi exact in every row (Sterbenz; or a = 0, |b| = 1)", exact, ">=", 1, "?")

    # Step 3, in rh alone.
    z = r_max ** 2 * (1 + EPS) ** 2
    cc_max = z / 2 * (1 + 4 * EPS)
    sc_max = r_max ** 3 / 6 * (1 + 8 * EPS)
    inner = z / 12
    totals = []
    for fused, red, rl_max in ((True, fused_red, fused_rl), (False, plain_red, plain_rl)):
        rl_max = EPS * r_max + rl_max
        n = 1 if fused else 2  # roundings of one a + b c
        b.section("steps 3 and 4, %s: one value a (cos r) +- b (sin r)"
                  % ("fused" if fused else "plain"))
        b.row("cc: rh^2, -1/2 + z (...), z pc rounded (3 x 2^-53 |cc|), inner steps",
              (3 + 3 * inner) * EPS * cc_max)
        b.row("cc of rh, not r: rh rl + rl^2 / 2", r_max * rl_max + rl_max ** 2)
        b.row("cos: terms from r^8/8! on", r_max ** 8 / 40320)
        b.row("sc: rh^3 for r^3, z, rh z, ps, kInvFact3: 8 x 2^-53 |sc|", 8 * EPS * sc_max)
        b.row("sin: terms from r^7/7! on", r_max ** 7 / 5040)
        lo3 = tail + sc_max + rl_max + tail * r_max + 2 * EPS
        b.row("sc_rl = rh z ps + rl rounded", n * half_ulp(sc_max + rl_max))
        if fused:
            b.row("hi's error err = (a - hi) +- b rh rounded", half_ulp(2 * EPS))
        else:
            rest = mpf(2) ** -26 * r_max * 2
            b.row("err: b2 rh, the sum of the rest, e +- rest rounded",
                  half_ulp(rest) * 2 + half_ulp(2 * EPS + rest))
        b.row("a_l +- b_h sc_rl, +- b_l rh, + err rounded (each below 2^%.1f)" % log2(lo3),
              (2 * n + 1) * half_ulp(lo3))
        lo_max = cc_max + lo3
        b.row("lo = a_h cc + (...) rounded (|lo| <= 2^%.2f)" % log2(lo_max),
              (half_ulp(cc_max) if not fused else 0) + half_ulp(lo_max))
        b.row("left out: a_l cc, b_l (sc + rl)", tail * cc_max + tail * (sc_max + rl_max))
        b.row("table: 2^-106 for a and for b r", pair * (1 + r_max))
        b.row("reduction, through a slope of at most 1", red)
        b.row("rounding test: lo -+ E rounded", half_ulp(lo_max + c["kTier1Error"]))
        totals.append(b.total()[0])
        b.claim("%s: kTier1Error covers the budget" % ("fused" if fused else "plain"),
                totals[-1], "<=", c["kTier1Error"])
    return b


# --- Premises: the doubles closest to multiples of u and of pi/2 ------------

PI_BITS = 1600
# pi lies in [PI_LOW, PI_HIGH] / 2^PI_SCALE (mpmath's interval arithmetic).
mpmath.iv.prec = PI_BITS
PI_SCALE = PI_BITS + 8
with mpmath.workprec(PI_BITS + 16):
    PI_LOW = int(mpmath.floor(mpmath.ldexp(mpmath.mpf(mpmath.iv.pi.a), PI_SCALE)))
    PI_HIGH = int(mpmath.ceil(mpmath.ldexp(mpmath.mpf(mpmath.iv.pi.b), PI_SCALE)))


def best_multiple(e, shift, limit):
    """Over the doubles x = M 2^e, 1 <= M < limit <= 2^53, the one closest to a
    nonzero multiple k c of c = pi / 2^shift: (a lower bound of |x - k c|, x, k).

    theta = 2^e / c = 2^(e + shift) / pi lies in [n / PI_HIGH, n / PI_LOW]; the
    two ends' continued fractions are expanded together while their terms
    agree, which they must until the denominators pass limit."""
    n = 1 << (e + shift + PI_SCALE)
    ends = [(n, PI_HIGH), (n, PI_LOW)]
    p0, q0, p1, q1 = 1, 0, 0, 1  # the convergents before the first
    while True:
        terms = {num // den for num, den in ends if den != 0}
        if len(terms) != 1:
            raise RuntimeError("theta = 2^%d / c: pi to %d bits does not decide the "
                               "continued fraction below %d" % (e, PI_BITS, limit))
        a = terms.pop()
        p2, q2 = a * p0 + p1, a * q0 + q1
        if q2 >= limit:
            break
        p0, q0, p1, q1 = p2, q2, p0, q0
        ends = [(den, num - a * den) for num, den in ends]
    # p0 / q0: the last convergent with q0 < limit. If p0 = 0, every M theta
    # is below 1 and the closest nonzero multiple is c itself, above them all.
    m, k = (q0, p0) if p0 != 0 else (limit - 1, 1)
    x = Fraction(m) * Fraction(2) ** e
    gaps = [abs(x - Fraction(k * pi, 1 << (PI_SCALE + shift))) for pi in (PI_LOW, PI_HIGH)]
    assert abs(log2(mpf(gaps[0].numerator) / gaps[0].denominator) -
               log2(mpf(gaps[1].numerator) / gaps[1].denominator)) < 1e-9
    return min(gaps), mpmath.ldexp(m, e), k


def closest_multiple(shift, top):
    """The doubles in (0, 2^top) closest to a nonzero multiple of pi / 2^shift,
    one per exponent of the ulp: a list of (distance, x, k), closest first. Exponents
    below the first have all their doubles below c / 2, at least c / 2 from
    every nonzero multiple."""
    first = int(mpmath.floor(mpmath.log(mpmath.pi / 2 ** shift, 2))) - 54
    found = [best_multiple(e, shift, min(2 ** 53, 2 ** (top - e)))
             for e in range(first, top - 52)]
    return sorted(found, key=lambda f: f[0])


def premises(c):
    b = Budget("premises: the doubles closest to nonzero multiples of u and of pi/2")
    smallest_r = c["kReducedMinimum"]
    quadrant = c["kQuadrantDistanceMinimum"]
    # (range and multiples, its top exponent, c = pi / 2^shift, the bound it backs)
    scans = [("tier 1, 0 < x < 2^%d, k u" % short_top(c), short_top(c), 10, "kReducedMinimum"),
             ("tier 2, |x| < 2^35, k u", 35, 10, "kReducedMinimum"),
             ("tier 2, |x| < 2^35, k pi/2", 35, 1, "kQuadrantDistanceMinimum"),
             ("tier 3, every double, k pi/2", 1024, 1, "kQuadrantDistanceMinimum")]
    for text, top, shift, bound in scans:
        found, seen = [], set()
        for distance, x, _ in closest_multiple(shift, top):
            if x not in seen:
                seen.add(x)
                found.append(mpf(distance.numerator) / distance.denominator)
                if len(found) <= 3:
                    b.line("%-30s x = %-24s |x - k c| = 2^%.2f"
                           % (text if len(found) == 1 else "", float(x).hex(), log2(found[-1])))
        b.claim("%s, k != 0: the closest >= %s" % (text, bound), found[0], ">=", c[bound])
    # The short range's reductions (sincos_tier2.h reduce_short, plain, and
    # sincos_tier1.h tier1_reduce_fused) rest on exact products and exact
    # subtractions for every k < k_max; r_max bounds |x - k u| (tier 1's
    # kTier1ReducedMax is the smaller, tier 2's kReducedMax the larger).
    k_max = mpmath.floor(c["kShortLimit"] / U_PI + 1)
    k_bits = int(mpmath.ceil(mpmath.log(k_max, 2)))
    r_max = max(c["kTier1ReducedMax"], c["kReducedMax"]) * U_PI
    q = [c["kShortUnit%d" % i] for i in range(1, 5)]
    q62 = mpf(2) ** -62  # every x >= 2^-10 (k >= 1) is a multiple of 2^-62
    b.claim("short range: k < 2^%d" % k_bits, k_max, "<=", mpf(2) ** k_bits)
    b.claim("reduce_short: kShortUnit1..3 of at most 53 - %d bits (k times each exact)"
            % k_bits, max(significant_bits(v) for v in q[:3]), "<=", 53 - k_bits, "d")
    b.claim("reduce_short: |kShortUnit3| >= |kShortUnit4| (p + e34 a fast two-sum)",
            abs(q[2]) >= abs(q[3]), ">=", 1, "?")
    b.claim("reduce_short: kShortUnit1, 2 multiples of 2^-62",
            is_multiple(q[0], q62) and is_multiple(q[1], q62), ">=", 1, "?")
    b.claim("k >= 1: x >= u - r_max >= 2^-10 (a multiple of 2^-62)", U_PI - r_max, ">=",
            mpf(2) ** -10)
    # t = x - k q1: Sterbenz for k >= 2 (k q1 / 2 <= x <= 2 k q1, x within
    # r_max of k u; both sides are linear in k, so its two ends decide); for
    # k = 1 a multiple of 2^-62 below 2^-9.
    sterbenz = all(k * q[0] / 2 <= k * U_PI - r_max and k * U_PI + r_max <= 2 * k * q[0]
                   for k in (2, k_max))
    b.claim("reduce_short: t = x - k kShortUnit1 exact for k >= 2 (Sterbenz)", sterbenz, ">=", 1,
            "?")
    b.claim("reduce_short: |t| < 2^-9 for k = 1 (a multiple of 2^-62)",
            r_max + abs(U_PI - q[0]), "<=", mpf(2) ** -9)
    b.claim("reduce_short: |t2| = |x - k (kShortUnit1 + 2)| < 2^-9 (a multiple of 2^-62)",
            r_max + k_max * abs(U_PI - q[0] - q[1]), "<=", mpf(2) ** -9)
    b.claim("fused: kUnit1 a multiple of 2^-62, so t = x - k kUnit1 is exact",
            is_multiple(c["kUnit1"], q62), ">=", 1, "?")
    b.claim("fused: |t| = |x - k kUnit1| < 2^-9 for k < k_max",
            r_max + k_max * abs(U_PI - c["kUnit1"]), "<=", mpf(2) ** -9)
    # Tiers 1 and 2 round every intermediate relative to itself (2^-53): none
    # may be subnormal. For k != 0 the smallest is above r^7/7!; for k = 0,
    # r = |x| exactly, and only |x| below 2^-300 has intermediates that
    # underflow, where the values are x and 1 with terms far below their ulp.
    b.claim("tiers 1 and 2, k != 0: r^7/7! at |r| = kReducedMinimum is a normal double",
            smallest_r ** 7 / mpmath.factorial(7), ">=", mpf(2) ** -1022)
    # Tier 3: its absolute bound in a relative one, through the smallest
    # reduced angle: kQuadrantDistanceMinimum, or 2^-27 for the arguments
    # below pi/4 (k = 0), which it takes only from 2^-27 on.
    angle = min(quadrant, mpf(2) ** -27)
    b.claim("tier 3: kTier3ErrorUnits 2^-224 / sin(smallest reduced angle)",
            c["kTier3ErrorUnits"] * mpf(2) ** -224 / mpmath.sin(angle), "<=",
            c["kTier3RelativeError"])
    return b


# --- The division by the sample count (divide_by_count.h) -----------------

def division_figures(p, n_max):
    """The figures of divide_by_count.h's argument in a binary format of p
    significant bits (unit roundoff 2^-p) for counts up to n_max: the
    relative error of q, |a - q N| in units of ulp(q) (an integer of at most
    p bits is a double), and |d| in units of 2^E, with what each must stay
    within: 2^p, and 2^-p / N (z off a double) or 2^-(p+1) (z a double)."""
    eps = mpf(2) ** -p
    q_rel = 2 * eps + eps ** 2
    r_units = q_rel * n_max / (eps * (1 - eps) ** 2)
    d_max = eps * q_rel * 2
    return q_rel, r_units, d_max, eps / n_max, eps / 2


def rounded_ratio(num, den, p):
    """RN(num / den) to p bits for integers num >= 0, den > 0: (m, e), the
    value m 2^e with 2^(p-1) <= m < 2^p (or 0)."""
    if num == 0:
        return 0, 0
    e = num.bit_length() - den.bit_length() - p
    while True:
        n2, d2 = (num, den << e) if e >= 0 else (num << -e, den)
        m, rem = divmod(n2, d2)
        if m >> p:
            e += 1
        elif not m >> (p - 1):
            e -= 1
        else:
            break
    if 2 * rem > d2 or (2 * rem == d2 and m & 1):
        m += 1
        if m >> p:
            m, e = m >> 1, e + 1
    return m, e


def as_ratio(m, e):
    return (m << e, 1) if e >= 0 else (m, 1 << -e)


def small_format_mismatches(p, n_max):
    """The fused quotient against RN(a / N) in a p-bit format, for every a of
    one binade (a and 2a give the same case scaled) and every N <= n_max, in
    exact integer arithmetic: the cases where r = a - q N is not a double or
    x differs."""
    bad = 0
    for n in range(1, n_max + 1):
        ym, ye = rounded_ratio(1, n, p)
        for a in range(1 << (p - 1), 1 << p):
            qm, qe = rounded_ratio(*as_ratio(a * ym, ye), p)
            f = min(qe, 0)
            r = (a << -f) - ((qm * n) << (qe - f))  # r 2^f, exactly
            odd = abs(r) >> ((r & -r).bit_length() - 1) if r else 0
            g = min(qe, f + ye)  # q + r y = s 2^g, exactly
            s = (qm << (qe - g)) + ((r * ym) << (f + ye - g))
            x = rounded_ratio(*as_ratio(s, g), p)
            bad += odd.bit_length() > p or x != rounded_ratio(a, n, p)
    return bad


def division(c):
    """x = RN(q + r y), r = a - q N, q = RN(a y), y = RN(1/N), against RN(a / N):
    the figures of divide_by_count.h's argument for every count the analysis
    takes (an int32_t, so N <= 2^31 - 1), z = a / N in [2^E, 2^(E+1)). The
    same argument in a 9-bit format, where it holds for N <= 127, is checked
    there exhaustively."""
    b = Budget("division by the sample count (divide_by_count.h), fused")
    n_max = mpf(2) ** 31 - 1
    q_rel, r_units, d_max, off_double, on_double = division_figures(53, n_max)
    b.section("step 1, q = RN(a y): relative error against z = a / N")
    b.row("y = RN(1/N)", EPS)
    b.row("q = RN(a y)", EPS)
    b.row("the two compounded", EPS ** 2)
    assert b.total()[0] == q_rel
    # |a - q N| <= q_rel a, and ulp(q) > 2^-53 q >= 2^-53 (1 - 2^-53)^2 a / N.
    b.claim("step 2: |a - q N| in units of ulp(q), so r = a - q N exact", r_units, "<=",
            mpf(2) ** 53)
    b.section("step 3, x = RN(z + d), d = e1 (z - q): |d| in units of 2^E")
    b.row("|e1| <= 2^-53 times |z - q| (step 1), z < 2^(E+1)", d_max)
    b.claim("step 4, z not a double: |d| below 2^(E-53) / N, its distance to a midpoint",
            d_max, "<=", off_double)
    b.claim("step 4, z a double: |d| below 2^(E-54), its distance to a midpoint", d_max, "<=",
            on_double)
    # a = RN(j RN(i 6.28)) with 1 <= j < N, 1 <= i <= 2^31 - 1, or a = 0.
    w_max = mpf(float(2 ** 31 - 1) * 6.28)
    a_max = mpf(float(n_max - 1) * float(w_max))
    b.claim("the analysis: a / N >= 6.28 / (2^31 - 1), so q, r y and x are normal",
            mpf(6.28) / n_max, ">=", mpf(2) ** -1021)
    b.claim("the analysis: a <= RN((2^31 - 2) RN((2^31 - 1) 6.28)), no step overflows", a_max,
            "<=", mpf(2) ** 1023)
    # The largest count for which the 9-bit format's figures hold as the
    # binary64 ones do above.
    def holds(p, n):
        _, r, d, off, on = division_figures(p, n)
        return r <= mpf(2) ** p and d <= off and d <= on
    small = 1
    while holds(9, small + 1):
        small += 1
    b.claim("in 9 bits, every a of a binade and N <= %d: quotients that differ" % small,
            small_format_mismatches(9, small), "<=", 0, "d")
    return b


def tier1_table_turn(c):
    """Tier 1's table spans a whole turn, k mod 2048, with no sign step: rows
    1024 ... 2047 must be rows 0 ... 1023 negated, element by element, so that
    every intermediate value of the combination is the first half's negated
    (rounding to nearest is symmetric). tier1_budget holds every one of the
    2048 rows to sin(m u) and cos(m u) within 2^-106."""
    b = Budget("tier 1's table (sincos_tier1_table.h): a whole turn, signs in the rows")
    rows = c["kTier1Table"]
    mirrored = len(rows) == 2048 and all(
        rows[m + 1024] == [-v for v in rows[m]] for m in range(1024))
    b.claim("2048 rows, row m + 1024 = -(row m) for m < 1024", mirrored, ">=", 1, "?")
    return b


TIERS = [premises, tier2_budget, tier1_budget, tier1_table_turn, tier3_budget, division]


def main():
    constants = {}
    for name in HEADERS:
        constants.update(read_constants(name))
    ok = True
    for tier in TIERS:
        ok = tier(constants).report() and ok
    print("all bounds hold" if ok else "a bound does not hold")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
