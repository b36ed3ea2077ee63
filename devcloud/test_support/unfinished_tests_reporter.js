'use strict';
// A test reporter beside the spec reporter: when a test file runs past the limit, the runner ends
// it and reports only the file; this names the suites, tests and hooks that were still running.
const path = require('node:path');

const isFileEntry = (data) => path.resolve(data.name) === data.file;
const keyOf = (data) => `${data.nesting}:${data.line}:${data.column}:${data.name}`;

module.exports = async function* unfinishedTests(source) {
  // Per file, the tests it has started and not finished, in the order they started.
  const running = new Map();
  for await (const { type, data } of source) {
    // Only the events of a test (not its output or diagnostics) name one.
    if (!data || data.file === undefined || typeof data.name !== 'string') continue;
    if (isFileEntry(data)) {
      if (type === 'test:fail' && data.details.error.failureType === 'testTimeoutFailure') {
        const unfinished = [...(running.get(data.file) || new Map()).values()];
        yield `✖ ${data.name} ran past its limit (${data.details.error.message}); still running then:\n`;
        if (unfinished.length === 0) yield '    no test yet: the file\'s top-level code or hooks\n';
        for (const test of unfinished) yield `${'    '.repeat(test.nesting + 1)}${test.name}\n`;
      }
      if (type === 'test:pass' || type === 'test:fail') running.delete(data.file);
      continue;
    }
    if (!running.has(data.file)) running.set(data.file, new Map());
    const tests = running.get(data.file);
    if (type === 'test:dequeue') tests.set(keyOf(data), { nesting: data.nesting, name: data.name });
    else if (type === 'test:complete') tests.delete(keyOf(data));
  }
};
