'use strict';
// scripts/devcloud, run by a test on a data folder of its own. The dev cloud it starts lives in a
// session of its own, so it is stopped when the test process ends, too: the runner ends a file
// past its limit with SIGTERM, before the test's own clean-up could run.
const { execFile, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { ROOT } = require('./cloud');

const SCRIPT = path.join(ROOT, '..', 'scripts', 'devcloud');
const used = new Map(); // data folder -> the environment the script ran with

function stopLeftOver() {
  for (const [data, env] of used) {
    if (!fs.existsSync(path.join(data, 'devcloud.pid'))) continue;
    try {
      execFileSync(SCRIPT, ['stop'], { env, stdio: 'ignore' });
    } catch {
      // Already gone: nothing to stop.
    }
  }
  used.clear();
}
process.once('exit', stopLeftOver);
process.once('SIGTERM', () => process.exit(143));

// `run(...args)` runs the script on `data` on free ports and resolves to `{ code, out }`.
// `log: true` keeps the dev cloud's start-up lines in its log.
function devcloudScript(data, { log = false } = {}) {
  const env = { ...process.env, ORVANTA_DEVCLOUD_PORT_BASE: '0', ORVANTA_DEVCLOUD_DATA: data };
  if (log) delete env.ORVANTA_DEVCLOUD_QUIET;
  used.set(data, env);
  return (...args) => new Promise((resolve) => {
    execFile(SCRIPT, args, { env }, (err, stdout, stderr) => resolve({ code: err ? err.code : 0, out: stdout + stderr }));
  });
}

module.exports = { devcloudScript };
