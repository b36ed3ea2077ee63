'use strict';
// GraphQL schema of the API, generated from the configuration document's model_introspection
// (models, enums, custom types and custom operations) plus the operations it does not declare.
// Every type and root field admits all three modes; the resolvers apply each model's rules.

const { FORUM_SCHEMA } = require('./forum_schema');
const { OWNERSHIP_SCHEMA } = require('./group_ownership');

const MODES = '@aws_api_key @aws_cognito_user_pools @aws_iam';
const SCALAR_FILTER = {
  ID: 'ModelIDInput', String: 'ModelStringInput', Int: 'ModelIntInput', Float: 'ModelFloatInput',
  Boolean: 'ModelBooleanInput', AWSDateTime: 'ModelStringInput', AWSJSON: 'ModelStringInput',
};

function typeName(field) {
  return typeof field.type === 'string' ? field.type : field.type.enum || field.type.nonModel || field.type.model;
}

function gqlType(field, { forceOptional = false } = {}) {
  let t = typeName(field);
  if (field.isArray) t = `[${t}${field.isArrayNullable === false ? '!' : ''}]`;
  return field.isRequired && !forceOptional ? `${t}!` : t;
}

// The model's description, reduced to what the API needs.
function describeModel(m) {
  const attrs = m.attributes || [];
  const keys = attrs.filter((a) => a.type === 'key');
  const primary = keys.find((k) => !k.properties.name);
  const auth = attrs.find((a) => a.type === 'auth');
  const fields = Object.values(m.fields);
  const rules = auth ? auth.properties.rules : [];
  const ownerFields = [...new Set(rules.filter((r) => r.allow === 'owner').map((r) => r.ownerField || 'owner'))];
  return {
    name: m.name,
    plural: m.pluralName,
    fields,
    keyFields: primary ? primary.properties.fields : ['id'],
    indexes: keys.filter((k) => k.properties.name).map((k) => ({ name: k.properties.name, queryField: k.properties.queryField, fields: k.properties.fields })),
    rules,
    ownerFields,
    builtInId: !(m.primaryKeyInfo && m.primaryKeyInfo.isCustomPrimaryKey),
  };
}

function describe(doc) {
  if (!doc || typeof doc !== 'object' || !doc.models) throw new Error('model_introspection has no models');
  return {
    models: Object.values(doc.models).map(describeModel),
    enums: Object.values(doc.enums || {}),
    nonModels: Object.values(doc.nonModels || {}),
    queries: Object.values(doc.queries || {}),
    mutations: Object.values(doc.mutations || {}),
  };
}

function args(argsObj) {
  const list = Object.values(argsObj || {});
  return list.length ? `(${list.map((a) => `${a.name}: ${gqlType(a)}`).join(', ')})` : '';
}

// Operations the back end has beyond the declared ones.
const EXTRA = {
  types: [
    'type RecordActivityResponse @aws_cognito_user_pools @aws_api_key @aws_iam {\n  day: String\n}',
    'type GenomePositionsResponse @aws_cognito_user_pools @aws_api_key @aws_iam {\n  build: String\n  positions: AWSJSON\n}',
    'type PathwayEffectsResponse @aws_cognito_user_pools @aws_api_key @aws_iam {\n  version: String\n  effects: AWSJSON\n  pairs: AWSJSON\n}',
    ...FORUM_SCHEMA.types,
  ],
  mutations: [['recordActivity', '(platform: String, appVersion: String)', 'RecordActivityResponse'], ...FORUM_SCHEMA.mutations, ...OWNERSHIP_SCHEMA.mutations],
  // The read mark's answer selects these too.
  nonModelFields: { GroupMemberResponse: ['lastReadMessageId: ID', 'lastReadAt: AWSDateTime'], ...FORUM_SCHEMA.nonModelFields },
  // Fields the back end keeps on a model's rows beyond the description; readable and filterable, never written by clients.
  modelFields: FORUM_SCHEMA.modelFields,
  queries: [
    ['groupMembersByGroupId', '(groupId: ID!, limit: Int, nextToken: String)', 'ModelGroupMemberConnection'],
    ['getGenomePositionsSecure', '(custID: String!)', 'GenomePositionsResponse'],
    ['getPathwayEffectsSecure', '(custID: String!)', 'PathwayEffectsResponse'],
    ...FORUM_SCHEMA.queries,
  ],
};

