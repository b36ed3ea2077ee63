#!/usr/bin/env python3
"""Writes assets/data/pathway_reference.json, the detox pathway pattern reference.

The histograms are SIMULATED, not measured: no population data set of link loads is available to
this project. Each simulated reference customer gets, for every gene of the pathway, two gene
copies; each copy carries each of the gene's two modelled variant sites with the site's allele
frequency, and a carried site multiplies the copy's activity by the site's factor. A small
log-normal factor per copy stands for everything the model leaves out. The link loads are then
computed exactly as the application scores a customer (flow steps: excess upstream plus deficit
downstream; other links: deficits at both ends), rounded to 0.01 and counted into histograms.
The site frequencies and factors are drawn once from fixed ranges with a fixed seed, so running
this script again writes the same file. The "version" field says that the data are simulated.

Choices written here (all of them editable, then run the script again):
- links: the 51 links that have a one-line note in the application, each with both ends inside
  the diagram layout of the one area it belongs to, and its type by the link's role:
  "handoff" (a Phase I enzyme feeding a Phase II enzyme), "ros" (a step that makes or clears
  reactive oxygen), "gsh" (glutathione supply and use, and homocysteine sent to CBS), "metal"
  (mercury cleared through glutathione), "cycle" (a step of the folate or methionine cycle),
  "supply" (folate taken up and fed into the cycles) and "choline" (the choline and betaine route);
- flow steps: every "handoff" link (a fast Phase I step feeding a slow Phase II step lets
  intermediates build up), plus the single links where a faster source makes more reactive oxygen
  for a slower clearing enzyme (the CYPs and MAOs feeding SOD2 and GPX1);
- thresholds: a chain, each of its links and a loop must be more loaded than in 80% of the
  reference customers (tau_chain, tau_loop 0.8), and an area must hold when every effect is
  scaled to 80% (robust 0.8: "varied by 20%");
- shown areas: all four areas, in their fixed order.

Usage: python3 tools/pathway_reference/generate.py [output path]
"""
import json
import math
import os
import random
import sys

SEED = 20261215
N_REF = 4000
BIN = 0.01

# (u, v, type), in the order the application lists its link notes.
LINKS = [
    ("CYP1A2", "NAT2", "handoff"), ("CYP1A2", "NAT1", "handoff"), ("CYP1A1", "NAT2", "handoff"),
    ("CYP1A1", "GSTP1", "handoff"), ("CYP1B1", "GSTP1", "handoff"), ("CYP1A1", "UGT1A1", "handoff"),
    ("CYP1A1", "COMT", "handoff"), ("CYP1B1", "COMT", "handoff"), ("CYP1B1", "NQO1", "handoff"),
    ("CYP2E1", "NQO1", "handoff"), ("CYP2E1", "GSTP1", "handoff"), ("CYP3A4", "UGT1A1", "handoff"),
    ("CYP3A4", "SULT2A1", "handoff"),
    ("CYP1A1", "SOD2", "ros"), ("CYP1A2", "SOD2", "ros"), ("CYP1B1", "SOD2", "ros"),
    ("CYP2E1", "SOD2", "ros"), ("CYP2E1", "GPX1", "ros"), ("MAO-A", "GPX1", "ros"),
    ("MAO-B", "GPX1", "ros"), ("SOD2", "GPX1", "ros"), ("SOD3", "GPX3", "ros"),
    ("CBS", "CYBA/GCLC", "gsh"), ("CYBA/GCLC", "GSTP1", "gsh"), ("CYBA/GCLC", "GPX1", "gsh"),
    ("CYBA/GCLC", "GPX3", "gsh"),
    ("CPOX4", "CYBA/GCLC", "metal"), ("CPOX4", "GSTP1", "metal"),
    ("MTRR", "MTR", "supply"), ("PEMT", "CHDH", "choline"), ("CHDH", "BHMT08", "choline"),
    ("MTR", "CBS", "gsh"), ("BHMT08", "CBS", "gsh"), ("MTHFD1", "BHMT08", "choline"),
    ("MTHFS", "MTHFD1", "supply"), ("MTHFD1L", "MTHFD1", "supply"),
    ("FOLH1", "SLC19A1", "supply"), ("FOLR3", "SLC19A1", "supply"), ("SLC19A1", "DHFR", "supply"),
    ("GGH", "DHFR", "supply"), ("DHFR", "SHMT1", "supply"), ("DHFR", "MTHFD1", "supply"),
    ("MTHFR", "MTR", "cycle"), ("MTR", "SHMT1", "cycle"), ("SHMT1", "MTHFR", "cycle"),
    ("MTR", "MTHFD1", "cycle"), ("MTHFD1", "MTHFR", "cycle"),
    ("MTR", "COMT", "cycle"), ("COMT", "BHMT08", "cycle"), ("BHMT08", "PEMT", "cycle"),
    ("PEMT", "MTR", "cycle"),
]
FLOW_TYPES = ["handoff"]
FLOW_EDGES = ["CYP1A1|SOD2", "CYP1A2|SOD2", "CYP1B1|SOD2", "CYP2E1|SOD2", "CYP2E1|GPX1",
              "MAO-A|GPX1", "MAO-B|GPX1"]
SHOWN_AREAS = ["Folate & methionine", "Phase I -> Phase II hand-off",
               "Glutathione & antioxidant", "Heavy metals"]
# Phase I enzymes and MAOs are modelled with variants that may speed them up as well as slow them.
FAST_CAPABLE = {"CYP1A1", "CYP1A2", "CYP1B1", "CYP2E1", "CYP3A4", "MAO-A", "MAO-B"}


def model(rng):
    genes = sorted({g for u, v, _ in LINKS for g in (u, v)})
    sites = {}
    for gene in genes:
        own = []
        for _ in range(2):
            freq = rng.uniform(0.05, 0.4)
            if gene in FAST_CAPABLE and rng.random() < 0.5:
                factor = rng.uniform(1.15, 1.6)
            else:
                factor = rng.uniform(0.35, 0.9)
            own.append((freq, factor))
        sites[gene] = own
    return sites


def activity(rng, own):
    total = 0.0
    for _ in range(2):
        copy = 1.0
        for freq, factor in own:
            if rng.random() < freq:
                copy *= factor
        total += copy * math.exp(rng.gauss(0.0, 0.04))
    return total


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "assets", "data", "pathway_reference.json")
    rng = random.Random(SEED)
    sites = model(rng)
    counts = [dict() for _ in LINKS]
    for _ in range(N_REF):
        act = {gene: activity(rng, own) for gene, own in sites.items()}
        for i, (u, v, t) in enumerate(LINKS):
            flow = t in FLOW_TYPES or f"{u}|{v}" in FLOW_EDGES
            du = max(0.0, act[u] - 2) if flow else max(0.0, 2 - act[u])
            dv = max(0.0, 2 - act[v])
            value = round(round((du + dv) / BIN) * BIN, 2)
            counts[i][value] = counts[i].get(value, 0) + 1
    doc = {
        "version": f"simulated-1 (seed {SEED}; simulated reference population, not measured data)",
        "n_ref": N_REF,
        "tau_chain": 0.8,
        "tau_loop": 0.8,
        "robust": 0.8,
        "flow_types": FLOW_TYPES,
        "flow_edges": FLOW_EDGES,
        "shown_areas": SHOWN_AREAS,
        "edges": [
            {"u": u, "v": v, "t": t, "hist": [[value, n] for value, n in sorted(counts[i].items())]}
            for i, (u, v, t) in enumerate(LINKS)
        ],
    }
    with open(out, "w", encoding="utf-8") as f:
        json.dump(doc, f, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main()
