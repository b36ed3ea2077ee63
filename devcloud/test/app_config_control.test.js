'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startCloud } = require('../test_support/cloud');
const { clients } = require('../test_support/clients');

const APP_CONFIG = 'query ($id: ID!) { getAppConfig(id: $id) { id platform minVersion minBuildNumber forceUpdate message storeUrl } }';

let cloud;
let c;
before(async () => {
  cloud = await startCloud();
  c = clients(cloud);
});
after(async () => cloud && cloud.stop());

const read = async (id) => (await c.graphql(APP_CONFIG, { id }, { apiKey: cloud.apiKey })).body.data.getAppConfig;

test('an AppConfig row is written whole and put back as seeded', async () => {
  const seeded = await read('linux');
  assert.equal(seeded.forceUpdate, false);

  await cloud.ctl('POST', '/app-config', { id: 'linux', platform: 'linux', minVersion: '99.0.0', forceUpdate: true, message: 'Update now' });
  const written = await read('linux');
  assert.deepEqual(
    [written.minVersion, written.forceUpdate, written.message, written.minBuildNumber, written.storeUrl],
    ['99.0.0', true, 'Update now', null, null],
  );

  assert.equal((await cloud.ctl('DELETE', '/app-config?id=linux')).minVersion, seeded.minVersion);
  assert.deepEqual(await read('linux'), seeded);
});

test('a row the seed does not have is removed on restore', async () => {
  await cloud.ctl('POST', '/app-config', { id: 'extra', platform: 'all', minVersion: '0.0.0', forceUpdate: false, message: 'x' });
  assert.equal((await read('extra')).message, 'x');
  assert.deepEqual(await cloud.ctl('DELETE', '/app-config?id=extra'), { id: 'extra', removed: true });
  assert.equal(await read('extra'), null);
});

test('a row needs an id and the required fields', async () => {
  await assert.rejects(cloud.ctl('POST', '/app-config', { message: 'x' }), /id is required/);
  await assert.rejects(cloud.ctl('POST', '/app-config', { id: 'linux', platform: 'linux', forceUpdate: true }), /minVersion is required/);
  await assert.rejects(cloud.ctl('DELETE', '/app-config'), /id is required/);
});
