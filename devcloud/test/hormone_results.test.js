'use strict';
// The hormone report's result files: the seeded completed requests (the demo's imputed genome,
// the report tester's whole-genome genome) and a request completed later, with the gene rows named
// after the SNP rows and the pathway data the report's views read.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startCloud } = require('../test_support/cloud');
const { clients } = require('../test_support/clients');

const G_IMPUTED = '8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02';
const G_WGS = 'b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03';
const G_TESTER_WGS = '7e8f9a0b-1c2d-4e3f-8a4b-5c6d7e8f9a05';
const CREATE = `mutation CreateReportRequest($reportType: String!, $custID: String!, $report_custID: String) {
  createReportRequestSecure(reportType: $reportType, custID: $custID, report_custID: $report_custID) { report_custID status } }`;
const GET = `query GetReportRequest($mode: String!, $report_custID: String) {
  getReportRequestSecure(mode: $mode, report_custID: $report_custID) { found reportRequest } }`;
const FILE_URLS = `query GetReportFileUrls($custID: String!, $keys: [String!]!, $checkExists: Boolean) {
  getReportFileUrlsSecure(custID: $custID, keys: $keys, checkExists: $checkExists) { expiresIn files } }`;

let cloud;
let c;
let demo;
let tester;
before(async () => {
  cloud = await startCloud();
  c = clients(cloud);
  const [demoLogin, , testerLogin] = cloud.settings.logins;
  demo = await c.signIn(demoLogin.email, demoLogin.password);
  tester = await c.signIn(testerLogin.email, testerLogin.password);
});
after(async () => cloud && cloud.stop());

const as = (tokens) => ({ token: tokens.IdToken });

async function read(who, key) {
  const r = await c.graphql(GET, { mode: 'byReportCustID', report_custID: key }, as(who));
  const answer = r.body.data.getReportRequestSecure;
  return answer.found ? JSON.parse(answer.reportRequest) : null;
}

async function download(who, custID, key) {
  const urls = await c.graphql(FILE_URLS, { custID, keys: [key], checkExists: true }, as(who));
  const file = JSON.parse(urls.body.data.getReportFileUrlsSecure.files)[0];
  assert.ok(file.url, `no address for ${key}`);
  const r = await fetch(file.url);
  assert.equal(r.status, 200);
  return r.text();
}

// The gene rows' key as the screen makes it from the SNP rows' key.
function geneRowsKey(base) {
  if (base.includes('base_table')) return base.replaceAll('base_table', 'recommendations_table');
  return base.replace(/hormone_(?=[^/]*$)/, 'recommendations_table_');
}

async function checkReport(who, custID, { wgs }) {
  const rec = await read(who, `hormone_${custID}`);
  assert.equal(rec.status, 'completed');
  for (const field of ['baseTableS3Key', 'explanationS3Key', 'holisticSummaryS3Key', 'categoryBreakdownS3Key', 'pathwayDataS3Key']) {
    assert.equal(typeof rec[field], 'string', field);
  }
  const snps = JSON.parse(await download(who, custID, rec.baseTableS3Key));
  const genes = JSON.parse(await download(who, custID, geneRowsKey(rec.baseTableS3Key)));
  assert.ok(snps.length >= 12 && genes.length >= 6);
  for (const row of snps) {
    assert.match(row.rsid, /^rs\d+$/);
    assert.ok(row['Gene Function'].includes('Dev-cloud'));
  }
  // Genes that only the SNP rows name get "no variants" cards; one SNP is not read.
  const named = new Set(genes.map((g) => g.Gene));
  assert.ok(snps.some((s) => !named.has(s.Gene)));
  assert.ok(snps.some((s) => s.ALLELES === '-/-'));
  const explanations = await download(who, custID, rec.explanationS3Key);
  assert.match(explanations, /^## CYP19A1$/m);
  assert.match(explanations, /^### COMT$/m);
  const summary = await download(who, custID, rec.holisticSummaryS3Key);
  assert.match(summary, /^# Genetic Hormone Profile Summary$/m);
  const breakdown = JSON.parse(await download(who, custID, rec.categoryBreakdownS3Key));
  assert.ok(Array.isArray(JSON.parse(breakdown.interactions)));
  const pathway = JSON.parse(await download(who, custID, rec.pathwayDataS3Key));
  const analysis = pathway.pathway_analysis;
  assert.ok(pathway.interactions.length >= 1);
  for (const field of ['takeaway', 'areas', 'notes', 'branches', 'steps']) assert.ok(field in analysis, field);
  assert.ok(analysis.steps.some((s) => s.highlight === true));
  assert.equal('wgs' in analysis, wgs);
  return rec;
}

test('the imputed genome\'s seeded completed request names its files', async () => {
  await checkReport(demo, G_IMPUTED, { wgs: false });
});

test('the report tester\'s whole-genome genome has a completed request with a whole-genome block', async () => {
  await checkReport(tester, G_TESTER_WGS, { wgs: true });
  // Nobody else reads it.
  const other = await c.graphql(GET, { mode: 'byReportCustID', report_custID: `hormone_${G_TESTER_WGS}` }, as(demo));
  assert.ok(other.body.errors || !other.body.data.getReportRequestSecure.found);
});

test('a hormone request completed later gets the files, whole-genome ones for a WGS genome', async () => {
  const key = `hormone_${G_WGS}`;
  await c.graphql(CREATE, { reportType: 'hormone', custID: G_WGS }, as(demo));
  assert.equal((await read(demo, key)).status, 'pending');
  await cloud.ctl('POST', '/report-requests/advance', { report_custID: key, status: 'completed' });
  const rec = await checkReport(demo, G_WGS, { wgs: true });
  assert.ok(rec.baseTableS3Key.startsWith(`reports/hormone/${key}/`));
  await cloud.ctl('DELETE', `/report-requests?report_custID=${key}`);
});
