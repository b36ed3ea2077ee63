'use strict';
// What the real-time front takes from a client: the message types the application sends, each
// read field by field, and a start's document checked against the schema, before anything reaches
// the simulator. Whatever fails is answered with an error message and goes no further.
const { parse, validate, visit, BREAK } = require('graphql');
const { getVariableValues } = require('graphql/execution/values');
const { measureDocument } = require('./document_measure');

const ACCEPTED_TYPES = ['connection_init', 'start', 'stop'];
const MAX_ID_LENGTH = 128;
// A subscription selects one record's fields; these bound the work of checking its document.
const MAX_DOCUMENT_NODES = 5000;
const MAX_SELECTIONS = 1000;
const MAX_SELECTION_DEPTH = 16;

class RealtimeRefusal extends Error {
  constructor(errorType, message, id = '') {
    super(message);
    this.errorType = errorType;
    this.id = id;
  }
}

const malformed = (message, id) => new RealtimeRefusal('BadRequestException', message, id);
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const validId = (id) => typeof id === 'string' && id.length > 0 && id.length <= MAX_ID_LENGTH;

// The error message the service sends for a refused message.
function errorMessage(id, errorType, message) {
  return JSON.stringify({ type: 'error', id: id || '', payload: { errors: [{ errorType, message }] } });
}

// A client's text frame as { type, id, ... }; throws RealtimeRefusal.
function readClientMessage(text, schema) {
  let msg;
  try {
    msg = JSON.parse(text);
  } catch {
    throw malformed('The message is not JSON');
  }
  if (!isObject(msg)) throw malformed('The message must be a JSON object');
  const id = validId(msg.id) ? msg.id : '';
  if (!ACCEPTED_TYPES.includes(msg.type)) {
    const named = typeof msg.type === 'string' && msg.type.length <= 64 ? msg.type : 'unknown';
    throw new RealtimeRefusal('UnsupportedOperation', `${named} not supported through the realtime channel`, id);
  }
  if (msg.type === 'connection_init') return { type: msg.type };
  if (!id) throw malformed(`The message needs an id of 1 to ${MAX_ID_LENGTH} characters`);
  if (msg.type === 'stop') return { type: msg.type, id };
  return { type: msg.type, id, ...readStart(msg.payload, schema, id) };
}

function readStart(payload, schema, id) {
  if (!isObject(payload)) throw malformed('start needs a payload object', id);
  if (typeof payload.data !== 'string') throw malformed('payload.data must be the request as JSON text', id);
  let data;
  try {
    data = JSON.parse(payload.data);
  } catch {
    throw malformed('payload.data is not JSON', id);
  }
  if (!isObject(data)) throw malformed('payload.data must be a JSON object', id);
  const { query, variables = null, operationName = null } = data;
  if (typeof query !== 'string' || !query) throw malformed('The request needs a query', id);
  if (variables !== null && !isObject(variables)) throw malformed('variables must be a JSON object', id);
  if (operationName !== null && typeof operationName !== 'string') throw malformed('operationName must be a string', id);
  const document = readDocument(query, id);
  const operations = document.definitions.filter((d) => d.kind === 'OperationDefinition');
  if (operations.length !== 1) throw malformed('The document must hold exactly one operation', id);
  const [operation] = operations;
  if (operationName !== null && (!operation.name || operation.name.value !== operationName)) {
    throw malformed(`Unknown operation named "${operationName.slice(0, 64)}"`, id);
  }
  if (operation.operation !== 'subscription') {
    throw new RealtimeRefusal('UnsupportedOperation', `${operation.operation} operations are not supported through the realtime channel`, id);
  }
  checkSelections(document, id);
  const errors = validate(schema, document);
  if (errors.length) throw malformed(errors.slice(0, 5).map((e) => e.message).join('; '), id);
  const coerced = getVariableValues(schema, operation.variableDefinitions || [], variables || {}, { maxErrors: 5 });
  if (coerced.errors) throw malformed(coerced.errors.map((e) => e.message).join('; '), id);
  const { extensions } = payload;
  if (extensions !== undefined && !isObject(extensions)) throw malformed('payload.extensions must be an object', id);
  const authorization = extensions && extensions.authorization;
  if (authorization === undefined) throw new RealtimeRefusal('UnauthorizedException', 'Missing authorization', id);
  if (!isObject(authorization)) throw malformed('payload.extensions.authorization must be an object', id);
  return { query, variables, operationName, authorization };
}

function readDocument(query, id) {
  let document;
  try {
    document = parse(query, { noLocation: true });
  } catch (e) {
    throw malformed(e.message, id);
  }
  let nodes = 0;
  visit(document, {
    enter() {
      nodes += 1;
      return nodes > MAX_DOCUMENT_NODES ? BREAK : undefined;
    },
  });
  if (nodes > MAX_DOCUMENT_NODES) throw malformed(`The document is larger than ${MAX_DOCUMENT_NODES} nodes`, id);
  return document;
}

// Fields and fragment spreads the operation selects with its fragments spread out, and how deep
// its selections nest: validation compares fields pairwise, so this is what bounds its work.
function checkSelections(document, id) {
  const measured = measureDocument(document, MAX_SELECTIONS + 1);
  if (measured.refused) throw malformed(measured.refused, id);
  if (measured.selections > MAX_SELECTIONS) {
    throw malformed(`The operation has more than ${MAX_SELECTIONS} field selections and fragment spreads`, id);
  }
  if (measured.nesting > MAX_SELECTION_DEPTH) throw malformed(`Selections nest deeper than ${MAX_SELECTION_DEPTH}`, id);
}

module.exports = { readClientMessage, errorMessage, RealtimeRefusal, ACCEPTED_TYPES };
