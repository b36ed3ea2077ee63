'use strict';
// The watch-link REST service (base "/v1"): the caller's genome accounts as a watch sees them,
// pairing codes a user types on the watch, link codes a watch shows for the user to approve, and
// the removal of a paired watch. Every request needs the caller's user-pool ID token as a bearer
// token, and every custID must be one of the caller's genomes. Kept in <data>/watch-link/.
const fs = require('node:fs');
const path = require('node:path');
const crypto = require('node:crypto');
const { readBody, sendJson, refuse, createServer, decodePathPart, BodyTooLarge } = require('./http_util');
const { identityValues } = require('./auth_rules');
const { GENOME_OWNERS } = require('./api_resolvers');
const { log } = require('./log');
const { makeGuessLimit } = require('./guess_limit');

const BODY_LIMIT = 16 * 1024;
const PAIRING_SECONDS = 600;
// Wrong link codes: a login may enter this many different ones in the window, then waits.
const WRONG_CODES_ALLOWED = 5;
const WRONG_CODE_WINDOW_MS = 15 * 60 * 1000;
const WATCH_ID_MAX = 128;
// No 0/O or 1/I: the code is typed on a watch a character at a time.
const PAIRING_ALPHABET = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
const PAIRING_LENGTH = 8;
// Pending pairing codes one login may hold; a new one past that voids its oldest.
const PAIRINGS_PER_LOGIN = 5;
// The reports a watch can show, by the genome's access flag.
const WATCH_REPORTS = [['has_hormone_access', 'Hormone'], ['has_histamine_access', 'Histamine'], ['has_pinnacor_access', 'Pinnacor'], ['has_skincare_access', 'Skincare']];

class HttpFailure extends Error {
  constructor(status, error) {
    super(error);
    this.status = status;
  }
}

function randomCode(alphabet, length) {
  let out = '';
  for (let i = 0; i < length; i += 1) out += alphabet[crypto.randomInt(alphabet.length)];
  return out;
}

