'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { buildSchema } = require('graphql');
const sigv4 = require('../src/sigv4');
const { generateSchema } = require('../src/schema');
const { access, owns } = require('../src/auth_rules');
const { operationNames, encodeJsonTextAgain } = require('../src/api');

const VECTORS = path.join(__dirname, '..', '..', 'tests', 'data', 'vectors', 'sigv4');

function parseRequest(text) {
  const [head, ...rest] = text.split('\n\n');
  const lines = head.split('\n');
  const first = lines[0];
  const method = first.slice(0, first.indexOf(' '));
  const url = first.slice(first.indexOf(' ') + 1, first.lastIndexOf(' HTTP/'));
  const headers = {};
  let last;
  for (const line of lines.slice(1)) {
    if (/^\s/.test(line) && last) {
      headers[last] += `,${line.trim()}`;
      continue;
    }
    const i = line.indexOf(':');
    last = line.slice(0, i).toLowerCase();
    headers[last] = headers[last] !== undefined ? `${headers[last]},${line.slice(i + 1).trim()}` : line.slice(i + 1);
  }
  return { method, url, headers, body: rest.join('\n\n') };
}

test('SigV4 verification agrees with the published test suite, and refuses a changed request', () => {
  const cases = fs.readdirSync(VECTORS).filter((f) => f.endsWith('.sreq')).map((f) => f.slice(0, -5));
  assert.ok(cases.length >= 8);
  const secretFor = (id) => (id === 'AKIDEXAMPLE' ? 'wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY' : null);
  const now = new Date('2015-08-30T12:36:00Z');
  for (const name of cases) {
    const req = parseRequest(fs.readFileSync(path.join(VECTORS, `${name}.sreq`), 'utf8'));
    const out = sigv4.verify({ ...req, secretFor, service: 'service', now });
    assert.equal(out.canonical, fs.readFileSync(path.join(VECTORS, `${name}.creq`), 'utf8'), name);
    assert.throws(() => sigv4.verify({ ...req, method: req.method === 'GET' ? 'PUT' : 'GET', secretFor, service: 'service', now }), { code: 'SignatureDoesNotMatch' }, name);
    assert.throws(() => sigv4.verify({ ...req, secretFor, service: 'service', now: new Date('2015-08-30T13:36:00Z') }), { code: 'RequestTimeTooSkewed' }, name);
  }
});

test('presigned addresses verify until they expire', () => {
  const keys = { accessKeyId: 'AK', secretAccessKey: 'SK' };
  const now = new Date('2026-01-01T00:00:00Z');
  const url = new URL(sigv4.presignS3({ endpoint: 'http://127.0.0.1:1', bucket: 'b', key: 'reports/a b+c.json', region: 'us-east-1', expiresIn: 60, now, ...keys }));
  const req = { method: 'GET', url: url.pathname + url.search, headers: { host: url.host }, secretFor: () => 'SK', service: 's3', s3: true };
  assert.equal(sigv4.verify({ ...req, now: new Date(now.getTime() + 59000) }).accessKeyId, 'AK');
  assert.throws(() => sigv4.verify({ ...req, now: new Date(now.getTime() + 61000) }), { code: 'AccessDenied' });
  assert.throws(() => sigv4.verify({ ...req, url: req.url.replace('a%20b', 'a%20c'), now }), { code: 'SignatureDoesNotMatch' });
  assert.throws(() => sigv4.verify({ ...req, secretFor: () => null, now }), { code: 'InvalidAccessKeyId' });
});

test('schema from the model description: model, index, custom and extra operations', () => {
  const doc = JSON.parse(fs.readFileSync(path.join(__dirname, 'fixtures', 'model_introspection.json'), 'utf8'));
  const { sdl, description } = generateSchema(doc);
  const directives = 'directive @aws_api_key on OBJECT | FIELD_DEFINITION\ndirective @aws_cognito_user_pools on OBJECT | FIELD_DEFINITION\ndirective @aws_iam on OBJECT | FIELD_DEFINITION\ndirective @aws_subscribe(mutations: [String]) on FIELD_DEFINITION\nscalar AWSDateTime\nscalar AWSJSON';
  const schema = buildSchema(`${sdl}\n${directives}`);
  const q = schema.getQueryType().getFields();
  const m = schema.getMutationType().getFields();
  assert.equal(String(q.getAccount.args[0].type), 'ID!');
  assert.equal(String(q.listReportRequestByCustIDAndRequest_createdAt.type), 'ModelReportRequestConnection');
  assert.equal(String(q.getReportFileUrlsSecure.args.find((a) => a.name === 'keys').type), '[String!]');
  assert.equal(String(m.createReportRequestSecure.type), 'CreateReportRequestResponse');
  assert.equal(String(m.recordActivity.type), 'RecordActivityResponse');
  assert.equal(String(schema.getType('ReportRequest').getFields().processedChromosomes.type), '[String]');
  assert.equal(String(schema.getType('Account').getFields().owner.type), 'String');
  assert.deepEqual(schema.getType('ReportRequestStatus').getValues().map((v) => v.name), ['pending', 'restoring', 'processing', 'pending_summary', 'completed', 'failed']);
  assert.equal(String(schema.getType('CreateAppConfigInput').getFields().id.type), 'ID');
  assert.ok(schema.getSubscriptionType().getFields().onCreateForumVote.args.some((a) => a.name === 'owner'));
  assert.deepEqual(description.models.find((x) => x.name === 'ReportRequest').keyFields, ['report_custID']);
  assert.throws(() => generateSchema({}), /no models/);
});

