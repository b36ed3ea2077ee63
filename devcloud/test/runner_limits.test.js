'use strict';
// `npm test` on a planted test that waits for an event that never comes: the limit, lowered here,
// ends it; the run fails, names the test, and the dev cloud the test started does not outlive it.
const { test } = require('node:test');
const assert = require('node:assert');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { ROOT } = require('../test_support/cloud');
const { LIMIT_VARIABLE } = require('../test_support/test_limit');

const PLANTED = path.join(ROOT, 'test_support', 'planted', 'never_answered.test.js');
// Well above a dev cloud's start-up on a loaded machine, so the limit ends the test, not the start.
const LOWERED_LIMIT_S = 30;

function npmTest(args, extraEnv) {
  const env = { ...process.env, ...extraEnv };
  // A run of its own: with this, node takes it for a run nested inside this test file's and skips it.
  delete env.NODE_TEST_CONTEXT;
  const run = spawn('npm', ['test', '--', ...args], { cwd: ROOT, env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  run.stdout.on('data', (d) => { output += d; });
  run.stderr.on('data', (d) => { output += d; });
  return new Promise((resolve, reject) => {
    run.on('error', reject);
    run.on('close', (code, signal) => resolve({ code, signal, output }));
  });
}

// Ended: gone, or a zombie whose new parent has not reaped it yet.
function running(pid) {
  try {
    return !/^\d+ \(.*\) Z /.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch (e) {
    if (e.code === 'ENOENT') return false;
    throw e;
  }
}

test('a test that never ends fails the run by itself, is named, and its dev cloud ends', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'runner-limits-'));
  try {
    const cloudFile = path.join(dir, 'cloud.json');
    const { code, signal, output } = await npmTest([PLANTED],
      { [LIMIT_VARIABLE]: String(LOWERED_LIMIT_S), ORVANTA_PLANTED_CLOUD_FILE: cloudFile });

    assert.equal(signal, null, output);
    assert.notEqual(code, 0, output);
    assert.ok(output.includes(`never_answered.test.js ran past its limit (test timed out after ${LOWERED_LIMIT_S * 1000}ms); still running then:
    never answered
        waits for an event that never comes
`), output);
    const { pid, dataDir } = JSON.parse(fs.readFileSync(cloudFile, 'utf8'));
    // The dev cloud stops once its test process is gone, which may be a moment after the run ends.
    while (running(pid)) await new Promise((r) => setTimeout(r, 100));
    assert.equal(fs.existsSync(dataDir), false, 'the dev cloud removed its data folder');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
