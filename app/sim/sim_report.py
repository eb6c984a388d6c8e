#!/usr/bin/env python3
"""The report page of mofu-sim runs: DIR/report.html with its plots as SVG files in DIR/plots/.

Reads DIR/collect.csv, DIR/versus.csv, DIR/summary.csv and DIR/run.json (whichever are there).
With --compare OTHER the same plots of OTHER stand beside these, on the same scales, so a change of
numbers shows as a change of shape. Everything the page needs is in DIR: it opens offline.

usage: sim_report.py DIR [--compare OTHER]
"""
import argparse
import csv
import html
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import matplotlib.patches  # noqa: E402
from matplotlib import font_manager  # noqa: E402

# The game's own rounded Japanese font, so the creatures' names read on the plots.
JP_FONT = "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf"
if os.path.exists(JP_FONT):
    font_manager.fontManager.addfont(JP_FONT)
    plt.rcParams["font.family"] = ["DejaVu Sans", font_manager.FontProperties(fname=JP_FONT).get_name()]
plt.rcParams["svg.fonttype"] = "path"  # text drawn as outlines: the page needs no fonts
plt.rcParams["svg.hashsalt"] = "mofu-sim"  # the same runs give the same files
plt.rcParams["axes.spines.top"] = False
plt.rcParams["axes.spines.right"] = False

POLICY_COLOURS = {"random": "#9aa5b1", "hint": "#f08ca0", "perfect": "#6cb4a8"}
RESULT_COLOURS = {"win": "#f08ca0", "draw": "#b5d99c", "loss": "#7b8fc7", "no battle": "#d9d4cf"}


def read_csv(path):
    if not os.path.exists(path):
        return []
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def load(folder):
    run = {}
    run_path = os.path.join(folder, "run.json")
    if os.path.exists(run_path):
        with open(run_path, encoding="utf-8") as f:
            run = json.load(f)
    summary = read_csv(os.path.join(folder, "summary.csv"))
    return {
        "dir": folder,
        "run": run,
        "collect": read_csv(os.path.join(folder, "collect.csv")),
        "versus": read_csv(os.path.join(folder, "versus.csv")),
        "summary_collect": [r for r in summary if r["mode"] == "collect"],
        "summary_versus": [r for r in summary if r["mode"] == "versus"],
    }


def num(text, default=0.0):
    try:
        return float(text)
    except (TypeError, ValueError):
        return default


def names(data):
    out = {}
    for r in data["summary_collect"]:
        out[int(r["creature"])] = r["name"]
    return out


def policies(rows):
    seen = []
    for r in rows:
        if r["policy"] not in seen:
            seen.append(r["policy"])
    return seen


def creatures(rows):
    return sorted({int(r["creature"]) for r in rows})


def save(fig, path):
    fig.tight_layout()
    fig.savefig(path, format="svg", metadata={"Date": None})
    plt.close(fig)


def creature_ticks(ax, ids, label):
    ax.set_xticks(range(len(ids)))
    ax.set_xticklabels([f"{label.get(c, '')} {c}" for c in ids], fontsize=8, rotation=35, ha="right",
                       rotation_mode="anchor")


# --- Collect ------------------------------------------------------------------------------------


def bars_per_creature(data, figure, ylabel, title, path, ymax=None, ratio=False):
    rows = data["summary_collect"]
    ids = creatures(rows)
    pols = policies(rows)
    label = names(data)
    fig, ax = plt.subplots(figsize=(11, 3.8))
    width = 0.8 / max(1, len(pols))
    for k, p in enumerate(pols):
        values = {int(r["creature"]): num(r[figure]) for r in rows if r["policy"] == p}
        xs = [i + (k - (len(pols) - 1) / 2) * width for i in range(len(ids))]
        ax.bar(xs, [values.get(c, 0) for c in ids], width, label=p, color=POLICY_COLOURS.get(p, "#cccccc"))
    creature_ticks(ax, ids, label)
    ax.set_ylabel(ylabel)
    ax.set_title(title, loc="left")
    if ratio:
        ax.set_ylim(0, 1.0)
        ax.yaxis.set_major_formatter(matplotlib.ticker.PercentFormatter(1.0))
    elif ymax:
        ax.set_ylim(0, ymax)
    # Above the plot, where no bar reaches.
    ax.legend(frameon=False, ncols=len(pols), loc="lower right", bbox_to_anchor=(1.0, 1.0))
    save(fig, path)