test('authorisation rules per caller', () => {
  const user = (claims) => ({ mode: 'AMAZON_COGNITO_USER_POOLS', claims });
  const alice = user({ sub: 's-a', 'cognito:username': 'u-a', email: 'a@x' });
  const admin = user({ sub: 's-b', 'cognito:username': 'u-b', 'cognito:groups': ['admins'] });
  const apiKey = { mode: 'API_KEY', claims: null };
  const iam = { mode: 'AWS_IAM', claims: null };
  const ownerUser = { allow: 'owner', ownerField: 'owner', identityClaim: 'cognito:username', operations: ['create', 'update', 'delete', 'read'] };
  const ownerSub = { allow: 'owner', ownerField: 'owner', identityClaim: 'sub', operations: ['update', 'delete'] };
  const priv = { allow: 'private', operations: ['read'] };
  const admins = { allow: 'groups', groupClaim: 'cognito:groups', groups: ['admins'], operations: ['create', 'read'] };
  const pub = { allow: 'public', provider: 'apiKey', operations: ['read'] };
  const cases = [
    [[ownerUser], alice, 'read', 'owner'], [[ownerUser], apiKey, 'read', null], [[ownerUser], iam, 'read', null],
    [[priv, ownerSub], alice, 'read', 'all'], [[priv, ownerSub], alice, 'update', 'owner'], [[priv], apiKey, 'read', null],
    [[admins], alice, 'read', null], [[admins], admin, 'read', 'all'], [[admins], admin, 'delete', null],
    [[pub], apiKey, 'read', 'all'], [[pub], alice, 'read', null], [[pub], apiKey, 'update', null],
  ];
  for (const [rules, caller, op, want] of cases) {
    const got = access(rules, caller, op);
    assert.equal(got ? (got.all ? 'all' : 'owner') : null, want, JSON.stringify([rules.map((r) => r.allow), caller.mode, op]));
  }
  assert.equal(owns({ owner: 'u-a' }, [ownerUser], alice), true);
  assert.equal(owns({ owner: 's-a::u-a' }, [ownerUser], alice), true);
  assert.equal(owns({ owner: 'u-b' }, [ownerUser], alice), false);
  assert.equal(owns({ owner: null }, [ownerUser], alice), false);
  assert.equal(owns({ owner: 's-a' }, [ownerSub], alice), true);
});

test('operation names of a document and JSON text encoded again', () => {
  assert.deepEqual(operationNames({ query: 'query GetX($id: ID!) { getAppConfig(id: $id) { id message } }' }), ['getAppConfig']);
  assert.deepEqual(operationNames({ query: '{ a: getAccount(email: "x") { email } listAccounts { items { email } } }' }), ['getAccount', 'listAccounts']);
  assert.deepEqual(encodeJsonTextAgain({ f: '[1]', s: 'plain', n: 3 }), { f: '"[1]"', s: 'plain', n: 3 });
});

test('the application\'s model description, once present, yields a get, list and writes for each of its models', (t) => {
  const file = path.join(__dirname, '..', '..', 'app', 'models', 'model_introspection.json');
  if (!fs.existsSync(file)) return t.skip('no model description in this checkout');
  const raw = JSON.parse(fs.readFileSync(file, 'utf8'));
  const doc = raw.model_introspection || raw;
  const { sdl, description } = generateSchema(doc);
  const directives = 'directive @aws_api_key on OBJECT | FIELD_DEFINITION\ndirective @aws_cognito_user_pools on OBJECT | FIELD_DEFINITION\ndirective @aws_iam on OBJECT | FIELD_DEFINITION\ndirective @aws_subscribe(mutations: [String]) on FIELD_DEFINITION\nscalar AWSDateTime\nscalar AWSJSON';
  const schema = buildSchema(`${sdl}\n${directives}`);
  const q = schema.getQueryType().getFields();
  const m = schema.getMutationType().getFields();
  for (const model of description.models) {
    assert.ok(q[`get${model.name}`] && q[`list${model.plural}`], model.name);
    for (const op of ['create', 'update', 'delete']) assert.ok(m[`${op}${model.name}`], `${op}${model.name}`);
    for (const ix of model.indexes) assert.ok(q[ix.queryField], ix.queryField);
  }
  for (const op of Object.keys(doc.queries)) assert.ok(q[op], op);
  for (const op of Object.keys(doc.mutations)) assert.ok(m[op], op);
  assert.deepEqual(q.getGroupMember.args.map((a) => a.name), ['groupId', 'userId']);
});
