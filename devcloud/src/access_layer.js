'use strict';
// The one place every GraphQL read and answer passes: for each model it knows who may read a row
// and which fields that reader sees — the model description's auth rules, then the back end's
// rules of access_rules.js. Resolvers get their rows from here already cut to the caller: the row
// rule runs before key conditions, filters and paging, fields are shaped before a filter is
// matched, mutation answers and subscription events are shaped the same way, and a row the
// caller may not read answers as one that does not exist.
const { AuthError, access, owns } = require('./auth_rules');
const { ApiError } = require('./api_errors');

function compare(a, b) {
  if (a === b) return 0;
  if (a === undefined || a === null) return -1;
  if (b === undefined || b === null) return 1;
  return a < b ? -1 : 1;
}

function matchCondition(value, cond) {
  if (!cond || typeof cond !== 'object') return true;
  return Object.entries(cond).every(([op, arg]) => {
    const present = value !== undefined && value !== null;
    switch (op) {
      case 'eq': return value === arg;
      case 'ne': return value !== arg;
      case 'lt': return present && compare(value, arg) < 0;
      case 'le': return present && compare(value, arg) <= 0;
      case 'gt': return present && compare(value, arg) > 0;
      case 'ge': return present && compare(value, arg) >= 0;
      case 'between': return present && Array.isArray(arg) && compare(value, arg[0]) >= 0 && compare(value, arg[1]) <= 0;
      case 'beginsWith': return typeof value === 'string' && value.startsWith(arg);
      case 'contains': return (typeof value === 'string' || Array.isArray(value)) && value.includes(arg);
      case 'notContains': return !((typeof value === 'string' || Array.isArray(value)) && value.includes(arg));
      case 'attributeExists': return present === arg;
      default: return true;
    }
  });
}

function matchFilter(record, filter) {
  if (!filter) return true;
  return Object.entries(filter).every(([k, cond]) => {
    if (cond === null || cond === undefined) return true;
    if (k === 'and') return cond.every((f) => matchFilter(record, f));
    if (k === 'or') return cond.some((f) => matchFilter(record, f));
    if (k === 'not') return !matchFilter(record, cond);
    return matchCondition(record[k], cond);
  });
}

const MAX_PAGE = 1000;

// One page of a list already cut to the caller. A token is the offset of the page's first row,
// and only an offset inside the list is taken.
function page(items, limit, nextToken) {
  let start = 0;
  if (nextToken !== undefined && nextToken !== null) {
    const text = typeof nextToken === 'string' ? Buffer.from(nextToken, 'base64url').toString() : '';
    start = /^(0|[1-9][0-9]{0,8})$/.test(text) ? Number(text) : -1;
    if (start < 0 || start >= items.length) throw new ApiError('Invalid nextToken', 'InvalidNextToken');
  }
  const size = Number.isInteger(limit) && limit > 0 ? Math.min(limit, MAX_PAGE) : 100;
  const slice = items.slice(start, start + size);
  const next = start + size < items.length ? Buffer.from(String(start + size)).toString('base64url') : null;
  return { items: slice, nextToken: next };
}

