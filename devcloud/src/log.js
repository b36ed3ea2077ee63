'use strict';
// One line per event on the console; quiet when ORVANTA_DEVCLOUD_QUIET is set (tests).
const quiet = !!process.env.ORVANTA_DEVCLOUD_QUIET;
function log(component, ...parts) {
  if (quiet) return;
  console.log(`[devcloud:${component}]`, ...parts);
}
module.exports = { log };
