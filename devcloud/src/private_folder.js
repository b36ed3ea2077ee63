'use strict';
// The data folder holds every login's password, tokens and codes: its owner's alone.
const fs = require('node:fs');
const path = require('node:path');

function setMode(file, mode) {
  const stat = fs.lstatSync(file, { throwIfNoEntry: false });
  if (stat && !stat.isSymbolicLink() && (stat.mode & 0o777) !== mode) fs.chmodSync(file, mode);
}

// Closes a data folder an earlier version left open to other users: folders 0700, files 0600.
// Links inside are not followed, so nothing outside the folder changes; a folder is closed before
// it is listed, so no other user can swap one of its entries for a link in between.
function closeDataFolder(dir) {
  setMode(dir, 0o700);
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) closeDataFolder(file);
    else if (entry.isFile()) setMode(file, 0o600);
  }
}

module.exports = { closeDataFolder };
