'use strict';
// Loaded first into a test's dev cloud (node --require): the process's wall clock runs ahead by
// an offset the test moves over the IPC channel, so a lifetime measured in real seconds (a signed
// address, a code, a heartbeat) ends when the test says, not after a wait that a busy machine can
// stretch or shrink. The test can also hold the clock: it then stands still, however long the
// machine takes, until moved or let go. Timers keep real time.
const fs = require('node:fs');
const { testLimitMs } = require('./test_limit');

const RealDate = Date;
let offsetMs = 0;
// The real time at which the clock was held; null while it runs.
let heldAt = null;
const now = () => (heldAt === null ? RealDate.now() : heldAt) + offsetMs;

function ShiftedDate(...args) {
  if (!new.target) return new RealDate(now()).toString();
  return Reflect.construct(RealDate, args.length ? args : [now()], new.target);
}
ShiftedDate.prototype = RealDate.prototype;
ShiftedDate.now = now;
ShiftedDate.parse = RealDate.parse;
ShiftedDate.UTC = RealDate.UTC;
globalThis.Date = ShiftedDate;

process.on('message', (message) => {
  if (!message) return;
  if (message.type === 'advance-clock') {
    offsetMs += Number(message.ms) || 0;
  } else if (message.type === 'hold-clock') {
    if (heldAt === null) heldAt = RealDate.now();
  } else if (message.type === 'release-clock') {
    // Runs on from where it stood.
    if (heldAt !== null) offsetMs -= RealDate.now() - heldAt;
    heldAt = null;
  } else {
    return;
  }
  process.send({ type: 'clock', now: now() });
});

// The test process is gone (it ran past its limit, crashed or was killed): stop as on SIGTERM and
// remove the data folder it made for this dev cloud. A stop that hangs ends after a tenth of the
// test limit; a start-up, which cannot stop in order yet, ends at once.
process.once('disconnect', () => {
  const scratch = process.env.ORVANTA_TEST_CLOUD_SCRATCH;
  if (scratch) process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));
  setTimeout(() => process.exit(1), testLimitMs() / 10).unref();
  if (process.listenerCount('SIGTERM') > 0) process.kill(process.pid, 'SIGTERM');
  else process.exit(1);
});
