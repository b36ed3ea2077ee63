'use strict';
// Runs the dev cloud's tests (`npm test`; other test files or folders as arguments): each file in a
// process of its own, ended and failed once it runs past the limit (test_limit.js), and ended as
// soon as its tests are done even if something still holds it open. ORVANTA_NODE_TEST_JOBS sets how
// many files run at once.
const { spawn } = require('node:child_process');
const os = require('node:os');
const path = require('node:path');
const { LIMIT_VARIABLE, testLimitMs } = require('./test_limit');

const ROOT = path.resolve(__dirname, '..');

function runnerArguments(env, files) {
  const args = ['--test', `--test-timeout=${testLimitMs(env)}`, '--test-force-exit',
    '--test-reporter=spec', '--test-reporter-destination=stdout',
    `--test-reporter=${path.join(__dirname, 'unfinished_tests_reporter.js')}`, '--test-reporter-destination=stdout'];
  const jobs = env.ORVANTA_NODE_TEST_JOBS;
  if (jobs !== undefined && jobs !== '') {
    if (!/^[1-9][0-9]*$/.test(jobs)) throw new Error(`ORVANTA_NODE_TEST_JOBS must be a positive whole number, not "${jobs}"`);
    args.push(`--test-concurrency=${jobs}`);
  }
  // Absolute, from where npm was called: a file name never reads as an option.
  const from = env.INIT_CWD || process.cwd();
  return [...args, ...(files.length ? files.map((f) => path.resolve(from, f)) : [path.join(ROOT, 'test')])];
}

function main() {
  let args;
  try {
    args = runnerArguments(process.env, process.argv.slice(2));
  } catch (e) {
    console.error(e.message);
    process.exit(2);
  }
  // The test files and the dev clouds they start read the same limit.
  const env = { ...process.env, [LIMIT_VARIABLE]: String(testLimitMs(process.env) / 1000) };
  const runner = spawn(process.execPath, args, { cwd: ROOT, env, stdio: 'inherit' });
  for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => runner.kill(signal));
  runner.on('exit', (code, signal) => process.exit(code ?? 128 + os.constants.signals[signal]));
}

main();
