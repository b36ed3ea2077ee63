'use strict';
// Control API for tests and the demo: codes, faults, account linking, the report job simulator,
// remote configuration rows.
const net = require('node:net');
const { readBody, refuse, sendJson, createServer, LIMITS, BodyTooLarge } = require('./http_util');
const { log } = require('./log');

// The control API is for this machine's own scripts and tests, yet a web page in the developer's
// browser reaches loopback too: under its own host name rebound to 127.0.0.1, with an Origin, or
// with a form or text/plain body, none of which needs a preflight.
function isLoopbackHost(host) {
  const m = /^(\[::1\]|[^:[\]]+)(?::\d{1,5})?$/.exec(host || '');
  if (!m) return false;
  const name = m[1].toLowerCase();
  return name === 'localhost' || name === '[::1]' || (net.isIPv4(name) && name.startsWith('127.'));
}

const isJson = (type) => (type || '').split(';')[0].trim().toLowerCase() === 'application/json';
const hasBody = (req) => req.headers['transfer-encoding'] !== undefined || Number(req.headers['content-length'] || 0) > 0;

// [status, message] for a request the control API does not answer, else null.
function refusal(req) {
  if (!isLoopbackHost(req.headers.host)) return [403, 'The control API answers only requests to a loopback host name'];
  if (req.headers.origin !== undefined) return [403, 'The control API answers no request with an Origin'];
  if ((req.method === 'POST' || hasBody(req)) && !isJson(req.headers['content-type'])) {
    return [415, 'The control API takes only application/json bodies'];
  }
  return null;
}

function makeControl(cfg, parts) {
  const routes = {
    'GET /health': async () => ({ ok: true, ports: cfg.ports }),
    'GET /deployment': async () => cfg.deployment(),
    'GET /codes': async (q) => {
      const entry = parts.userPool.codes.latest(q.get('email') || '');
      if (!entry) throw Object.assign(new Error('No code for that address'), { status: 404 });
      return entry;
    },
    'POST /faults': async (q, body) => parts.faults.add(body),
    'GET /faults/held': async (q) => parts.faults.held(Number(q.get('id'))),
    'POST /faults/release': async (q, body) => parts.faults.release(Number(body.id)),
    'DELETE /faults': async () => {
      parts.faults.clear();
      return { cleared: true };
    },
    'POST /accounts/link': async (q, body) => parts.api.linkAccount(body),
    'POST /report-requests/advance': async (q, body) => parts.api.advanceReportRequest(body),
    'GET /report-requests': async (q) => parts.api.listReportRequests(q.get('custID') || '', q.get('reportType') || ''),
    'DELETE /report-requests': async (q) => parts.api.removeReportRequest(q.get('report_custID') || ''),
    'POST /wgs-uploads/status': async (q, body) => parts.api.setWgsUploadStatus(body),
    'GET /wgs-uploads/newest': async (q) => parts.api.newestWgsUpload(q.get('email') || ''),
    'POST /app-config': async (q, body) => parts.api.writeAppConfig(body),
    'DELETE /app-config': async (q) => parts.api.restoreAppConfig(q.get('id') || ''),
    'POST /realtime/drop': async () => parts.realtime.drop(),
    'GET /realtime': async () => parts.realtime.state(),
    'POST /watch/link-code': async (q, body) => parts.watchLink.showLinkCode(body),
    'GET /watch/link-status': async (q) => parts.watchLink.linkStatus(q.get('watch')),
    'POST /watch/enter-code': async (q, body) => parts.watchLink.enterPairingCode(body),
    'POST /watch/reports': async (q, body) => parts.watchLink.setReports(body),
    'GET /watch/devices': async (q) => parts.watchLink.devices(q.get('custID') || ''),
    'DELETE /report-chat': async () => parts.reportChat.reset(),
  };
  // A missing Host is left to the check below (Node would answer a bare 400), which says why.
  return createServer(async (req, res) => {
    const refused = refusal(req);
    if (refused) return refuse(res, refused[0], { message: refused[1] });
    const url = new URL(req.url, 'http://x');
    const route = routes[`${req.method} ${url.pathname}`];
    if (!route) return sendJson(res, 404, { message: 'Not Found' });
    let body = {};
    if (req.method === 'POST') {
      try {
        body = JSON.parse((await readBody(req, LIMITS.control)).toString('utf8') || '{}');
      } catch (e) {
        if (e instanceof BodyTooLarge) throw e;
        return sendJson(res, 400, { message: 'Invalid JSON' });
      }
    }
    try {
      sendJson(res, 200, await route(url.searchParams, body));
    } catch (e) {
      sendJson(res, e.status || 400, { message: e.message });
    }
  }, log, { requireHostHeader: false });
}

module.exports = { makeControl };
