'use strict';
// getPathwayEffectsSecure: the variant effects of one of the caller's genomes, made from the
// rsids of its seeded nutrition and detox reports and the made-up factors of
// seed/pathway_effects.json (dev data, not published effect sizes).
const fs = require('node:fs');
const path = require('node:path');

const GENOME_ID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const PANELS = ['nutrition', 'detox'];

// The rsids (without imputation marks) of the genome's seeded nutrition and detox reports.
function reportRsids(seedDir, custID) {
  const rsids = new Set();
  for (const panel of PANELS) {
    const dir = path.join(seedDir, 'reports', 'legacy', panel);
    if (!fs.existsSync(dir)) continue;
    for (const name of fs.readdirSync(dir)) {
      if (!name.toLowerCase().endsWith(`_${custID}.json`)) continue;
      const report = JSON.parse(fs.readFileSync(path.join(dir, name), 'utf8'));
      for (const section of report.sections || []) {
        for (const row of section.rows || []) {
          if (typeof row.rsid === 'string') rsids.add(row.rsid.replace(/\*+$/, '').trim());
        }
      }
    }
  }
  return rsids;
}

function makePathwayEffects({ cfg, requireGenome }) {
  const table = JSON.parse(fs.readFileSync(path.join(cfg.seedDir, 'pathway_effects.json'), 'utf8'));
  return function getPathwayEffectsSecure(caller, args, field) {
    requireGenome(caller, args.custID, field);
    const custID = String(args.custID).toLowerCase();
    const rsids = GENOME_ID.test(custID) ? reportRsids(cfg.seedDir, custID) : new Set();
    const effects = {};
    for (const [rsid, effect] of Object.entries(table.effects)) {
      if (rsids.has(rsid)) effects[rsid] = effect;
    }
    const pairs = {};
    for (const [key, weight] of Object.entries(table.pairs)) {
      if (key.split('|').every((r) => rsids.has(r))) pairs[key] = weight;
    }
    return { version: table.version, effects, pairs };
  };
}

module.exports = { makePathwayEffects };
