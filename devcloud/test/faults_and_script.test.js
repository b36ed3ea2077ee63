'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { devcloudScript } = require('../test_support/devcloud_script');
const { startDemoCloud } = require('../test_support/clients');

const G_MICRO = '3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01';
const KEY = `reports/legacy/nutrition/nutrition_microarray_${G_MICRO}.json`;
const FILE_URLS = 'query ($custID: String!, $keys: [String!]!) { getReportFileUrlsSecure(custID: $custID, keys: $keys) { expiresIn files } }';
const APP_CONFIG = 'query ($id: ID!) { getAppConfig(id: $id) { id message } }';

let cloud;
let c;
let demo;
before(async () => ({ cloud, c, demo } = await startDemoCloud()));
after(async () => cloud && cloud.stop());

test('GraphQL faults: errors, null data, JSON text encoded twice, delay, limited times', async () => {
  const key = { apiKey: cloud.apiKey };
  await cloud.ctl('POST', '/faults', { service: 'graphql', operation: 'getAppConfig', errors: [{ message: 'boom', errorType: 'DynamoDB:Throttled' }], times: 1 });
  const failed = await c.graphql(APP_CONFIG, { id: 'forum' }, key);
  assert.deepEqual([failed.body.errors[0].message, failed.body.errors[0].errorType, failed.body.data.getAppConfig], ['boom', 'DynamoDB:Throttled', null]);
  assert.equal((await c.graphql(APP_CONFIG, { id: 'forum' }, key)).body.data.getAppConfig.id, 'forum');

  await cloud.ctl('POST', '/faults', { service: 'graphql', operation: 'getAppConfig', nullData: true, times: 1 });
  assert.equal((await c.graphql(APP_CONFIG, { id: 'forum' }, key)).body.data, null);

  await cloud.ctl('POST', '/faults', { service: 'graphql', operation: 'getReportFileUrlsSecure', doubleEncode: true, times: 1 });
  const twice = (await c.graphql(FILE_URLS, { custID: G_MICRO, keys: [KEY] }, { token: demo.IdToken })).body.data.getReportFileUrlsSecure.files;
  assert.equal(typeof JSON.parse(twice), 'string');
  assert.ok(JSON.parse(JSON.parse(twice))[0].url);

  await cloud.ctl('POST', '/faults', { service: 'graphql', operation: 'getAppConfig', delayMs: 600, times: 1 });
  const t0 = Date.now();
  await c.graphql(APP_CONFIG, { id: 'linux' }, key);
  assert.ok(Date.now() - t0 >= 550);
});

test('file GET status and a stalled response', async () => {
  const url = JSON.parse((await c.graphql(FILE_URLS, { custID: G_MICRO, keys: [KEY] }, { token: demo.IdToken })).body.data.getReportFileUrlsSecure.files)[0].url;
  await cloud.ctl('POST', '/faults', { service: 's3', operation: 'GetObject', status: 503, times: 1 });
  assert.equal((await fetch(url)).status, 503);
  assert.equal((await fetch(url)).status, 200);

  await cloud.ctl('POST', '/faults', { service: 'graphql', operation: 'getAppConfig', stall: true });
  const ctrl = new AbortController();
  const timer = setTimeout(() => ctrl.abort(), 700);
  await assert.rejects(fetch(cloud.graphqlUrl, {
    method: 'POST', signal: ctrl.signal, headers: { 'x-api-key': cloud.apiKey, 'content-type': 'application/json' },
    body: JSON.stringify({ query: APP_CONFIG, variables: { id: 'linux' } }),
  }), { name: 'AbortError' });
  clearTimeout(timer);
  await cloud.ctl('DELETE', '/faults');
  assert.equal((await c.graphql(APP_CONFIG, { id: 'linux' }, { apiKey: cloud.apiKey })).body.data.getAppConfig.id, 'linux');
  await assert.rejects(cloud.ctl('POST', '/faults', { service: 'nowhere' }), /service must be one of/);
});

test('scripts/devcloud: start, status, reset restores the seed, stop leaves no process', async () => {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'devcloud-script-'));
  // On free ports each start may take other ports: the user pool is wherever the file says.
  const userPool = () => JSON.parse(fs.readFileSync(path.join(data, 'endpoints.json'), 'utf8')).cognitoIdp;
  const run = devcloudScript(data);
  try {
    assert.equal((await run('status')).code, 1);
    const started = await run('start');
    assert.equal(started.code, 0, started.out);
    const pid = Number(fs.readFileSync(path.join(data, 'devcloud.pid'), 'utf8'));
    assert.equal((await run('status')).code, 0);
    assert.match((await run('start')).out, /already running/);

    const signUp = await fetch(userPool(), {
      method: 'POST', headers: { 'x-amz-target': 'AWSCognitoIdentityProviderService.SignUp', 'content-type': 'application/x-amz-json-1.1' },
      body: JSON.stringify({ ClientId: cloud.clientId, Username: 'temp@example.test', Password: 'Temp#Login2026' }),
    });
    assert.equal(signUp.status, 200);
    const reset = await run('reset');
    assert.equal(reset.code, 0, reset.out);
    const again = await fetch(userPool(), {
      method: 'POST', headers: { 'x-amz-target': 'AWSCognitoIdentityProviderService.SignUp', 'content-type': 'application/x-amz-json-1.1' },
      body: JSON.stringify({ ClientId: cloud.clientId, Username: 'temp@example.test', Password: 'Temp#Login2026' }),
    });
    assert.equal(again.status, 200, 'the sign-up is gone after reset');

    const newPid = Number(fs.readFileSync(path.join(data, 'devcloud.pid'), 'utf8'));
    assert.equal((await run('stop')).code, 0);
    for (const p of [pid, newPid]) assert.throws(() => process.kill(p, 0), { code: 'ESRCH' });
    assert.equal((await run('status')).code, 1);
    assert.equal(fs.existsSync(path.join(data, 'endpoints.json')), false, 'a stopped dev cloud names no endpoints');
  } finally {
    await run('stop');
    fs.rmSync(data, { recursive: true, force: true });
  }
});
