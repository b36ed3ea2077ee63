'use strict';
// Kept out of test/: it waits for a real-time event that is never published, so only the runner's
// limit ends it (test/runner_limits.test.js). It writes its dev cloud's pid and data folder to the
// file ORVANTA_PLANTED_CLOUD_FILE names.
const { describe, it, before, after } = require('node:test');
const fs = require('node:fs');
const { startCloud } = require('../../test_support/cloud');
const { connectRealtime } = require('../../test_support/realtime');

describe('never answered', () => {
  let cloud;
  before(async () => {
    cloud = await startCloud();
    fs.writeFileSync(process.env.ORVANTA_PLANTED_CLOUD_FILE, JSON.stringify({ pid: cloud.pid, dataDir: cloud.dataDir }));
  });
  after(() => cloud && cloud.stop());

  it('waits for an event that never comes', async () => {
    const auth = { 'x-api-key': cloud.apiKey, host: new URL(cloud.graphqlUrl).host };
    const conn = connectRealtime(cloud, auth);
    await conn.ready();
    conn.start('never', auth, 'subscription ($filter: ModelSubscriptionAppConfigFilterInput) { onCreateAppConfig(filter: $filter) { id } }',
      { filter: { id: { eq: 'never-written' } } });
    await conn.next((m) => m.type === 'start_ack' && m.id === 'never');
    await conn.next((m) => m.type === 'data' && m.id === 'never');
  });
});
