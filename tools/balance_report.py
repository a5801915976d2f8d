#!/usr/bin/python3
"""Draws the balance report of `grabarena simulate --report DIR`.

Reads DIR/matches.csv (one row a match) and writes, into DIR:
  win_rate_by_arena.png   win rate per arena with 95 % Wilson bars, a line per strategy
  win_rate_heatmap.png    win rate over arena x kind, a panel per strategy
  match_lengths.png       how long matches last, a histogram per strategy
  report.md               the pictures, and the arenas and kinds whose win rate
                          lies outside the fair band with confidence

Runs on Debian's python3 with python3-matplotlib (scripts/install-deps).
Every chart carries its title in the PNG's Title text, so tools can tell
them apart without looking.
"""

import csv
import math
import sys
from collections import defaultdict
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # files only, never a window
import matplotlib.pyplot as plt  # noqa: E402

Z95 = 1.959963984540054
# A designer's fair band: outside it, one side wins too often.
FAIR_LOW, FAIR_HIGH = 0.35, 0.65

TITLE_BY_ARENA = "Win rate by arena"
TITLE_HEATMAP = "Win rate by arena and kind"
TITLE_LENGTHS = "Match length"


def wilson(wins, n, z=Z95):
    """Wilson's score interval for wins out of n; (0, 1) when n is 0."""
    if n <= 0:
        return 0.0, 1.0
    p = wins / n
    z2 = z * z
    den = 1.0 + z2 / n
    centre = (p + z2 / (2.0 * n)) / den
    half = z * math.sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / den
    return max(0.0, centre - half), min(1.0, centre + half)


def read_matches(path):
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    for r in rows:
        r["arena"] = int(r["arena"])
        r["kind"] = int(r["kind"])
        r["tool"] = int(r["tool"])
        r["won"] = r["result"] == "won"
        r["seconds"] = float(r["seconds"])
    return rows


def tally(rows, key):
    """{key(row): [wins, matches]}"""
    out = defaultdict(lambda: [0, 0])
    for r in rows:
        t = out[key(r)]
        t[0] += 1 if r["won"] else 0
        t[1] += 1
    return out


def save(fig, path, title):
    fig.suptitle(title)
    fig.tight_layout()
    fig.savefig(path, dpi=100, metadata={"Title": title})
    plt.close(fig)


def strategies_of(rows):
    order = ["chase", "flee", "idle", "wander"]
    present = {r["strategy"] for r in rows}
    return [s for s in order if s in present] + sorted(present - set(order))


def chart_by_arena(rows, strategies, path):
    arenas = sorted({r["arena"] for r in rows})
    counts = tally(rows, lambda r: (r["strategy"], r["arena"]))
    fig, ax = plt.subplots(figsize=(10, 4.8))
    ax.axhspan(FAIR_LOW, FAIR_HIGH, color="0.92", label="fair band")
    for i, s in enumerate(strategies):
        xs, ys, lo, hi = [], [], [], []
        for a in arenas:
            wins, n = counts.get((s, a), (0, 0))
            if n == 0:
                continue
            low, high = wilson(wins, n)
            rate = wins / n
            # Side by side, so bars of two strategies never hide each other.
            xs.append(a + (i - (len(strategies) - 1) / 2) * 0.12)
            ys.append(rate)
            lo.append(max(0.0, rate - low))
            hi.append(max(0.0, high - rate))
        ax.errorbar(xs, ys, yerr=[lo, hi], marker="o", capsize=3, label=s)
    ax.set_xticks(arenas)
    ax.set_xlabel("arena")
    ax.set_ylabel("player win rate (95 % interval)")
    ax.set_ylim(0, 1)
    ax.legend(loc="upper right", fontsize="small")
    save(fig, path, TITLE_BY_ARENA)


def chart_heatmap(rows, strategies, path):
    arenas = sorted({r["arena"] for r in rows})
    kinds = sorted({r["kind"] for r in rows})
    counts = tally(rows, lambda r: (r["strategy"], r["kind"], r["arena"]))
    size = (max(6.0, 0.5 * len(arenas) + 2.5), 1.2 + (0.45 * len(kinds) + 0.9) * len(strategies))
    fig, axes = plt.subplots(len(strategies), 1, figsize=size, squeeze=False, layout="constrained")
    image = None
    for ax, s in zip(axes[:, 0], strategies):
        grid = []
        for k in kinds:
            line = []
            for a in arenas:
                wins, n = counts.get((s, k, a), (0, 0))
                line.append(wins / n if n else float("nan"))
            grid.append(line)
        image = ax.imshow(grid, vmin=0, vmax=1, cmap="RdYlGn", aspect="auto")
        for y, line in enumerate(grid):
            for x, v in enumerate(line):
                if not math.isnan(v):
                    ax.text(x, y, f"{round(v * 100)}", ha="center", va="center", fontsize=7)
        ax.set_xticks(range(len(arenas)), [str(a) for a in arenas])
        ax.set_yticks(range(len(kinds)), [str(k) for k in kinds])
        ax.set_ylabel("kind")
        ax.set_title(s, fontsize="medium")
    axes[-1, 0].set_xlabel("arena")
    fig.colorbar(image, ax=axes[:, 0].tolist(), label="win rate")
    fig.suptitle(TITLE_HEATMAP)
    fig.savefig(path, dpi=100, metadata={"Title": TITLE_HEATMAP})
    plt.close(fig)


