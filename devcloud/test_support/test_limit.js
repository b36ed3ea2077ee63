'use strict';
// The one limit of the dev cloud's tests: a test file (its tests and hooks, and the dev clouds it
// starts and stops) that runs longer fails, so a wait that never ends fails the run instead of
// holding it. The slowest file takes well under a third of the default on a loaded machine.
const LIMIT_VARIABLE = 'ORVANTA_NODE_TEST_LIMIT_S';
const DEFAULT_LIMIT_S = 300;

function testLimitMs(env = process.env) {
  const text = env[LIMIT_VARIABLE];
  if (text === undefined || text === '') return DEFAULT_LIMIT_S * 1000;
  const seconds = Number(text);
  if (!Number.isFinite(seconds) || seconds <= 0) throw new Error(`${LIMIT_VARIABLE} must be a positive number of seconds, not "${text}"`);
  return Math.round(seconds * 1000);
}

module.exports = { LIMIT_VARIABLE, testLimitMs };
