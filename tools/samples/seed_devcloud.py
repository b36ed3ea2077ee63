"""Replaces the dev cloud's seeded legacy reports by copies of the samples.

Each seeded file keeps its name (panel, variant and genome id); its content becomes the panel's
sample (the second-generation critical test document for variant "v2") as the generator would
have written it for that genome.
"""

import json

from common import FIXTURES, ROOT, SAMPLES, write

SEED = ROOT / "devcloud/seed/reports/legacy"


def source_for(panel, variant):
    if panel == "critical_basic" and variant == "v2":
        return FIXTURES / "critical_basic_v2_test.json"
    return SAMPLES / (panel + "_sample.json")


def main():
    for path in sorted(SEED.glob("*/*.json")):
        panel = path.parent.name
        variant, cust_id = path.stem[len(panel) + 1:].split("_", 1)
        doc = json.loads(source_for(panel, variant).read_text(encoding="utf-8"))
        doc["variant"] = variant
        doc["custID"] = cust_id
        doc["source"] = "generator"
        write(path, doc)


if __name__ == "__main__":
    main()
