'use strict';
// Result files of the report job simulator: per report type, fixtures from seed/trait_reports/
// (recommendations and base tables, gene explanations, holistic summary, category breakdown,
// pathway data; a whole-genome variant of a file, "<name>_wgs.<ext>", serves whole-genome
// accounts), written under the request's own folder when a request becomes "completed"; and the demo's
// timer that moves requests on by itself.
const fs = require('node:fs');
const path = require('node:path');

const FILES = [
  ['recommendationsTableS3Key', 'recommendations_table.json', (r) => `recommendations_table_${r.custID}.json`, 'application/json'],
  ['baseTableS3Key', 'base_table.json', (r) => `${r.reportType}_${r.custID}.json`, 'application/json'],
  ['explanationS3Key', 'explanations.txt', () => 'explanations.txt', 'text/plain; charset=utf-8'],
  ['holisticSummaryS3Key', 'holistic_summary.md', () => 'holistic_summary.md', 'text/markdown; charset=utf-8'],
  ['categoryBreakdownS3Key', 'category_breakdown.json', () => 'category_breakdown.json', 'application/json'],
  ['pathwayDataS3Key', 'pathway_data.json', () => 'pathway_data.json', 'application/json'],
];

// The fixture of a file for the account: its "_wgs" variant for whole-genome accounts when there is one.
function fixtureFile(dir, file, wgs) {
  if (wgs) {
    const dot = file.lastIndexOf('.');
    const variant = path.join(dir, `${file.slice(0, dot)}_wgs${file.slice(dot)}`);
    if (fs.existsSync(variant)) return variant;
  }
  return path.join(dir, file);
}

function fixtureDir(cfg, reportType) {
  if (!/^[A-Za-z0-9_]+$/.test(reportType || '')) return null;
  const dir = path.join(cfg.seedDir, 'trait_reports', reportType);
  return fs.existsSync(dir) ? dir : null;
}

// Writes the type's fixtures for the request and returns the record's key fields; null when the
// type has no fixtures. `wgs`: the request's genome is a whole-genome account.
async function writeReportResults(cfg, objectStore, rec, { wgs = false } = {}) {
  const dir = fixtureDir(cfg, rec.reportType);
  if (!dir) return null;
  const folder = `reports/${rec.reportType}/${rec.report_custID}`;
  const fields = {};
  for (const [field, file, name, type] of FILES) {
    const source = fixtureFile(dir, file, wgs);
    if (!fs.existsSync(source)) continue;
    const key = `${folder}/${name(rec)}`;
    await objectStore.put(cfg.reportsBucket, key, fs.readFileSync(source), type);
    fields[field] = key;
  }
  return fields;
}

// `seconds` > 0 (ORVANTA_DEVCLOUD_ADVANCE_SECONDS) moves every unfinished request one status on every n
// seconds (for the demo; unset, as in tests, nothing moves by itself).
function startAdvanceTimer(seconds, store, advance, log) {
  if (!Number.isFinite(seconds) || seconds <= 0) return () => {};
  const timer = setInterval(async () => {
    for (const rec of store.all('ReportRequest')) {
      if (['completed', 'failed', 'ineligible'].includes(rec.status)) continue;
      try {
        await advance({ report_custID: rec.report_custID });
      } catch (e) {
        log('api', `advance ${rec.report_custID} failed: ${e.message}`);
      }
    }
  }, seconds * 1000);
  timer.unref();
  return () => clearInterval(timer);
}

module.exports = { writeReportResults, startAdvanceTimer };
