'use strict';
// What the GraphQL front takes as a request, checked before anything runs: a JSON object with a
// `query` string, `variables` an object (or absent or null) and `operationName` a string (or absent or
// null), and a document within the caps. Each root field is one resolver call and every field
// selection is work for the validation (same-named selections are compared pairwise), so a
// request is held to MAX_ROOT_FIELDS root fields and MAX_SELECTIONS field selections and fragment
// spreads in all (a fragment counted each time it is spread) and to a depth of MAX_DEPTH (AppSync's
// highest depth limit).
const { parse } = require('graphql');
const { measureDocument } = require('./document_measure');

const MAX_ROOT_FIELDS = 100;
const MAX_SELECTIONS = 1000;
const MAX_DEPTH = 75;

const malformed = (message) => ({ errorType: 'MalformedHttpRequestException', message });
const badRequest = (message) => ({ errorType: 'BadRequestException', message });
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const absentOr = (v, ok) => v === undefined || v === null || ok(v);

// The request a body holds, `{ body }`, or `{ problem }`: the error to answer it with (HTTP 400).
function readRequest(raw) {
  let body;
  try {
    body = JSON.parse(raw.toString('utf8'));
  } catch {
    return { problem: malformed('Unable to parse JSON document') };
  }
  let problem = null;
  if (!isObject(body)) problem = malformed('The request body must be a JSON object');
  else if (typeof body.query !== 'string' || !body.query.trim()) problem = badRequest('The request must have a query string');
  else if (!absentOr(body.variables, isObject)) problem = badRequest('Variables must be a JSON object');
  else if (!absentOr(body.operationName, (v) => typeof v === 'string')) problem = badRequest('operationName must be a string');
  else problem = documentProblem(body.query);
  return problem ? { problem } : { body };
}

// The error for a query document that does not parse, spreads a fragment it lacks or in a cycle, or
// is over a cap; or null.
function documentProblem(query) {
  let document;
  try {
    document = parse(query, { noLocation: true });
  } catch (e) {
    // A syntax error, or a document nested too deep to be read at all.
    return badRequest(e instanceof RangeError ? 'The query is nested too deeply to be read' : e.message);
  }
  const { refused, roots, selections, depth } = measureDocument(document, MAX_SELECTIONS + 1);
  if (refused) return badRequest(refused);
  const count = (n) => (n > MAX_SELECTIONS ? `more than ${MAX_SELECTIONS}` : `${n}`);
  if (roots > MAX_ROOT_FIELDS) {
    return badRequest(`The request selects ${count(roots)} root fields; a request may select at most ${MAX_ROOT_FIELDS} root fields`);
  }
  if (selections > MAX_SELECTIONS) {
    const what = 'field selections and fragment spreads';
    return badRequest(`The request has ${count(selections)} ${what}; a request may have at most ${MAX_SELECTIONS} ${what}`);
  }
  if (depth > MAX_DEPTH) return badRequest(`The query has a depth of ${depth}; a query may have a depth of at most ${MAX_DEPTH}`);
  return null;
}

module.exports = { readRequest, documentProblem, MAX_ROOT_FIELDS, MAX_SELECTIONS, MAX_DEPTH };
