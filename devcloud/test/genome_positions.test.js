'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { ROOT } = require('../test_support/cloud');
const { startDemoCloud } = require('../test_support/clients');

const G_MICRO = '3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01';
const FOREIGN = '00000000-1111-4222-8333-444444444444';
const POSITIONS = 'query GetGenomePositions($custID: String!) { getGenomePositionsSecure(custID: $custID) { build positions } }';
const REQUEST = 'query ($k: String) { getReportRequestSecure(mode: "byReportCustID", report_custID: $k) { found reportRequest } }';

let cloud;
let c;
let demo;
before(async () => ({ cloud, c, demo } = await startDemoCloud()));
after(async () => cloud && cloud.stop());

test('positions of an own genome come from its seed file, as AWSJSON text', async () => {
  const answer = (await c.graphql(POSITIONS, { custID: G_MICRO }, { token: demo.IdToken })).body;
  assert.equal(answer.errors, undefined);
  assert.equal(answer.data.getGenomePositionsSecure.build, 'GRCh38');
  const positions = JSON.parse(answer.data.getGenomePositionsSecure.positions);
  const seeded = JSON.parse(fs.readFileSync(path.join(ROOT, 'seed', 'positions', `${G_MICRO}.json`), 'utf8'));
  assert.deepEqual(positions, seeded);
  assert.deepEqual(positions.rs334, ['11', 5227002, 'T', 'A']);
});

test('positions of another genome, or without a user-pool login, are refused', async () => {
  const foreign = (await c.graphql(POSITIONS, { custID: FOREIGN }, { token: demo.IdToken })).body;
  assert.equal(foreign.data.getGenomePositionsSecure, null);
  assert.match(foreign.errors[0].message, /Not Authorized/);
  const byKey = (await c.graphql(POSITIONS, { custID: G_MICRO }, { apiKey: cloud.apiKey })).body;
  assert.equal(byKey.data.getGenomePositionsSecure, null);
});

test('faults: replaced data, and rules limited to matching requests', async () => {
  const wrong = { getGenomePositionsSecure: { build: 'GRCh38', positions: JSON.stringify({ rs1: ['7', '123'] }) } };
  await cloud.ctl('POST', '/faults', { service: 'graphql', operation: 'getGenomePositionsSecure', data: wrong, times: 1 });
  const replaced = (await c.graphql(POSITIONS, { custID: G_MICRO }, { token: demo.IdToken })).body;
  assert.deepEqual(replaced.data, wrong);

  await cloud.ctl('POST', '/faults', { service: 'graphql', operation: 'getReportRequestSecure', match: 'pinnacor_', errors: [{ message: 'boom' }], times: 1 });
  const other = (await c.graphql(REQUEST, { k: `histamineV2_${G_MICRO}` }, { token: demo.IdToken })).body;
  assert.equal(other.errors, undefined);
  const hit = (await c.graphql(REQUEST, { k: `pinnacor_${G_MICRO}` }, { token: demo.IdToken })).body;
  assert.equal(hit.errors[0].message, 'boom');
  await cloud.ctl('DELETE', '/faults');
});
