'use strict';
// A model's authorisation rules applied to one caller. The caller comes from a verified request:
// { mode: 'API_KEY' | 'AMAZON_COGNITO_USER_POOLS' | 'AWS_IAM', claims }.

class AuthError extends Error {
  constructor(field, parent = 'Query') {
    super(`Not Authorized to access ${field} on type ${parent}`);
    this.type = 'Unauthorized';
  }
}

function identityValues(claims, rule) {
  if (!claims) return [];
  if (rule.identityClaim === 'sub') return [claims.sub].filter(Boolean);
  const username = claims['cognito:username'] || claims.username;
  return [username, claims.sub && username ? `${claims.sub}::${username}` : null].filter(Boolean);
}

function ruleApplies(rule, caller, op) {
  if (!(rule.operations || ['create', 'update', 'delete', 'read']).includes(op)) return false;
  switch (rule.allow) {
    case 'public':
      return (rule.provider || 'apiKey') === 'apiKey' && caller.mode === 'API_KEY';
    case 'private':
      return (rule.provider || 'userPools') === 'userPools' && caller.mode === 'AMAZON_COGNITO_USER_POOLS';
    case 'groups': {
      if (caller.mode !== 'AMAZON_COGNITO_USER_POOLS') return false;
      const have = (caller.claims && caller.claims[rule.groupClaim || 'cognito:groups']) || [];
      return (rule.groups || []).some((g) => have.includes(g));
    }
    case 'owner':
      return caller.mode === 'AMAZON_COGNITO_USER_POOLS';
    default:
      return false;
  }
}

// 'all' when a rule grants the operation on any record, 'owner' when only on the caller's own
// records (with the owner rules to test), or null.
function access(rules, caller, op) {
  const applicable = rules.filter((r) => ruleApplies(r, caller, op));
  if (!applicable.length) return null;
  if (applicable.some((r) => r.allow !== 'owner')) return { all: true };
  return { all: false, ownerRules: applicable };
}

function owns(record, ownerRules, caller) {
  return ownerRules.some((rule) => {
    const value = record[rule.ownerField || 'owner'];
    const mine = identityValues(caller.claims, rule);
    if (Array.isArray(value)) return value.some((v) => mine.includes(v));
    return value !== undefined && value !== null && mine.includes(value);
  });
}

// The owner value a created record gets for the caller.
function ownerValue(rule, caller) {
  const values = identityValues(caller.claims, rule);
  return values[0];
}

module.exports = { AuthError, access, owns, ownerValue, identityValues };
