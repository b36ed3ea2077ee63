'use strict';
// A private group's messages and memberships reach its members (and the administrators) only:
// the models' "private: read" rule would hand them to any signed-in user, so every read of
// Message and GroupMember and every event of them is checked against the record's group.
const { AuthError } = require('./auth_rules');

const ADMINS = 'admins';

function makePrivateGroups({ description, groupOf, isMember }) {
  const emailOf = (claims) => (claims && claims.email ? String(claims.email).toLowerCase() : null);
  const isAdmin = (claims) => !!claims && (claims['cognito:groups'] || []).includes(ADMINS);

  // Whether the record (a message or a membership) may reach the holder of these claims.
  function reaches(claims, record) {
    if (!record || typeof record !== 'object') return true;
    const group = groupOf(record.groupId);
    if (!group || group.type !== 'private') return true;
    if (isAdmin(claims)) return true;
    const email = emailOf(claims);
    return !!email && isMember(group.id, email);
  }

  const results = {};
  const eventVisible = {};
  for (const name of ['Message', 'GroupMember']) {
    const model = description.models.find((m) => m.name === name);
    if (!model) continue;
    const reads = [`get${name}`, `list${model.plural}`, ...model.indexes.map((ix) => ix.queryField)];
    for (const f of reads) {
      results[`Query.${f}`] = (caller, args, value) => {
        if (value && Array.isArray(value.items)) return { ...value, items: value.items.filter((r) => reaches(caller.claims, r)) };
        if (!reaches(caller.claims, value)) throw new AuthError(f);
        return value;
      };
    }
    for (const op of ['Create', 'Update', 'Delete']) {
      eventVisible[`on${op}${name}`] = (identity, record) => reaches(identity && identity.claims, record);
    }
  }
  return { results, eventVisible };
}

module.exports = { makePrivateGroups };