def chart_lengths(rows, strategies, path):
    fig, ax = plt.subplots(figsize=(8, 4.5))
    longest = max((r["seconds"] for r in rows), default=1.0)
    bins = [longest * i / 30 for i in range(31)] if longest > 0 else 10
    for s in strategies:
        ax.hist([r["seconds"] for r in rows if r["strategy"] == s], bins=bins, histtype="step", linewidth=1.5, label=s)
    ax.set_xlabel("match length (simulated seconds)")
    ax.set_ylabel("matches")
    ax.legend(fontsize="small")
    save(fig, path, TITLE_LENGTHS)


def outside_band(counts):
    """Entries whose whole interval lies outside the fair band: (key, rate, low, high, n)."""
    out = []
    for key in sorted(counts):
        wins, n = counts[key]
        low, high = wilson(wins, n)
        if high < FAIR_LOW or low > FAIR_HIGH:
            out.append((key, wins / n, low, high, n))
    return out


def pct(v):
    return f"{v * 100:.0f} %"


def write_markdown(rows, strategies, path):
    lines = ["# Balance report", ""]
    wins = sum(1 for r in rows if r["won"])
    timeouts = sum(1 for r in rows if r["result"] == "timeout")
    lines.append(f"{len(rows)} matches, {wins} won by the player ({pct(wins / len(rows)) if rows else '-'}), "
                 f"{timeouts} timeouts; strategies: {', '.join(strategies)}.")
    lines += ["", f"![{TITLE_BY_ARENA}](win_rate_by_arena.png)", "",
              f"![{TITLE_HEATMAP}](win_rate_heatmap.png)", "",
              f"![{TITLE_LENGTHS}](match_lengths.png)", ""]
    lines.append(f"## Outside the fair band ({pct(FAIR_LOW)} to {pct(FAIR_HIGH)}) with 95 % confidence")
    lines.append("")
    found = False
    for s in strategies:
        mine = [r for r in rows if r["strategy"] == s]
        for label, field in (("arena", "arena"), ("kind", "kind")):
            for key, rate, low, high, n in outside_band(tally(mine, lambda r, f=field: r[f])):
                side = "too hard" if high < FAIR_LOW else "too easy"
                lines.append(f"- {s}: {label} {key} wins {pct(rate)} ({pct(low)} to {pct(high)}, {n} matches), {side}")
                found = True
    if not found:
        lines.append("- none: every arena and kind is inside the band, or too few matches to say")
    lines.append("")
    path.write_text("\n".join(lines))


def main(argv):
    if len(argv) != 2:
        print("usage: balance_report.py DIR (holding matches.csv)", file=sys.stderr)
        return 2
    out = Path(argv[1])
    try:
        rows = read_matches(out / "matches.csv")
    except (OSError, KeyError, ValueError) as e:
        print(f"balance_report.py: cannot read {out / 'matches.csv'}: {e}", file=sys.stderr)
        return 1
    strategies = strategies_of(rows)
    if not rows:
        # Stopped before any match finished: the files all exist, and say so.
        for name, title in (("win_rate_by_arena.png", TITLE_BY_ARENA), ("win_rate_heatmap.png", TITLE_HEATMAP),
                            ("match_lengths.png", TITLE_LENGTHS)):
            fig, ax = plt.subplots(figsize=(6, 3))
            ax.text(0.5, 0.5, "no match finished", ha="center", va="center")
            ax.axis("off")
            save(fig, out / name, title)
        write_markdown(rows, strategies, out / "report.md")
        return 0
    chart_by_arena(rows, strategies, out / "win_rate_by_arena.png")
    chart_heatmap(rows, strategies, out / "win_rate_heatmap.png")
    chart_lengths(rows, strategies, out / "match_lengths.png")
    write_markdown(rows, strategies, out / "report.md")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
