'use strict';
// Imputation and data-download requests: keys the client makes (type, genome, a UUID v4, so every
// request is new), the statuses the job simulator walks them through, and the small demo file a
// completed download points at.
const zlib = require('node:zlib');

const SUFFIXED_TYPES = new Set(['imputation', 'normal_data_download', 'imputed_data_download']);
const DOWNLOAD_TYPES = new Set(['normal_data_download', 'imputed_data_download']);
const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
// A prepared download's address lives as long as the real one: 7 days.
const DOWNLOAD_URL_SECONDS = 7 * 24 * 3600;

// The key a creation is stored under, or null when the client's key does not fit the type:
// "<type>_<custID>" for every type, "<type>_<custID>_<uuid v4>" for the three suffixed ones.
function requestKeyFor(reportType, custID, reportCustID) {
  const base = `${reportType}_${custID}`;
  if (!reportCustID || reportCustID === base) return base;
  if (!SUFFIXED_TYPES.has(reportType) || !reportCustID.startsWith(`${base}_`)) return null;
  return UUID_V4.test(reportCustID.slice(base.length + 1)) ? reportCustID : null;
}

// The statuses a request moves through, in order; data requests have no summary step.
function statusesOf(reportType, all) {
  return SUFFIXED_TYPES.has(reportType) ? all.filter((s) => s !== 'pending_summary') : all;
}

const DEMO_TEXT = [
  '# Orvanta dev cloud demo download.',
  '# Made-up rows for testing the download screens; not the genotype of any person.',
  'rsid\tchromosome\tgenotype',
  'rs_demo_1\t1\t--',
  'rs_demo_2\t2\t--',
  '',
].join('\n');

// For a completed download: writes the demo file under reports/<custID>/downloads/ and returns
// the record's fields (the prepared address in baseTableS3Key); null for other types.
async function completeDownload(cfg, objectStore, rec) {
  if (!DOWNLOAD_TYPES.has(rec.reportType)) return null;
  const key = `reports/${rec.custID}/downloads/${rec.report_custID}.tsv.gz`;
  await objectStore.put(cfg.reportsBucket, key, zlib.gzipSync(Buffer.from(DEMO_TEXT, 'utf8')), 'application/gzip');
  return { baseTableS3Key: objectStore.presign(cfg.reportsBucket, key, 'GET', DOWNLOAD_URL_SECONDS) };
}

module.exports = { requestKeyFor, statusesOf, completeDownload, SUFFIXED_TYPES, DEMO_TEXT };
