'use strict';
const http = require('node:http');

// Body caps per kind of route: sign-in and identity calls are small; GraphQL documents and control
// requests are bigger but never megabytes.
const LIMITS = { auth: 64 * 1024, graphql: 1024 * 1024, control: 1024 * 1024 };

class BodyTooLarge extends Error {
  constructor(limit) {
    super(`Request body larger than ${limit} bytes`);
    this.status = 413;
  }
}

// Reads at most `limit` bytes; a larger body (announced or sent) rejects with BodyTooLarge
// before more of it is kept.
function readBody(req, limit) {
  if (!Number.isFinite(limit)) throw new Error('readBody needs a limit');
  return new Promise((resolve, reject) => {
    const declared = Number(req.headers && req.headers['content-length']);
    if (Number.isFinite(declared) && declared > limit) {
      reject(new BodyTooLarge(limit));
      return;
    }
    const chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size > limit) {
        chunks.length = 0;
        reject(new BodyTooLarge(limit));
        req.pause();
        return;
      }
      chunks.push(c);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

// Answers without reading the rest of the request and closes the connection, so a refused
// sender cannot make the server hold or even drain its body.
function refuse(res, status, body, type = 'application/json') {
  const text = JSON.stringify(body);
  res.shouldKeepAlive = false;
  res.writeHead(status, { 'Content-Type': type, 'Content-Length': Buffer.byteLength(text), Connection: 'close' });
  res.end(text, () => res.req && res.req.destroy());
}

function sendJson(res, status, body, type = 'application/json') {
  const text = JSON.stringify(body);
  res.writeHead(status, { 'Content-Type': type, 'Content-Length': Buffer.byteLength(text) });
  res.end(text);
}

// A path segment with its percent-escapes decoded; null when one is malformed ("%", "%zz", or
// bytes that are not UTF-8), which the caller answers as a bad request.
function decodePathPart(text) {
  try {
    return decodeURIComponent(text);
  } catch {
    return null;
  }
}

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server);
    });
  });
}

function closeServer(server) {
  return new Promise((resolve) => {
    if (!server || !server.listening) return resolve();
    server.close(() => resolve());
    if (server.closeAllConnections) server.closeAllConnections();
  });
}

// An idle connection is closed by its client, never by the server: a server that closes one for
// idleness can do so as its client sends the next request on it, and that request is reset (a
// busy machine makes the two meet). Without a keep-alive timeout the server sends no idle limit
// either, so clients keep their own, shorter one.
function leaveIdleConnectionsToClients(server) {
  server.keepAliveTimeout = 0;
  return server;
}

function createServer(handler, log, options = {}) {
  return leaveIdleConnectionsToClients(http.createServer(options, (req, res) => {
    Promise.resolve(handler(req, res)).catch((err) => {
      if (err instanceof BodyTooLarge) {
        if (!res.headersSent) return refuse(res, 413, { message: err.message });
        return res.destroy();
      }
      if (log) log('error', `${req.method} ${req.url}: ${err && err.stack ? err.stack : err}`);
      if (!res.headersSent) sendJson(res, 500, { message: 'Internal error' });
      else res.destroy();
    });
  }));
}

module.exports = { readBody, refuse, sendJson, decodePathPart, listen, closeServer, createServer, leaveIdleConnectionsToClients, LIMITS, BodyTooLarge };
