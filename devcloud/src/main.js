'use strict';
// The dev cloud in one process: every service on its loopback port, stopped together on SIGTERM.
const fs = require('node:fs');
const path = require('node:path');
const { loadConfig } = require('./config');
const { TokenService } = require('./tokens');
const { Faults } = require('./faults');
const userpool = require('./userpool');
const { makeControl } = require('./control');
const { startIdentityPool } = require('./identitypool');
const { startObjectStore } = require('./objectstore');
const { startApi } = require('./api');
const { makePublicReports } = require('./public_reports');
const { makeReportChat } = require('./report_chat');
const { makeWatchLink } = require('./watch_link');
const { listen, closeServer } = require('./http_util');
const { closeDataFolder } = require('./private_folder');
const { log } = require('./log');

async function start(env = process.env) {
  // Everything the dev cloud and its emulators write is its owner's alone.
  process.umask(0o077);
  const started = Date.now();
  const cfg = loadConfig(env);
  fs.mkdirSync(cfg.dataDir, { recursive: true });
  closeDataFolder(fs.realpathSync(cfg.dataDir));
  fs.rmSync(path.join(cfg.dataDir, 'endpoints.json'), { force: true });
  const marker = path.join(cfg.dataDir, 'seeded');
  const fresh = !fs.existsSync(marker);
  const tokens = new TokenService(cfg);
  const faults = new Faults();
  const parts = { cfg, tokens, faults, servers: [], closers: [] };

  parts.userPool = await userpool.createUserPool(cfg, tokens);
  if (fresh) await userpool.seedUserPool(parts.userPool, cfg);

  await startIdentityPool(parts);
  await startObjectStore(parts, { fresh });
  await startApi(parts, { fresh });

  const front = await listen(userpool.makeFront(cfg, parts.userPool, tokens, faults), cfg.ports.userPool, cfg.host);
  parts.servers.push(front);
  cfg.ports.userPool = front.address().port;
  const control = await listen(makeControl(cfg, parts), cfg.ports.control, cfg.host);
  parts.servers.push(control);
  cfg.ports.control = control.address().port;
  const chat = await listen(makeReportChat(cfg, parts), cfg.ports.rest, cfg.host);
  parts.servers.push(chat);
  cfg.ports.rest = chat.address().port;
  const watchLink = makeWatchLink(cfg, parts);
  parts.watchLink = watchLink.control;
  const watch = await listen(watchLink.server, cfg.ports.watchLink, cfg.host);
  parts.servers.push(watch);
  cfg.ports.watchLink = watch.address().port;
  const reports = await listen(makePublicReports(cfg), cfg.ports.publicReports, cfg.host);
  parts.servers.push(reports);
  cfg.ports.publicReports = reports.address().port;
  if (fresh) fs.writeFileSync(marker, new Date().toISOString());
  fs.writeFileSync(path.join(cfg.dataDir, 'deployment.json'), JSON.stringify(cfg.deployment(), null, 2));
  // Written whole and last: whoever waits for this file finds every service up.
  const endpoints = path.join(cfg.dataDir, 'endpoints.json');
  fs.writeFileSync(`${endpoints}.tmp`, JSON.stringify(cfg.endpoints(), null, 2));
  fs.renameSync(`${endpoints}.tmp`, endpoints);
  log('main', `up in ${Date.now() - started} ms; control API http://${cfg.host}:${cfg.ports.control}`);

  parts.stop = async () => {
    faults.clear();
    for (const c of parts.closers.reverse()) await c();
    await Promise.all(parts.servers.map(closeServer));
    fs.rmSync(endpoints, { force: true });
  };
  return parts;
}

if (require.main === module) {
  start().then((parts) => {
    const stop = () => parts.stop().then(() => process.exit(0), () => process.exit(1));
    process.on('SIGTERM', stop);
    process.on('SIGINT', stop);
  }, (err) => {
    console.error(`[devcloud] failed to start: ${err && err.stack ? err.stack : err}`);
    process.exit(1);
  });
}

module.exports = { start };