// `rules`: the back end's rules by model (access_rules.js); `answers`: the model an operation
// answers with, by "Type.field", and whether as a list; `inputs`: for operations whose input names
// rows, the path of each such value and the model and key field it names.
function makeAccessLayer({ description, store, rules, answers = {}, inputs = {} }) {
  const models = new Map(description.models.map((m) => [m.name, m]));
  const ops = new Map();
  for (const m of description.models) {
    ops.set(`Query.get${m.name}`, { kind: 'get', m });
    ops.set(`Query.list${m.plural}`, { kind: 'list', m });
    for (const ix of m.indexes) ops.set(`Query.${ix.queryField}`, { kind: 'index', m, ix });
    for (const op of ['create', 'update', 'delete']) {
      ops.set(`Mutation.${op}${m.name}`, { kind: op, m });
      ops.set(`Subscription.on${op[0].toUpperCase()}${op.slice(1)}${m.name}`, { kind: 'subscribe', m, op });
    }
  }

  // Whether the description's rules let the caller do `op` on the model at all ('all', or only
  // the caller's own rows), else refused.
  function need(m, caller, op, field, parent = 'Query') {
    const a = access(m.rules, caller, op);
    if (!a) throw new AuthError(field, parent);
    return a;
  }

  // The row as this caller may see it, or null. `known`: values the caller named exactly (an
  // index's hash key); `event`: the kind of write whose event this is.
  function view(m, caller, row, { known = {}, event = null } = {}) {
    if (!row || typeof row !== 'object') return null;
    const own = rules[m.name] || {};
    try {
      const a = access(m.rules, caller, 'read');
      let allowed = !!a && (a.all || owns(row, a.ownerRules, caller));
      if (own.row) allowed = own.row(caller, row, allowed, known);
      if (allowed && event && own.events) allowed = own.events(caller, row, event);
      if (!allowed) return null;
      return own.fields ? own.fields(caller, row, known) : { ...row };
    } catch {
      return null;
    }
  }

  // Every row of the model the caller may read, as it may read them.
  function rows(modelName, caller, known = {}) {
    const m = models.get(modelName);
    if (!m) return [];
    return store.all(m.name).map((r) => view(m, caller, r, { known })).filter(Boolean);
  }

  // The caller's view of one row by its key, or null (also when it does not exist).
  function read(modelName, caller, key) {
    const m = models.get(modelName);
    if (!m || m.keyFields.some((k) => key[k] === undefined || key[k] === null)) return null;
    return view(m, caller, store.get(m.name, m.keyFields, key));
  }

  // A row the caller may not read answers as missing, unless the back end's rule says the caller
  // is to be told it exists (its own account, not linked to it yet).
  function get(m, caller, args, field) {
    need(m, caller, 'read', field);
    const seen = read(m.name, caller, args);
    const own = rules[m.name] || {};
    if (!seen && own.refuse && m.keyFields.every((k) => args[k] !== undefined && args[k] !== null)) {
      const row = store.get(m.name, m.keyFields, args);
      if (row && own.refuse(caller, row)) throw new AuthError(field);
    }
    return seen;
  }

  function list(m, caller, args, field, ix) {
    need(m, caller, 'read', field);
    let known = {};
    let items;
    if (ix) {
      const [hash, sort] = ix.fields;
      known = { [hash]: args[hash] };
      items = rows(m.name, caller, known).filter((r) => r[hash] === args[hash]);
      if (sort && args[sort]) items = items.filter((r) => matchCondition(r[sort], args[sort]));
      if (sort) items.sort((x, y) => compare(x[sort], y[sort]) * (args.sortDirection === 'DESC' ? -1 : 1));
    } else {
      items = rows(m.name, caller);
    }
    return page(items.filter((r) => matchFilter(r, args.filter)), args.limit, args.nextToken);
  }

  // The row a generic update or delete names, as the caller sees it: one it may not read is
  // answered as one that does not exist; the condition is matched on what it sees.
  function writeTarget(m, caller, existing, condition) {
    const seen = existing && view(m, caller, existing);
    if (!seen) throw new ApiError('The conditional request failed', 'DynamoDB:ConditionalCheckFailedException');
    if (condition && !matchFilter(seen, condition)) throw new ApiError('The conditional request failed', 'DynamoDB:ConditionalCheckFailedException');
    return seen;
  }

  // Rows named in an operation's input must be rows the caller may read; one it may not read is
  // refused as a missing one would be.
  function checkInput(key, caller, args) {
    for (const ref of inputs[key] || []) {
      const value = ref.path.reduce((o, k) => (o && typeof o === 'object' ? o[k] : undefined), args);
      if (value === undefined || value === null) continue;
      const m = models.get(ref.model);
      const row = m && store.get(m.name, [ref.key], { [ref.key]: String(value) });
      if (row && !view(m, caller, row)) throw new ApiError(ref.missing, 'NotFound');
    }
  }

  // What the caller gets of an operation's answer where that answer is a model's row or rows.
  function answer(key, caller, value) {
    const a = answers[key];
    const m = a && models.get(a.model);
    if (!m || value === null || value === undefined) return value;
    if (a.list) return { ...value, items: (value.items || []).map((r) => view(m, caller, r)).filter(Boolean) };
    return view(m, caller, value);
  }

  // Whether one event of a subscription reaches a subscriber: the description's read rule for
  // the model, the row rules, then its arguments and filter matched on the row as it may see it.
  function eventVisible(fieldName, caller, args, record) {
    const op = ops.get(`Subscription.${fieldName}`);
    if (!op || !access(op.m.rules, caller, 'read')) return false;
    const seen = view(op.m, caller, record, { event: op.op });
    if (!seen) return false;
    const { filter, ...named } = args || {};
    if (Object.entries(named).some(([k, v]) => v !== undefined && v !== null && seen[k] !== v)) return false;
    return matchFilter(seen, filter);
  }

  function eventShape(fieldName, caller, record) {
    const op = ops.get(`Subscription.${fieldName}`);
    return op ? view(op.m, caller, record, { event: op.op }) : null;
  }

  return { ops, need, view, rows, read, get, list, writeTarget, checkInput, answer, eventVisible, eventShape, page };
}

module.exports = { makeAccessLayer, matchFilter, matchCondition, compare, page };