function makeWatchLink(cfg, parts) {
  const file = path.join(cfg.dataDir, 'watch-link', 'state.json');
  const linkCodeSeconds = cfg.linkCodeSeconds || 300;
  const guesses = makeGuessLimit({ allowed: WRONG_CODES_ALLOWED, windowMs: WRONG_CODE_WINDOW_MS });
  // Link codes are kept per watch (one each), and an approval for the watch that asked.
  const empty = () => ({ reports: {}, devices: {}, pairings: {}, watchCodes: {}, linked: {}, wrongCodes: {} });
  const load = () => ({ ...empty(), ...(fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, 'utf8')) : {}) });
  const save = (state) => {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(`${file}.tmp`, JSON.stringify(state, null, 1));
    fs.renameSync(`${file}.tmp`, file);
  };
  const nowMs = () => Date.now();
  const sweep = (state) => {
    for (const table of [state.pairings, state.watchCodes, state.linked]) {
      for (const [key, entry] of Object.entries(table)) if (!(entry.expiresAt > nowMs())) delete table[key];
    }
    guesses.sweep(state.wrongCodes);
  };

  async function caller(req) {
    const auth = req.headers.authorization;
    if (!auth || !/^Bearer\s+/i.test(auth)) throw new HttpFailure(401, 'Missing token');
    let claims;
    try {
      claims = await parts.tokens.verify(String(auth), { use: 'id' });
    } catch (e) {
      throw new HttpFailure(401, `Invalid token: ${e.message}`);
    }
    const me = identityValues(claims, { identityClaim: 'cognito:username' });
    const genomes = parts.store.all(GENOME_OWNERS).filter((r) => me.includes(r.owner)).map((r) => r.custID);
    return { sub: claims.sub, email: String(claims.email || '').toLowerCase(), genomes };
  }

  function requireGenome(who, custID) {
    if (typeof custID !== 'string' || !who.genomes.includes(custID.toLowerCase())) {
      throw new HttpFailure(403, 'This DNA account is not yours');
    }
    return custID.toLowerCase();
  }

  function genomeEntry(who, custID) {
    const account = parts.store.get('Account', ['email'], { email: who.email });
    let list = [];
    try {
      list = JSON.parse((account && account.account_data) || '[]');
    } catch { /* no list */ }
    return (Array.isArray(list) ? list : []).find((g) => g && String(g.custID).toLowerCase() === custID) || {};
  }

  function reportsOf(state, custID) {
    if (state.reports[custID]) return state.reports[custID];
    const details = parts.store.get('AccountDetails', ['custID'], { custID }) || {};
    return WATCH_REPORTS.filter(([flag]) => details[flag] === true).map(([, name]) => name);
  }

  function accountOf(who, state, custID) {
    const g = genomeEntry(who, custID);
    const type = g.account_type || 'DNA';
    return {
      custID,
      label: `${type} ${custID.slice(0, 4).toUpperCase()}`,
      gender: g.gender || null,
      account_type: g.account_type || null,
      created: g.creationTime || null,
      reports: reportsOf(state, custID),
      devices: state.devices[custID] || [],
    };
  }

  function linkDevice(state, custID, label) {
    const device = { device_id: `watch-${crypto.randomUUID()}`, label: label || null, created_at: new Date().toISOString(), last_used_at: null };
    (state.devices[custID] = state.devices[custID] || []).push(device);
    return device;
  }

  // The key a watch's entries are kept under (prefixed: the id comes from outside).
  function watchIdOf(value) {
    if (typeof value !== 'string' || !value || value.length > WATCH_ID_MAX) {
      throw Object.assign(new Error(`watch must be the watch's id (1 to ${WATCH_ID_MAX} characters)`), { status: 400 });
    }
    return `watch:${value}`;
  }

  const routes = [
    ['GET', /^\/v1\/me\/watch-accounts$/, async ({ who, state }) => ({ accounts: who.genomes.slice().sort().map((id) => accountOf(who, state, id)) })],
    ['POST', /^\/v1\/devices\/pair\/start$/, async ({ who, state, body }) => {
      const custID = requireGenome(who, body.custID);
      const account = accountOf(who, state, custID);
      if (!account.reports.length) throw new HttpFailure(409, 'This account has no reports the watch can use yet');
      let code;
      // 32^8 codes: unique among the pending ones without telling anyone anything.
      do code = randomCode(PAIRING_ALPHABET, PAIRING_LENGTH); while (state.pairings[code]);
      const mine = Object.keys(state.pairings).filter((c) => state.pairings[c].sub === who.sub)
        .sort((a, b) => state.pairings[a].expiresAt - state.pairings[b].expiresAt);
      for (const old of mine.slice(0, Math.max(0, mine.length - PAIRINGS_PER_LOGIN + 1))) delete state.pairings[old];
      state.pairings[code] = { custID, sub: who.sub, label: account.label, expiresAt: nowMs() + PAIRING_SECONDS * 1000 };
      return { code, expires_in: PAIRING_SECONDS, account: account.label };
    }],
    ['POST', /^\/v1\/devices\/link\/approve$/, async ({ who, state, body }) => {
      const custID = requireGenome(who, body.custID);
      const code = typeof body.code === 'string' ? body.code : '';
      if (!/^\d{4}$/.test(code)) throw new HttpFailure(400, 'A link code is four digits');
      if (guesses.locked(state.wrongCodes, who.sub)) throw new HttpFailure(429, 'Too many wrong codes. Try again later.');
      // Codes are drawn without looking at the pending ones, so two watches may show the same one.
      const showing = Object.keys(state.watchCodes).filter((watch) => state.watchCodes[watch].code === code);
      if (!showing.length) {
        guesses.wrong(state.wrongCodes, who.sub, code);
        throw new HttpFailure(404, 'No watch is showing that code. Check the code on your watch and try again.');
      }
      const [watch] = showing;
      const { label } = state.watchCodes[watch];
      // Neither of two watches showing one code is linked: the code is void on both.
      for (const w of showing) delete state.watchCodes[w];
      if (showing.length > 1) {
        throw new HttpFailure(409, 'More than one watch showed that code. Get a new code on your watch and try again.');
      }
      const account = accountOf(who, state, custID);
      const device = linkDevice(state, custID, label);
      // The link is the watch's that asked for the code; only that watch reads it.
      state.linked[watch] = { custID, device_id: device.device_id, account: account.label, expiresAt: nowMs() + linkCodeSeconds * 1000 };
      return { account: account.label };
    }],
    ['DELETE', /^\/v1\/me\/devices\/([^/]+)$/, async ({ who, state, q, id }) => {
      const custID = requireGenome(who, q.get('custID'));
      const list = state.devices[custID] || [];
      if (!list.some((d) => d.device_id === id)) throw new HttpFailure(404, 'No such watch on this account');
      state.devices[custID] = list.filter((d) => d.device_id !== id);
      return { removed: id };
    }],
  ];

  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://x');
    let who;
    try {
      who = await caller(req);
    } catch (e) {
      return refuse(res, e.status || 401, { error: e.message });
    }
    try {
      const route = routes.find(([m, re]) => m === req.method && re.test(url.pathname));
      if (!route) return sendJson(res, 404, { error: 'Not Found' });
      const operation = url.pathname.split('/').slice(2).join('/');
      const rule = parts.faults.take('watchlink', operation, url.pathname);
      if (rule && rule.delayMs) await new Promise((r) => setTimeout(r, rule.delayMs));
      if (rule && rule.stall) {
        parts.faults.stalled.add(res);
        res.on('close', () => parts.faults.stalled.delete(res));
        return undefined;
      }
      if (rule && rule.status !== undefined) {
        const payload = rule.body !== undefined ? rule.body : JSON.stringify({ error: `Injected status ${rule.status}` });
        res.writeHead(rule.status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(payload) });
        return res.end(payload);
      }
      const body = req.method === 'POST' ? JSON.parse((await readBody(req, BODY_LIMIT)).toString('utf8') || '{}') : {};
      if (body === null || typeof body !== 'object' || Array.isArray(body)) throw new HttpFailure(400, 'Body must be an object');
      const id = decodePathPart(route[1].exec(url.pathname)[1] || '');
      if (id === null) throw new HttpFailure(400, 'Malformed percent-escape in the path');
      const state = load();
      sweep(state);
      let answer;
      try {
        answer = await route[2]({ who, state, q: url.searchParams, body, id });
      } finally {
        // Refusals count too (wrong link codes).
        save(state);
      }
      return sendJson(res, 200, answer);
    } catch (e) {
      if (e instanceof BodyTooLarge) throw e;
      if (e instanceof SyntaxError) return sendJson(res, 400, { error: 'Invalid JSON' });
      if (e instanceof HttpFailure) return sendJson(res, e.status, { error: e.message });
      throw e;
    }
  }, log);

  // Control API: what a watch does on its side.
  const control = {
    // The watch asks for a code to show; the user approves it in the application.
    // The watch names itself; a watch holds one code at a time, so asking again voids the one
    // before. The draw ignores what other watches show: holding codes tells nothing of another's.
    showLinkCode(body) {
      const watch = watchIdOf(body.watch);
      const state = load();
      sweep(state);
      const code = String(crypto.randomInt(10000)).padStart(4, '0');
      state.watchCodes[watch] = { code, label: typeof body.label === 'string' ? body.label : null, expiresAt: nowMs() + linkCodeSeconds * 1000 };
      delete state.linked[watch];
      save(state);
      return { code, expires_in: linkCodeSeconds };
    },
    // What the watch that asked for a code learns: still pending, linked (to which genome), or
    // nothing (expired, void, or never asked).
    linkStatus(watchId) {
      const watch = watchIdOf(watchId);
      const state = load();
      sweep(state);
      const linked = state.linked[watch];
      if (linked) return { status: 'linked', custID: linked.custID, device_id: linked.device_id, account: linked.account };
      return { status: state.watchCodes[watch] ? 'pending' : 'none' };
    },
    // The user typed a pairing code on the watch: the watch is linked to that code's account.
    enterPairingCode(body) {
      const state = load();
      sweep(state);
      const code = String(body.code || '').toUpperCase();
      const entry = state.pairings[code];
      if (!entry) throw Object.assign(new Error('Unknown or expired code'), { status: 404 });
      delete state.pairings[code];
      const device = linkDevice(state, entry.custID, typeof body.label === 'string' ? body.label : null);
      save(state);
      return { custID: entry.custID, device_id: device.device_id, account: entry.label };
    },
    // The reports the watch can use for a genome (null: from its access flags again).
    setReports(body) {
      if (typeof body.custID !== 'string') throw new Error('custID is required');
      const state = load();
      if (Array.isArray(body.reports)) state.reports[body.custID.toLowerCase()] = body.reports.map(String);
      else delete state.reports[body.custID.toLowerCase()];
      save(state);
      return { custID: body.custID, reports: state.reports[body.custID.toLowerCase()] || null };
    },
    devices(custID) {
      return { devices: load().devices[String(custID).toLowerCase()] || [] };
    },
  };

  return { server, control };
}

module.exports = { makeWatchLink, PAIRING_ALPHABET, PAIRING_LENGTH };