function generateSchema(doc) {
  const d = describe(doc);
  const out = [];
  const queries = [];
  const mutations = [];
  const subscriptions = [];
  for (const [t, f] of Object.entries({
    ModelStringInput: 'ne: String eq: String le: String lt: String ge: String gt: String contains: String notContains: String between: [String] beginsWith: String attributeExists: Boolean',
    ModelIDInput: 'ne: ID eq: ID le: ID lt: ID ge: ID gt: ID contains: ID notContains: ID between: [ID] beginsWith: ID attributeExists: Boolean',
    ModelIntInput: 'ne: Int eq: Int le: Int lt: Int ge: Int gt: Int between: [Int] attributeExists: Boolean',
    ModelFloatInput: 'ne: Float eq: Float le: Float lt: Float ge: Float gt: Float between: [Float] attributeExists: Boolean',
    ModelBooleanInput: 'ne: Boolean eq: Boolean attributeExists: Boolean',
    ModelStringKeyConditionInput: 'eq: String le: String lt: String ge: String gt: String between: [String] beginsWith: String',
  })) out.push(`input ${t} {\n  ${f.split(/ (?=\w+:)/).join('\n  ')}\n}`);
  out.push('enum ModelSortDirection {\n  ASC\n  DESC\n}');
  for (const e of d.enums) {
    out.push(`enum ${e.name} {\n  ${e.values.join('\n  ')}\n}`);
    out.push(`input Model${e.name}Input {\n  eq: ${e.name}\n  ne: ${e.name}\n}`);
  }
  for (const n of d.nonModels) {
    const lines = [...Object.values(n.fields).map((f) => `${f.name}: ${gqlType(f)}`), ...(EXTRA.nonModelFields[n.name] || [])];
    out.push(`type ${n.name} ${MODES} {\n  ${lines.join('\n  ')}\n}`);
  }
  const enumNames = new Set(d.enums.map((e) => e.name));
  const filterType = (f) => (enumNames.has(typeName(f)) ? `Model${typeName(f)}Input` : SCALAR_FILTER[typeName(f)] || 'ModelStringInput');
  for (const m of d.models) {
    const declared = new Set(m.fields.map((f) => f.name));
    const extra = m.ownerFields.filter((o) => !declared.has(o)).map((o) => `${o}: String`);
    const serverFields = (EXTRA.modelFields[m.name] || []).filter((line) => !declared.has(/^(\w+)/.exec(line)[1]));
    const fieldLines = m.fields.map((f) => `${f.name}: ${f.isReadOnly ? typeName(f) + '!' : gqlType(f)}`);
    out.push(`type ${m.name} ${MODES} {\n  ${[...fieldLines, ...extra, ...serverFields].join('\n  ')}\n}`);
    out.push(`type Model${m.name}Connection ${MODES} {\n  items: [${m.name}]!\n  nextToken: String\n}`);
    const writable = m.fields.filter((f) => !f.isReadOnly);
    const inputLines = (requiredKeysOnly) => writable.map((f) => {
      const isKey = m.keyFields.includes(f.name);
      if (requiredKeysOnly) return `${f.name}: ${isKey ? typeName(f) + '!' : gqlType(f, { forceOptional: true })}`;
      if (isKey && f.name === 'id' && m.builtInId) return 'id: ID';
      return `${f.name}: ${gqlType(f)}`;
    });
    out.push(`input Create${m.name}Input {\n  ${[...inputLines(false), ...extra].join('\n  ')}\n}`);
    out.push(`input Update${m.name}Input {\n  ${[...inputLines(true), ...extra].join('\n  ')}\n}`);
    out.push(`input Delete${m.name}Input {\n  ${m.keyFields.map((k) => `${k}: ${typeName(m.fields.find((f) => f.name === k) || { type: 'ID' })}!`).join('\n  ')}\n}`);
    const filterable = [
      ...m.fields.filter((f) => !f.isArray),
      ...m.ownerFields.filter((o) => !declared.has(o)).map((o) => ({ name: o, type: 'String' })),
      ...serverFields.map((line) => { const [, name, t] = /^(\w+): (\w+)/.exec(line); return { name, type: t }; }),
    ];
    out.push(`input Model${m.name}FilterInput {\n  ${[...filterable.map((f) => `${f.name}: ${filterType(f)}`), `and: [Model${m.name}FilterInput]`, `or: [Model${m.name}FilterInput]`, `not: Model${m.name}FilterInput`].join('\n  ')}\n}`);
    // Subscriptions take the service's own filter type, with the same fields.
    out.push(`input ModelSubscription${m.name}FilterInput {\n  ${[...filterable.map((f) => `${f.name}: ${filterType(f)}`), `and: [ModelSubscription${m.name}FilterInput]`, `or: [ModelSubscription${m.name}FilterInput]`].join('\n  ')}\n}`);
    const keyArgs = m.keyFields.map((k) => `${k}: ${typeName(m.fields.find((f) => f.name === k) || { type: 'ID' })}!`).join(', ');
    queries.push(`get${m.name}(${keyArgs}): ${m.name} ${MODES}`);
    const listPage = `filter: Model${m.name}FilterInput, limit: Int, nextToken: String`;
    queries.push(`list${m.plural}(${listPage}): Model${m.name}Connection ${MODES}`);
    for (const ix of m.indexes) {
      const [hash, ...sort] = ix.fields;
      const hashField = m.fields.find((f) => f.name === hash) || { type: 'String' };
      const parts = [`${hash}: ${typeName(hashField)}!`];
      if (sort.length) parts.push(`${sort[0]}: ModelStringKeyConditionInput`);
      parts.push('sortDirection: ModelSortDirection', listPage);
      queries.push(`${ix.queryField}(${parts.join(', ')}): Model${m.name}Connection ${MODES}`);
    }
    for (const op of ['create', 'update', 'delete']) {
      const cap = op[0].toUpperCase() + op.slice(1);
      mutations.push(`${op}${m.name}(input: ${cap}${m.name}Input!, condition: Model${m.name}FilterInput): ${m.name} ${MODES}`);
      const ownerArgs = m.ownerFields.map((o) => `${o}: String`);
      const subArgs = [`filter: ModelSubscription${m.name}FilterInput`, ...ownerArgs].join(', ');
      subscriptions.push(`on${cap}${m.name}(${subArgs}): ${m.name} @aws_subscribe(mutations: ["${op}${m.name}"]) ${MODES}`);
    }
  }
  for (const q of d.queries) queries.push(`${q.name}${args(q.arguments)}: ${gqlType(q)} ${MODES}`);
  for (const q of d.mutations) mutations.push(`${q.name}${args(q.arguments)}: ${gqlType(q)} ${MODES}`);
  out.push(...EXTRA.types);
  // A list of a model's rows exists only where the description has that model.
  const modelNames = new Set(d.models.map((m) => m.name));
  const answerable = (t) => !/^Model(\w+)Connection$/.test(t) || modelNames.has(t.slice(5, -10));
  const named = (list, n) => list.some((line) => line.startsWith(`${n}(`) || line.startsWith(`${n}:`));
  for (const [n, a, t] of EXTRA.queries) if (!named(queries, n) && answerable(t)) queries.push(`${n}${a}: ${t} ${MODES}`);
  // An operation whose answer is a model's row exists only where the description has that model.
  const extraTypes = new Set(EXTRA.types.map((line) => (line.match(/^\w+\s+(\w+)/) || [])[1]));
  const returnsKnown = (t) => {
    const base = t.replace(/[![\]]/g, '');
    return answerable(t) && (modelNames.has(base) || extraTypes.has(base) || /^(String|ID|Int|Float|Boolean|AWS\w+)$/.test(base) || /Connection$/.test(base));
  };
  for (const [n, a, t] of EXTRA.mutations) if (!named(mutations, n) && returnsKnown(t)) mutations.push(`${n}${a}: ${t} ${MODES}`);
  out.push(`type Query {\n  ${queries.join('\n  ')}\n}`);
  out.push(`type Mutation {\n  ${mutations.join('\n  ')}\n}`);
  out.push(`type Subscription {\n  ${subscriptions.join('\n  ')}\n}`);
  const namesOf = (list) => list.map((line) => /^(\w+)/.exec(line)[1]);
  const rootFields = { Query: namesOf(queries), Mutation: namesOf(mutations), Subscription: namesOf(subscriptions) };
  // The model each operation answers with, where it answers with a model's row or rows.
  const answers = {};
  for (const [typeName, list] of Object.entries({ Query: queries, Mutation: mutations, Subscription: subscriptions })) {
    for (const line of list) {
      const [, name, type] = /^(\w+)(?:\(.*?\))?: \[?(\w+)/.exec(line);
      const conn = /^Model(\w+)Connection$/.exec(type);
      if (modelNames.has(type)) answers[`${typeName}.${name}`] = { model: type, list: false };
      else if (conn && modelNames.has(conn[1])) answers[`${typeName}.${name}`] = { model: conn[1], list: true };
    }
  }
  return { sdl: out.join('\n\n') + '\n', description: d, rootFields, answers };
}

module.exports = { generateSchema, describe };
