'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startDemoCloud } = require('../test_support/clients');

const G_MICRO = '3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01';
const G_WGS = 'b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03';
const FOREIGN = '00000000-1111-4222-8333-444444444444';
const EFFECTS = 'query GetPathwayEffects($custID: String!) { getPathwayEffectsSecure(custID: $custID) { version effects pairs } }';

let cloud;
let c;
let demo;
before(async () => ({ cloud, c, demo } = await startDemoCloud()));
after(async () => cloud && cloud.stop());

const ask = (custID, auth = { token: demo.IdToken }) => c.graphql(EFFECTS, { custID }, auth).then((r) => r.body);

test('effects of an own genome: its report rsids with dev factors, as AWSJSON text', async () => {
  const answer = await ask(G_MICRO);
  assert.equal(answer.errors, undefined);
  const record = answer.data.getPathwayEffectsSecure;
  assert.match(record.version, /made-up/);
  const effects = JSON.parse(record.effects);
  // rs7946* of the imputed-style row is matched without its mark.
  assert.deepEqual(effects.rs7946, { gene: 'PEMT', group: 'catalytic', a: 0.65 });
  assert.deepEqual(effects.rs1801133, { gene: 'MTHFR', group: 'catalytic', a: 0.35 });
  assert.equal(effects.rs234706.group, undefined);
  assert.deepEqual(JSON.parse(record.pairs), { 'rs1801131|rs1801133': 0.9 });
});

test('only the rsids of that genome\'s own reports are sent', async () => {
  // The whole-genome seed has no CYP1A2 row in its detox report but one in its nutrition report.
  const effects = JSON.parse((await ask(G_WGS)).data.getPathwayEffectsSecure.effects);
  assert.ok(effects.rs762551);
  const foreignGenes = Object.values(effects).map((e) => e.gene);
  assert.ok(!foreignGenes.includes('HFE'));
});

test('another genome, or an API-key caller, is refused', async () => {
  const foreign = await ask(FOREIGN);
  assert.equal(foreign.data.getPathwayEffectsSecure, null);
  assert.match(foreign.errors[0].message, /Not Authorized/);
  const byKey = await ask(G_MICRO, { apiKey: cloud.apiKey });
  assert.equal(byKey.data.getPathwayEffectsSecure, null);
  assert.ok(byKey.errors.length > 0);
});

test('fault knobs: errors, null data, double encoding and a delay', async () => {
  const knob = (rule) => cloud.ctl('POST', '/faults', { service: 'graphql', operation: 'getPathwayEffectsSecure', times: 1, ...rule });
  await knob({ errors: [{ message: 'effects down' }] });
  assert.equal((await ask(G_MICRO)).errors[0].message, 'effects down');

  await knob({ nullData: true });
  assert.equal((await ask(G_MICRO)).data, null);

  await knob({ doubleEncode: true });
  const twice = (await ask(G_MICRO)).data.getPathwayEffectsSecure;
  assert.equal(typeof JSON.parse(twice.effects), 'string');
  assert.ok(JSON.parse(JSON.parse(twice.effects)).rs1801133);

  await knob({ delayMs: 300 });
  const started = Date.now();
  assert.equal((await ask(G_MICRO)).errors, undefined);
  assert.ok(Date.now() - started >= 300);
  await cloud.ctl('DELETE', '/faults');
});
