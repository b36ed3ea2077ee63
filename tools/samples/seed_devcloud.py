"""Replaces the dev cloud's seeded legacy reports by copies of the samples.

Each seeded file keeps its name (panel, variant and genome id); its content becomes the panel's
sample (the second-generation critical test document for variant "v2") as the generator would
have written it for that genome.
"""

import json

from common import FIXTURES, ROOT, SAMPLES, write

SEED = ROOT / "devcloud/seed/reports/legacy"
CHIP_GENOME = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01"
WGS_GENOME = "b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03"

# Seeded reports written even when no file exists yet, with the document fields they change: the
# lactation report of a female chip genome and of a male WGS genome (its view adds a note).
ADDED = {
    SEED / "lactation" / ("lactation_microarray_" + CHIP_GENOME + ".json"): {"gender": "F"},
    SEED / "lactation" / ("lactation_wgs_" + WGS_GENOME + ".json"): {"gender": "M"},
}


def source_for(panel, variant):
    if panel == "critical_basic" and variant == "v2":
        return FIXTURES / "critical_basic_v2_test.json"
    return SAMPLES / (panel + "_sample.json")


def main():
    for path in sorted(set(SEED.glob("*/*.json")) | set(ADDED)):
        panel = path.parent.name
        variant, cust_id = path.stem[len(panel) + 1:].split("_", 1)
        doc = json.loads(source_for(panel, variant).read_text(encoding="utf-8"))
        doc["variant"] = variant
        doc["custID"] = cust_id
        doc["source"] = "generator"
        doc.update(ADDED.get(path, {}))
        write(path, doc)


if __name__ == "__main__":
    main()
