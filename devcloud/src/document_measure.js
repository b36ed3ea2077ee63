'use strict';
// How much work a parsed GraphQL document is once its fragments are spread out, measured in time
// linear in the document: each fragment is measured once, and a fragment spread n times counts n
// times by multiplication. Counts stop at the caller's ceiling (one over its cap), so spreads of
// spreads neither overflow nor cost more to count. Unknown, twice-defined and cyclic fragments are
// refused before anything is measured; the validation would refuse them too, but only after work
// that nothing had bounded.
const { Kind } = require('graphql');

class DocumentRefused extends Error {}

// The fragment definitions by name; throws on a name defined twice.
function fragmentsOf(document) {
  const fragments = new Map();
  for (const def of document.definitions) {
    if (def.kind !== Kind.FRAGMENT_DEFINITION) continue;
    const name = def.name.value;
    if (fragments.has(name)) throw new DocumentRefused(`There can be only one fragment named "${name}".`);
    fragments.set(name, def);
  }
  return fragments;
}

// The names a definition spreads directly, and its fields and spreads as written.
function spreadsOf(def) {
  const names = new Set();
  let written = 0;
  const stack = [def.selectionSet];
  while (stack.length) {
    const set = stack.pop();
    for (const s of (set && set.selections) || []) {
      if (s.kind !== Kind.INLINE_FRAGMENT) written += 1;
      if (s.kind === Kind.FRAGMENT_SPREAD) names.add(s.name.value);
      else stack.push(s.selectionSet);
    }
  }
  return { names, written };
}

// Fragment names in an order where each comes after every fragment it spreads; throws on a cycle.
// Iterative, so a long chain of fragments cannot exhaust the stack.
function fragmentOrder(spreads) {
  const order = [];
  const state = new Map(); // name -> 'open' while the fragments it spreads are walked, then 'done'
  for (const root of spreads.keys()) {
    if (state.has(root)) continue;
    state.set(root, 'open');
    const stack = [[root, [...spreads.get(root).names]]];
    while (stack.length) {
      const [name, pending] = stack[stack.length - 1];
      if (!pending.length) {
        stack.pop();
        state.set(name, 'done');
        order.push(name);
        continue;
      }
      const next = pending.pop();
      if (state.get(next) === 'open') throw new DocumentRefused(`Cannot spread fragment "${next}" within itself.`);
      if (state.has(next)) continue;
      state.set(next, 'open');
      stack.push([next, [...spreads.get(next).names]]);
    }
  }
  return order;
}

// A selection set's measure: `roots` (fields at its own level), `selections` (fields and fragment
// spreads), `depth` (fields nested) and `nesting` (selection sets nested, fragments included).
function makeSetMeasure(measured, ceiling) {
  const add = (a, b) => Math.min(ceiling, a + b);
  const LEAF = { roots: 0, selections: 0, depth: 0, nesting: 0 };
  const measure = (set) => {
    const total = { ...LEAF };
    for (const s of set.selections) {
      const field = s.kind === Kind.FIELD;
      let below = LEAF;
      if (s.kind === Kind.FRAGMENT_SPREAD) below = measured.get(s.name.value);
      else if (s.selectionSet) below = measure(s.selectionSet);
      total.roots = add(total.roots, field ? 1 : below.roots);
      total.selections = add(total.selections, add(s.kind === Kind.INLINE_FRAGMENT ? 0 : 1, below.selections));
      total.depth = Math.max(total.depth, (field ? 1 : 0) + below.depth);
      total.nesting = Math.max(total.nesting, below.nesting);
    }
    total.nesting += 1;
    return total;
  };
  return measure;
}

// Over all operations of the document: root fields, field selections and fragment spreads (at least
// as many as are written, since the validation reads fragments no operation spreads), the deepest
// field nesting and selection set nesting. Counts are at most `ceiling`.
function measureOperations(document, ceiling) {
  const fragments = fragmentsOf(document);
  const operations = document.definitions.filter((d) => d.kind === Kind.OPERATION_DEFINITION);
  const spreads = new Map([...fragments].map(([name, def]) => [name, spreadsOf(def)]));
  let written = 0;
  for (const { names, written: n } of [...spreads.values(), ...operations.map(spreadsOf)]) {
    for (const name of names) if (!fragments.has(name)) throw new DocumentRefused(`Unknown fragment "${name}".`);
    written += n;
  }
  const measured = new Map();
  const measure = makeSetMeasure(measured, ceiling);
  for (const name of fragmentOrder(spreads)) measured.set(name, measure(fragments.get(name).selectionSet));
  const total = { roots: 0, selections: 0, depth: 0, nesting: 0 };
  for (const op of operations) {
    const m = measure(op.selectionSet);
    total.roots = Math.min(ceiling, total.roots + m.roots);
    total.selections = Math.min(ceiling, total.selections + m.selections);
    total.depth = Math.max(total.depth, m.depth);
    total.nesting = Math.max(total.nesting, m.nesting);
  }
  total.selections = Math.max(total.selections, Math.min(ceiling, written));
  return total;
}

// The document's measure, or `{ refused }`: why it is refused before it is measured.
function measureDocument(document, ceiling) {
  try {
    return measureOperations(document, ceiling);
  } catch (e) {
    if (e instanceof DocumentRefused) return { refused: e.message };
    throw e;
  }
}

module.exports = { measureDocument };
