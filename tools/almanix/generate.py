#!/usr/bin/env python3
"""Writes the five Almanix reference assets from almanix_source.tsv.

    tools/almanix/generate.py [assets/data]

The pages state what an entry is and its other names only: the full reference text is not part
of this build.
"""
import html
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SITE = "https://www.orvanta.example/almanix/entry/"
GOAL_STYLE = {
    "Vitamins": ("eco", "#2E7D32"),
    "Minerals": ("balance", "#1565C0"),
    "Amino acids": ("category", "#6A1B9A"),
    "Fatty acids": ("spa", "#00838F"),
    "Plant extracts": ("eco", "#558B2F"),
}
KIND_TEXT = {
    "Vitamins": "a vitamin or related nutrient",
    "Minerals": "a dietary mineral",
    "Amino acids": "an amino acid or amino acid derivative",
    "Fatty acids": "a fatty acid or fatty acid source",
    "Plant extracts": "a plant extract or plant compound",
    "": "a nutrient",
}


def key_of(name):
    return name.lower().replace(" ", "-")


def read_source():
    entries = []
    with open(os.path.join(HERE, "almanix_source.tsv"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#") or line.startswith("name\t"):
                continue
            name, kind, others, tokens = (line.split("\t") + ["", "", ""])[:4]
            entries.append({
                "name": name,
                "kind": kind,
                "others": [o for o in others.split(";") if o],
                "tokens": [t for t in tokens.split(";") if t],
            })
    return entries


def page(entry):
    name = html.escape(entry["name"])
    parts = [f"<h1>{name}</h1>",
             f"<p>{name} is listed in the Almanix reference as {KIND_TEXT[entry['kind']]}.</p>"]
    if entry["others"]:
        items = "".join(f"<li>{html.escape(o)}</li>" for o in entry["others"])
        parts.append(f"<ul>{items}</ul>")
    parts.append("<article><p>Other names: " +
                 (html.escape(", ".join(entry["others"])) if entry["others"] else "none listed") +
                 ".</p><p>The full reference text of this entry is not part of this build.</p>"
                 "</article>")
    return "".join(parts)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets", "data")
    entries = read_source()
    for e in entries:
        assert "." not in key_of(e["name"]), e["name"]
    supplements = [{"name": e["name"], "link": SITE + key_of(e["name"]) + ".php",
                    "tokens": e["tokens"]} for e in entries]
    aliases = {}
    for e in entries:
        for other in e["others"]:
            aliases[other] = e["name"]
    goals = {}
    for kind, (icon, color) in GOAL_STYLE.items():
        goals[kind] = {"icon": icon, "color": color,
                       "supplements": [e["name"] for e in entries if e["kind"] == kind]}
    files = {
        "all-supplements.json": supplements,
        "supplement-aliases.json": {"aliases": aliases, "gene_supplements": {}, "goals": goals},
        "pure-supplement-almanix-list.json": [{"name": s["name"], "link": s["link"]}
                                              for s in supplements],
        "supplement-name-almanix-key.json": {e["name"]: key_of(e["name"]) for e in entries},
        "supplement-html-data.json": {key_of(e["name"]): page(e) for e in entries},
    }
    os.makedirs(out, exist_ok=True)
    for name, value in files.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            json.dump(value, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