def small_multiples(data, column, title, path, only_complete=False, xmax=None, ymax=1.0):
    """One histogram per creature: the share of games with each value of `column`."""
    rows = data["collect"]
    ids = creatures(rows)
    pols = policies(rows)
    label = names(data)
    cols = 5
    lines = (len(ids) + cols - 1) // cols
    fig, axes = plt.subplots(lines, cols, figsize=(12, 2.1 * lines + 0.6), squeeze=False, sharey=True)
    for n, c in enumerate(ids):
        ax = axes[n // cols][n % cols]
        games = [r for r in rows if int(r["creature"]) == c]
        top = xmax if xmax is not None else max([int(r[column]) for r in games] + [1])
        width = 0.8 / max(1, len(pols))
        for k, p in enumerate(pols):
            mine = [r for r in games if r["policy"] == p]
            total = len(mine)
            if only_complete:
                mine = [r for r in mine if r["found"] == r["count"]]
            counts = [0] * (top + 1)
            for r in mine:
                v = int(r[column])
                if 0 <= v <= top:
                    counts[v] += 1
            xs = [v + (k - (len(pols) - 1) / 2) * width for v in range(top + 1)]
            ax.bar(xs, [x / total if total else 0 for x in counts], width, color=POLICY_COLOURS.get(p, "#ccc"),
                   label=p)
        ax.set_title(f"{c} {label.get(c, '')}", fontsize=9)
        ax.set_ylim(0, ymax)
        ax.yaxis.set_major_formatter(matplotlib.ticker.PercentFormatter(1.0, decimals=0))
        ax.tick_params(labelsize=7)
        ax.xaxis.set_major_locator(matplotlib.ticker.MaxNLocator(integer=True))
    for n in range(len(ids), lines * cols):
        axes[n // cols][n % cols].axis("off")
    handles, labels_ = axes[0][0].get_legend_handles_labels()
    fig.legend(handles, labels_, loc="upper right", frameon=False, ncols=len(pols))
    fig.suptitle(title)
    save(fig, path)


def frames_box(data, path, ymax):
    rows = data["collect"]
    ids = creatures(rows)
    pols = policies(rows)
    label = names(data)
    fig, ax = plt.subplots(figsize=(11, 3.6))
    width = 0.8 / max(1, len(pols))
    for k, p in enumerate(pols):
        series = [[int(r["frames"]) / 60 for r in rows if int(r["creature"]) == c and r["policy"] == p] for c in ids]
        pos = [i + (k - (len(pols) - 1) / 2) * width for i in range(len(ids))]
        b = ax.boxplot(series, positions=pos, widths=width * 0.9, patch_artist=True, showfliers=False)
        for box in b["boxes"]:
            box.set_facecolor(POLICY_COLOURS.get(p, "#ccc"))
    creature_ticks(ax, ids, label)
    ax.legend([matplotlib.patches.Patch(color=POLICY_COLOURS.get(p, "#ccc")) for p in pols], pols, frameon=False,
              ncols=len(pols), loc="lower right", bbox_to_anchor=(1.0, 1.0))
    ax.set_ylabel("seconds on the board")
    ax.set_title("Length of a game (60 frames a second)", loc="left")
    ax.set_ylim(0, ymax)
    save(fig, path)


# --- Versus ------------------------------------------------------------------------------------


def pairing_label(r):
    return f"{r['team_points']}:{r['enemy_points']}"


def versus_rates(data, path):
    rows = data["summary_versus"]
    fig, ax = plt.subplots(figsize=(11, 3.8))
    xs = range(len(rows))
    bottom = [0.0] * len(rows)
    # A battle whose opponent could not be hidden goes back to the menu without a result.
    no_battle = [num(r["gave_up"]) / max(1.0, num(r["games"])) for r in rows]
    for result in ("win", "draw", "loss", "no battle"):
        vals = no_battle if result == "no battle" else [num(r[result]) for r in rows]
        ax.bar(xs, vals, 0.8, bottom=bottom, color=RESULT_COLOURS[result], label=result)
        bottom = [b + v for b, v in zip(bottom, vals)]
    ax.set_xticks(list(xs))
    ax.set_xticklabels([pairing_label(r) + ("" if len(policies(rows)) == 1 else "\n" + r["policy"]) for r in rows],
                       fontsize=7, rotation=90 if len(rows) > 30 else 0)
    ax.set_xlabel("team points : opponent's points")
    ax.set_ylim(0, 1)
    ax.yaxis.set_major_formatter(matplotlib.ticker.PercentFormatter(1.0))
    ax.set_title("Battles won, drawn and lost, per pairing of team points")
    ax.legend(frameon=False, ncols=4, loc="upper center", bbox_to_anchor=(0.5, -0.18))
    save(fig, path)


def versus_heat(data, path):
    rows = [r for r in data["summary_versus"] if r["policy"] == policies(data["summary_versus"])[0]]
    teams = sorted({int(r["team_points"]) for r in rows})
    foes = sorted({int(r["enemy_points"]) for r in rows})
    grid = [[float("nan")] * len(foes) for _ in teams]
    for r in rows:
        grid[teams.index(int(r["team_points"]))][foes.index(int(r["enemy_points"]))] = num(r["win"])
    fig, ax = plt.subplots(figsize=(5.2, 4.4))
    im = ax.imshow(grid, cmap="RdPu", vmin=0, vmax=1, origin="lower")
    for i in range(len(teams)):
        for j in range(len(foes)):
            v = grid[i][j]
            if v == v:
                ax.text(j, i, f"{v:.0%}", ha="center", va="center", fontsize=8, color="white" if v > 0.6 else "black")
    ax.set_xticks(range(len(foes)))
    ax.set_xticklabels(foes)
    ax.set_yticks(range(len(teams)))
    ax.set_yticklabels(teams)
    ax.set_xlabel("opponent's team points")
    ax.set_ylabel("player's team points")
    ax.set_title(f"Player's win rate ({rows[0]['policy'] if rows else ''} taps)")
    fig.colorbar(im, ax=ax, format=matplotlib.ticker.PercentFormatter(1.0))
    save(fig, path)


def versus_hists(data, path, limits):
    rows = [r for r in data["versus"] if r["result"] != "none"]
    fig, axes = plt.subplots(1, 3, figsize=(12, 3.3))
    panels = [("lost", "creatures lost in a battle", 1), ("taps", "taps the player made", 1),
             ("frames", "seconds a battle takes", 60)]
    for ax, (column, title, per) in zip(axes, panels):
        values = [int(r[column]) / per for r in rows]
        top = limits[column]
        if column == "frames":
            ax.hist(values, bins=30, range=(0, top), color="#f08ca0", weights=[1 / len(values)] * len(values)
                    if values else None)
        else:
            counts = [0] * (int(top) + 1)
            for v in values:
                if 0 <= v <= top:
                    counts[int(v)] += 1
            ax.bar(range(int(top) + 1), [c / len(values) if values else 0 for c in counts], 0.8, color="#f08ca0")
        ax.set_title(title, fontsize=10)
        ax.yaxis.set_major_formatter(matplotlib.ticker.PercentFormatter(1.0, decimals=0))
        ax.set_ylim(0, limits[column + "_share"])
    fig.suptitle("Every battle of the run")
    save(fig, path)


# --- The page ----------------------------------------------------------------------------------


def limits_of(runs):
    def most(key, rows, per=1.0, default=1.0):
        vals = [num(r[key]) / per for d in runs for r in d[rows] if r.get(key, "") != ""]
        return max(vals + [default])

    lim = {
        "points": most("points", "summary_collect") * 1.1,
        "points_hour": most("points_hour", "summary_collect") * 1.1,
        "frames": most("frames", "collect", 60) * 1.05,
        "found": max([int(r["count"]) for d in runs for r in d["collect"]] + [1]),
        "taps_left": max([int(r["taps_left"]) for d in runs for r in d["collect"]] + [1]),
    }
    battles = [r for d in runs for r in d["versus"] if r["result"] != "none"]
    lim["lost"] = max([int(r["lost"]) for r in battles] + [5])
    lim["taps"] = max([int(r["taps"]) for r in battles] + [20])
    lim["bframes"] = max([int(r["frames"]) / 60 for r in battles] + [1]) * 1.05
    lim["versus"] = {"lost": lim["lost"], "taps": lim["taps"], "frames": lim["bframes"]}
    for column in ("lost", "taps"):
        shares = []
        for d in runs:
            rows = [r for r in d["versus"] if r["result"] != "none"]
            if rows:
                shares.append(max(sum(1 for r in rows if int(r[column]) == v) for v in range(lim[column] + 1))
                              / len(rows))
        lim["versus"][column + "_share"] = min(1.0, max(shares + [0.1]) * 1.1)
    lim["versus"]["frames_share"] = 0.5
    return lim


def plots(data, prefix, lim):
    """Draws every plot of one run; returns (file, caption) pairs."""
    out = []
    folder = os.path.join(data["dir"] if prefix == "" else prefix[0], "plots")
    tag = "" if prefix == "" else prefix[1]
    os.makedirs(folder, exist_ok=True)

    def file(name):
        return os.path.join(folder, tag + name)

    if data["collect"]:
        bars_per_creature(data, "find_all", "games finding every creature", "Find-all rate per creature",
                          file("find_all.svg"), ratio=True)
        out.append((tag + "find_all.svg", "How often a game finds every hidden creature within its taps."))
        small_multiples(data, "found", "Creatures found per game (share of games)", file("found.svg"),
                        xmax=lim["found"])
        out.append((tag + "found.svg", "How many of the hidden creatures a game finds."))
        small_multiples(data, "taps_left", "Taps left when the last creature is found (share of all games)",
                        file("taps_left.svg"), only_complete=True, xmax=lim["taps_left"])
        out.append((tag + "taps_left.svg", "Taps still unused when the last creature shows (each left tap is "
                    "worth 10 points)."))
        bars_per_creature(data, "points", "points", "Weekly collect points per game", file("points.svg"),
                          ymax=lim["points"])
        out.append((tag + "points.svg", "Points a game books: the creatures' points, and for a complete find the "
                    "creature's points again plus 10 a tap left."))
        bars_per_creature(data, "points_hour", "points", "Weekly collect points per hour of play (the hour's plays)",
                          file("points_hour.svg"), ymax=lim["points_hour"])
        out.append((tag + "points_hour.svg", "Points per game times the plays the creature has in an hour, "
                    "with the hour's closed creatures as the game draws them (ordinary days)."))
        frames_box(data, file("frames.svg"), lim["frames"])
        out.append((tag + "frames.svg", "Time on the board from the first tile to the result (boxes: middle half "
                    "of the games, whiskers: the rest but outliers)."))
    if data["versus"]:
        versus_rates(data, file("versus_rates.svg"))
        out.append((tag + "versus_rates.svg", "Share of battles won, drawn and lost by the player, per pairing; "
                    "\"no battle\": the opponent's five could not be hidden in 100 tries and the game went back "
                    "to the menu."))
        versus_heat(data, file("versus_win.svg"))
        out.append((tag + "versus_win.svg", "The player's win rate by both teams' points."))
        versus_hists(data, file("versus_battles.svg"), lim["versus"])
        out.append((tag + "versus_battles.svg", "Creatures the player lost, taps made and length, over all battles."))
    return out


def table(rows, columns):
    if not rows:
        return ""
    head = "".join(f"<th>{html.escape(c)}</th>" for c in columns)
    body = "".join("<tr>" + "".join(f"<td>{html.escape(r.get(c, ''))}</td>" for c in columns) + "</tr>"
                   for r in rows)
    return f"<table><thead><tr>{head}</tr></thead><tbody>{body}</tbody></table>"


COLLECT_COLUMNS = ["creature", "name", "policy", "games", "find_all", "found", "taps_left", "points", "plays_hour",
                   "points_hour", "plays_hour_day5", "points_hour_day5", "frames", "gave_up"]
VERSUS_COLUMNS = ["team_points", "enemy_points", "policy", "games", "win", "draw", "loss", "points_left",
                  "enemy_left", "change", "lost", "taps", "frames", "gave_up"]


def describe(data):
    parts = []
    for mode in ("collect", "versus"):
        info = data["run"].get(mode)
        if not info:
            continue
        what = (f"{info.get('games_per_creature')} games per creature" if mode == "collect"
                else f"{info.get('battles_per_pairing')} battles per pairing")
        cat = info.get("catalogue") or {}
        cat_text = ("shipped catalogue" if not cat else "catalogue changed: " + json.dumps(cat, ensure_ascii=False))
        parts.append(f"<li><b>{mode}</b>: {info.get('games')} games ({what}), policy "
                     f"{', '.join(info.get('policies', []))}, seeds {info.get('seed_first')}..{info.get('seed_last')}, "
                     f"{html.escape(cat_text)}</li>")
    return "<ul>" + "".join(parts) + "</ul>"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("dir")
    ap.add_argument("--compare")
    args = ap.parse_args()
    this = load(args.dir)
    other = load(args.compare) if args.compare else None
    runs = [this] + ([other] if other else [])
    lim = limits_of(runs)
    mine = plots(this, "", lim)
    theirs = plots(other, (args.dir, "compare-"), lim) if other else []
    theirs_by_name = {name[len("compare-"):]: (name, cap) for name, cap in theirs}

    css = ("body{font-family:sans-serif;margin:24px;color:#3c2a24;background:#fffaf2}"
           "table{border-collapse:collapse;font-size:12px;margin:8px 0 20px}"
           "td,th{border:1px solid #e6d7c8;padding:2px 6px;text-align:right}th{background:#f7e8da}"
           "figure{margin:10px 0 26px}img{max-width:100%;background:white}"
           ".pair{display:grid;grid-template-columns:1fr 1fr;gap:12px}figcaption{font-size:13px}")
    out = [f"<!doctype html><html lang='en'><head><meta charset='utf-8'><title>mofu-sim report</title>"
           f"<style>{css}</style></head><body>",
           "<h1>Balance report</h1>", f"<p>Runs in <code>{html.escape(args.dir)}</code></p>", describe(this)]
    if other:
        out += [f"<p>Beside them, on the right: <code>{html.escape(args.compare)}</code></p>", describe(other)]
    if this["summary_collect"]:
        out += ["<h2>Collect games</h2>", table(this["summary_collect"], COLLECT_COLUMNS)]
        if other and other["summary_collect"]:
            out += ["<p>Compared run:</p>", table(other["summary_collect"], COLLECT_COLUMNS)]
    if this["summary_versus"]:
        out += ["<h2>Versus battles</h2>", table(this["summary_versus"], VERSUS_COLUMNS)]
        if other and other["summary_versus"]:
            out += ["<p>Compared run:</p>", table(other["summary_versus"], VERSUS_COLUMNS)]
    out.append("<h2>Plots</h2>")
    for name, caption in mine:
        left = f"<img src='plots/{name}' alt='{html.escape(caption)}'>"
        if other and name in theirs_by_name:
            rname, _ = theirs_by_name[name]
            out.append(f"<figure><div class='pair'>{left}<img src='plots/{rname}' alt='compared: "
                       f"{html.escape(caption)}'></div><figcaption>{html.escape(caption)} Left: this run; right: "
                       f"{html.escape(args.compare)}.</figcaption></figure>")
        else:
            out.append(f"<figure>{left}<figcaption>{html.escape(caption)}</figcaption></figure>")
    out.append("<p>Every figure comes from the CSV files beside this page: <code>collect.csv</code> and "
               "<code>versus.csv</code> hold a row a game, and a row's seed plays that game again.</p>")
    out.append("</body></html>")
    with open(os.path.join(args.dir, "report.html"), "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
