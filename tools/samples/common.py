"""Shared helpers for writing the shipped legacy sample reports."""

import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
SAMPLES = ROOT / "assets/demo/legacy"
FIXTURES = ROOT / "tests/fixtures/legacy"
GENERATED_AT = "2025-03-05T09:30:00Z"

ZYGOSITY_RAW = {
    "favorable_hom": "homozygous typical",
    "het": "heterozygous",
    "unfavorable_hom": "homozygous variant",
    "favorable_hemi": "hemizygous typical",
    "unfavorable_hemi": "hemizygous variant",
    "no_call": "no call",
}


def row(rsid, gene, genotype, zygosity, **fields):
    out = {"rsid": rsid, "gene": gene, "genotype": genotype, "zygosity": zygosity,
           "zygosity_raw": ZYGOSITY_RAW.get(zygosity, zygosity)}
    out.update(fields)
    return out


def section(id_, title, rows):
    return {"id": id_, "title": title, "rows": rows}


def counts_of(sections):
    counts = {"unfavorable_hom": 0, "het": 0}
    for s in sections:
        for r in s["rows"]:
            if r["zygosity"] in counts:
                counts[r["zygosity"]] += 1
    return counts


def document(panel, variant, gender, sections, references, extra=None, missing=None):
    doc = {
        "schema": "ov.legacy_report.v1",
        "panel": panel,
        "variant": variant,
        "custID": "SAMPLE",
        "generatedAt": GENERATED_AT,
        "source": "sample",
    }
    if gender is not None:
        doc["gender"] = gender
    doc["summary"] = {"counts": counts_of(sections), "missingRsids": missing or [],
                      "extra": extra or {}}
    doc["sections"] = sections
    doc["references"] = [{"rank": i + 1, "citation": c} for i, c in enumerate(references)]
    return doc


def write(path, doc):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(doc, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")
